// The main screen, the main-menu loop and the shared mouse hit-test on the simulated PC.
#include <string>

#include "help/help_topics.h"
#include "main/main_menu.h"
#include "tests/appointments/reminder_fixture.h"
#include "tui/toolkit_state.h"

namespace {

// Adds nothing to the reminder fixture. RunMainMenu first runs the command in mainMenuItem and
// then shows the menu, so the tests choose their starting point through that field. Where the
// scripted keys end before the menu does, the call is wrapped in RunsOutOfInput, and the screen is
// checked as it stood while waiting for input.
class MainMenuTest : public ReminderTest {};

// Rows and columns count from 1, and Text takes a row, a first column and a number of cells.
TEST_F(MainMenuTest, MainScreen) {
    session::screen.mainMenuItem = CommandMake;
    DrawMainScreen();
    EXPECT_EQ(pc.RowText(1), " Search  Appointments  Make  Viewer  Editor  Colors            Quit   F1 - Help ");
    // The title's 16 characters fill columns 33 to 48, with 32 columns on either side.
    EXPECT_EQ(pc.Text(2, 33, 16), "KELVARIN MANAGER");
    EXPECT_EQ(pc.Text(2, 32, 1), " ");
    std::string shade;
    // One shade character fills one cell but takes three bytes in UTF-8, so the row is built by
    // counting characters, not bytes.
    for (int i = 0; i < 80; ++i) shade += "\u2591";
    EXPECT_EQ(pc.RowText(3), shade);
    EXPECT_EQ(pc.RowText(23), shade);
    // 24 characters from column 57 end exactly in column 80.
    EXPECT_EQ(pc.Text(24, 57, 24), " Monday, March 15, 1993 ");
    const ColourScheme& c = session::settings.colours;
    EXPECT_EQ(pc.CellAt(1, 2).fg, c.menuPassiveFg);  // Search
    EXPECT_EQ(pc.CellAt(1, 24).fg, c.menuHotKeyFg);  // Make, the current command, hot key and all
    EXPECT_EQ(pc.CellAt(1, 25).fg, c.menuHotKeyFg);
    EXPECT_EQ(pc.CellAt(1, 55).bg, c.menuPassiveBg);
    EXPECT_EQ(pc.CellAt(2, 33).fg, c.titleFg);
    EXPECT_EQ(pc.CellAt(2, 33).bg, c.titleBg);
    EXPECT_EQ(pc.CellAt(10, 10).fg, c.mainFieldFg);
    EXPECT_EQ(pc.CellAt(10, 10).bg, c.mainFieldBg);  // a bright background: blinking is off
    EXPECT_EQ(pc.CellAt(24, 80).bg, c.helpStringBg);
    EXPECT_EQ(pc.CellAt(25, 80).fg, c.helpStringBg);
    // Both settings are changed while the main screen is up and turned on again when the menu
    // ends, as InteractiveStartWithoutMessages checks.
    EXPECT_FALSE(pc.Screen().Blinking());
    EXPECT_FALSE(pc.Output().Wrap());
}

TEST_F(MainMenuTest, DateLineEndsInColumn80InEveryCountryOrder) {
    for (int order : {0, 1, 2}) {
        pc.SetCountryOrder(order);
        // The order is set on the simulated PC first and must be read into the program before
        // drawing, or the line would still be in the previous order.
        ReadCountryDateOrder();
        DrawMainScreen();
        std::string line = FormatDateLine();
        int length = static_cast<int>(line.size());
        // The first column is 81 less the length: a line of 24 characters starts in column 57, and
        // column 56 before it must be blank.
        EXPECT_EQ(pc.Text(24, 81 - length, length), line) << order;
        EXPECT_EQ(pc.Text(24, 80 - length, 1), " ");
    }
}

TEST_F(MainMenuTest, InteractiveStartWithoutMessages) {
    // The notice, then the menu with Quit highlighted; Enter quits.
    Keys({sim::kKeyEnter});
    EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
    EXPECT_EQ(session::screen.mainMenuItem, CommandQuit);
    EXPECT_EQ(pc.CellAt(1, 64).fg, session::settings.colours.menuHotKeyFg);

    // The session's state outlives RunMainMenu: the run before left Quit as the command and the
    // screen as drawn, so both are set back before each further run.
    session::screen.mainMenuItem = CommandSearch;
    session::screen.mainScreenState = MainScreenState::Redraw;
    // Without keys the run stops at the notice itself.
    EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
    EXPECT_TRUE(ScreenShows(" NO APPOINTMENTS TO VIEW FOR TODAY "));

    session::screen.mainMenuItem = CommandSearch;
    session::screen.mainScreenState = MainScreenState::Redraw;
    // The first Enter closes the notice, the second takes the highlighted Quit. The menu then
    // returns by itself, so this call needs no RunsOutOfInput.
    Keys({sim::kKeyEnter, sim::kKeyEnter});
    RunMainMenu(0);
    EXPECT_EQ(pc.RowText(1), std::string(80, ' '));  // the screen is cleared at the end
    EXPECT_EQ(pc.CellAt(12, 40).bg, 0);
    EXPECT_TRUE(pc.Screen().Blinking());
    EXPECT_TRUE(pc.Output().Wrap());
}

TEST_F(MainMenuTest, KeysTypedBeforeACommandAreDropped) {
    session::screen.mainMenuItem = CommandMake;
    // PushKey puts the key in the buffer before the menu starts, unlike the keys given through
    // Keys, which do reach the dialog in the other tests.
    pc.PushKey(sim::kKeyEsc);  // waiting already: it must not cancel the dialog
    EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
    // The dialog is still open, so the Esc was thrown away before the command began.
    EXPECT_EQ(pc.Text(4, 36, 11), " Make File ");
}

TEST_F(MainMenuTest, ScanOutOfMemory) {
    AddMessage("03-15-93.APT");
    // With no memory free, the scan cannot store the message that is due. Search and Appointments
    // both scan, so both must show the notice.
    pc.SetFreeParagraphs(0);
    for (int command : {CommandSearch, CommandAppointments}) {
        SCOPED_TRACE(command);
        session::screen.mainMenuItem = command;
        session::screen.mainScreenState = MainScreenState::Redraw;
        EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
        EXPECT_TRUE(ScreenShows(" NOT ENOUGH MEMORY "));

        // Ok: the menu with Quit highlighted.
        session::screen.mainMenuItem = command;
        session::screen.mainScreenState = MainScreenState::Redraw;
        Keys({sim::kKeyEnter});
        EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
        EXPECT_EQ(session::screen.mainMenuItem, CommandQuit);
        EXPECT_EQ(pc.CellAt(1, 64).fg, session::settings.colours.menuHotKeyFg);
    }
}

TEST_F(MainMenuTest, AClickThatHitsNoCommandDoesNothing) {
    session::screen.mainMenuItem = CommandMake;
    Keys({sim::kKeyEsc});  // leaves the Make dialog
    // The first click lands in the empty field, the second in the gap of the menu bar between
    // Colors and Quit, columns 53 to 62.
    ClickAt(12, 40);
    ClickAt(1, 58);
    EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
    EXPECT_EQ(pc.Text(2, 33, 16), "KELVARIN MANAGER");
    EXPECT_EQ(session::screen.mainMenuItem, CommandMake);
}

TEST_F(MainMenuTest, EscInTheMenuQuitsAndKeepsTheCurrentCommand) {
    session::screen.mainMenuItem = CommandMake;
    Keys({sim::kKeyEsc, sim::kKeyEsc});  // leaves the Make dialog, then the menu
    RunMainMenu(0);
    // Esc ends the menu without making Quit the current command, unlike Enter on Quit.
    EXPECT_EQ(session::screen.mainMenuItem, CommandMake);
    EXPECT_EQ(pc.RowText(1), std::string(80, ' '));
}

TEST_F(MainMenuTest, AppointmentsWithoutMessagesAndHotKeys) {
    session::screen.mainMenuItem = CommandAppointments;
    EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
    EXPECT_TRUE(ScreenShows(" NO APPOINTMENT MESSAGES "));

    // m opens Make, Esc cancels it, and the menu shows Make highlighted; Tab and Shift+Tab
    // change nothing (the menu stays).
    session::screen.mainMenuItem = CommandAppointments;
    session::screen.mainScreenState = MainScreenState::Redraw;
    // The first Enter closes the notice about missing messages; only then does the menu read the
    // m.
    Keys({sim::kKeyEnter, sim::KeyCodeOf('m'), sim::kKeyEsc, sim::kKeyTab, sim::kKeyShiftTab});
    EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
    EXPECT_EQ(session::screen.mainMenuItem, CommandMake);
    EXPECT_EQ(pc.CellAt(1, 24).fg, session::settings.colours.menuHotKeyFg);
    // Ten cells, counting each arrow as one, whatever its length in bytes.
    EXPECT_EQ(pc.Text(25, 2, 10), "\u2190\u2192 - move,");
}

TEST_F(MainMenuTest, HelpCommandKeepsHelpHighlighted) {
    // Esc leaves the Make dialog for the menu, h runs Help on the main-menu topic.
    session::screen.mainMenuItem = CommandMake;
    Keys({sim::kKeyEsc, sim::KeyCodeOf('h')});
    EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
    EXPECT_TRUE(ScreenShows("KELVARIN MANAGER MAIN MENU"));
    EXPECT_EQ(pc.Text(25, 2, 12), "\u2191\u2193 - scroll,");

    session::screen.mainMenuItem = CommandMake;
    session::screen.mainScreenState = MainScreenState::Redraw;
    // The second Esc closes Help and returns to the menu, where Help is now the highlighted
    // command.
    Keys({sim::kKeyEsc, sim::KeyCodeOf('h'), sim::kKeyEsc});
    EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
    EXPECT_EQ(session::screen.mainMenuItem, CommandHelp);
    EXPECT_EQ(pc.CellAt(1, 72).fg, session::settings.colours.menuHotKeyFg);
}

// The argument 1 starts the automatic search, which runs at most once a day by comparing
// lastSearchDate with today's stamp. A message file is named by its date, and the simulated PC's
// today is 15 March 1993.
TEST_F(MainMenuTest, AutomaticSearch) {
    // Already searched today: nothing is drawn or scanned.
    AddMessage("03-15-93.APT");
    session::settings.lastSearchDate = session::dates.today.stamp;
    RunMainMenu(1);
    // Row 2 holds the title once the main screen is drawn, so a blank row shows that nothing was.
    EXPECT_EQ(pc.RowText(2), std::string(80, ' '));
    EXPECT_EQ(pc.BlocksHeld(), 0);

    // Nothing for today: the date is taken, nothing is drawn.
    pc.RemoveFile("C:\\KELVARIN\\03-15-93.APT");
    AddMessage("03-16-93.APT");
    // 0 differs from today's stamp, so the search may run again.
    session::settings.lastSearchDate = 0;
    RunMainMenu(1);
    // The day counts as searched even though there was nothing to show.
    EXPECT_EQ(session::settings.lastSearchDate, session::dates.today.stamp);
    EXPECT_EQ(pc.RowText(2), std::string(80, ' '));

    // A message due: the windows open on the Search command; Esc and Esc leave.
    AddMessage("03-15-93.APT");
    session::settings.lastSearchDate = 0;
    // The first Esc closes the message windows, the second leaves the menu.
    Keys({sim::kKeyEsc, sim::kKeyEsc});
    RunMainMenu(1);
    EXPECT_EQ(session::settings.lastSearchDate, session::dates.today.stamp);
    // The memory the scan took for its messages is given back by the time the menu returns.
    EXPECT_EQ(pc.BlocksHeld(), 0);
    EXPECT_EQ(session::screen.mainMenuItem, CommandSearch);
}

TEST_F(MainMenuTest, MenuBarClickRunsAnotherCommand) {
    AddMessage("03-15-93.APT");
    // Column 12 is within the Appointments region, columns 9 to 22.
    ClickAt(1, 12);  // Appointments, while the Search windows are open
    EXPECT_TRUE(RunsOutOfInput([] { RunMainMenu(0); }));
    EXPECT_EQ(session::screen.mainMenuItem, CommandAppointments);
    EXPECT_EQ(pc.Text(4, 30, 22), " List of Appointments ");
}

// Calls the hit-test directly with a mouse position. It returns 1 when the click has to be acted
// on. In the menu bar it sets kMenuBar even when it returns 0, as in the gap or on the current
// command; in row 25, columns 63 to 80 cancel and leave the command alone.
TEST_F(MainMenuTest, CommonHitTestRegions) {
    const struct {
        int row, column, current;
        int result, command, action;
    } cases[] = {
        {1, 1, CommandQuit, 1, CommandSearch, result::kMenuBar},
        {1, 8, CommandQuit, 1, CommandSearch, result::kMenuBar},
        {1, 9, CommandQuit, 1, CommandAppointments, result::kMenuBar},
        {1, 22, CommandQuit, 1, CommandAppointments, result::kMenuBar},
        {1, 23, CommandQuit, 1, CommandMake, result::kMenuBar},
        {1, 30, CommandColors, 1, CommandViewer, result::kMenuBar},
        {1, 44, CommandQuit, 1, CommandEditor, result::kMenuBar},
        {1, 52, CommandQuit, 1, CommandColors, result::kMenuBar},
        {1, 53, CommandQuit, 0, CommandQuit, result::kMenuBar},
        {1, 62, CommandQuit, 0, CommandQuit, result::kMenuBar},
        {1, 63, CommandSearch, 1, CommandQuit, result::kMenuBar},
        {1, 66, CommandQuit, 0, CommandQuit, result::kMenuBar},  // the current command
        {1, 70, CommandMake, 0, CommandMake, result::kMenuBar},  // help, no topic current
        {25, 63, CommandMake, 1, CommandMake, result::kCancel},
        {25, 80, CommandMake, 1, CommandMake, result::kCancel},
        {25, 62, CommandMake, 0, CommandMake, 0},
        {12, 40, CommandMake, 0, CommandMake, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        // With no topic set, a click on the help region opens nothing and the call returns;
        // HelpRegionsOpenTheCurrentTopic covers the other case.
        session::help.currentHelpTopic = nullptr;
        session::screen.mainMenuItem = c.current;
        // Cleared for each case, so an expected 0 means that the hit-test did not set it.
        session::screen.actionCode = 0;
        toolkit::state.mouseState.row = static_cast<uint8_t>(c.row);
        toolkit::state.mouseState.column = static_cast<uint8_t>(c.column);
        EXPECT_EQ(MouseHitTest(ScreenId::CommonOnly), c.result);
        EXPECT_EQ(session::screen.mainMenuItem, c.command);
        EXPECT_EQ(session::screen.actionCode, c.action);
    }
}

TEST_F(MainMenuTest, MessageWindowRegions) {
    AddMessage("03-15-93.APT");
    AddMessage("03-14-93.APT");
    // The 2 is not the number of messages: HelpRegionsOpenTheCurrentTopic expects the same value
    // with a single file.
    ASSERT_EQ(ScanAppointments(ScanMode::Search), 2);
    // A first click on today's line or on a button moves at most the focus, and a click where the
    // focus already fits acts. Clicks on a list row return 0 but set clickKind to 1. Columns 6 and
    // 7 of row 21 are either side of a button's left edge.
    const struct {
        ScreenId screen;
        int row, column, focusBefore;
        int result, focus, action, clickKind;
    } cases[] = {
        {ScreenId::SearchMessages, 7, 7, 1, 0, 0, 0, 0},          // today's line takes the focus
        {ScreenId::SearchMessages, 7, 74, 0, 1, 0, KeyEnter, 0},  // and acts when it has it
        {ScreenId::SearchMessages, 11, 7, 0, 0, 1, 0, 1},         // the list takes the click
        {ScreenId::SearchMessages, 18, 40, 0, 0, 1, 0, 1},
        {ScreenId::SearchMessages, 12, 60, 0, 0, 0, 0, 0},  // the right list is empty
        {ScreenId::SearchMessages, 21, 7, 1, 1, 1, KeyEnter, 0},
        {ScreenId::SearchMessages, 21, 22, 3, 0, 3, 0, 0},  // Enter acts only on 0, 1, 2
        {ScreenId::SearchMessages, 21, 43, 1, 1, 1, result::kCancel, 0},
        {ScreenId::SearchMessages, 21, 6, 1, 0, 1, 0, 0},
        {ScreenId::AppointmentMessages, 7, 10, 0, 0, 1, 0, 1},  // a list row in this mode
        {ScreenId::SearchMessages, 20, 10, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        appointments::state.messagesFocus = c.focusBefore;
        session::screen.actionCode = 0;
        // Earlier cases leave a 1 here, which would hide a case that wrongly marks a list click.
        toolkit::state.mouseState.clickKind = 0;
        toolkit::state.mouseState.row = static_cast<uint8_t>(c.row);
        toolkit::state.mouseState.column = static_cast<uint8_t>(c.column);
        EXPECT_EQ(MouseHitTest(c.screen), c.result);
        EXPECT_EQ(appointments::state.messagesFocus, c.focus);
        EXPECT_EQ(session::screen.actionCode, c.action);
        EXPECT_EQ(toolkit::state.mouseState.clickKind, c.clickKind);
    }
}

TEST_F(MainMenuTest, HelpRegionsOpenTheCurrentTopic) {
    AddMessage("03-15-93.APT");
    ASSERT_EQ(ScanAppointments(ScanMode::Search), 2);
    // The pairs are the two ends of each help region: columns 69 to 80 in the menu bar, 61 to 75
    // in the message window and 50 to 64 in the Make dialog.
    const struct {
        ScreenId screen;
        int row, column;
    } cases[] = {
        {ScreenId::CommonOnly, 1, 69},      {ScreenId::CommonOnly, 1, 80}, {ScreenId::SearchMessages, 21, 61},
        {ScreenId::SearchMessages, 21, 75}, {ScreenId::MakeFile, 20, 50},  {ScreenId::MakeFile, 20, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        // Draws over the help window of the case before, so its title cannot satisfy the check
        // below.
        DrawMainScreen();
        // The same topic is set for all three screens: what opens depends on this field and not on
        // the screen that was clicked.
        session::help.currentHelpTopic = TopicOf(Topic::MakeFile);
        toolkit::state.mouseState.row = static_cast<uint8_t>(c.row);
        toolkit::state.mouseState.column = static_cast<uint8_t>(c.column);
        // The hit-test itself runs Help, which then waits for keys, so the call ends by running
        // out of input.
        EXPECT_TRUE(RunsOutOfInput([&] { MouseHitTest(c.screen); }));
        EXPECT_TRUE(ScreenShows(" MAKE FILE "));
    }
}

TEST_F(MainMenuTest, MakeFileRegions) {
    // In row 20, columns 25 to 31 are a button that acts when the focus is 2 or 3; from focus 4 or
    // 5 the click only moves the focus to 3. Columns 32 to 49 cancel at once and leave the focus
    // alone. Column 24 and positions such as row 16, column 40 change nothing.
    const struct {
        int row, column, focusBefore;
        int result, focus, action;
    } cases[] = {
        {7, 20, 4, 0, 0, 0},
        {15, 32, 4, 0, 0, 0},
        {10, 36, 0, 0, 1, 0},
        {10, 46, 0, 0, 1, 0},
        {10, 50, 0, 0, 2, 0},
        {10, 33, 1, 0, 1, 0},
        {16, 40, 1, 0, 1, 0},
        {20, 25, 2, 1, 2, KeyEnter},
        {20, 31, 3, 1, 3, KeyEnter},
        {20, 28, 4, 0, 3, 0},
        {20, 28, 5, 0, 3, 0},
        {20, 24, 0, 0, 0, 0},
        {20, 32, 0, 1, 0, result::kCancel},
        {20, 49, 0, 1, 0, result::kCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        appointments::state.makeFileFocus = c.focusBefore;
        session::screen.actionCode = 0;
        toolkit::state.mouseState.row = static_cast<uint8_t>(c.row);
        toolkit::state.mouseState.column = static_cast<uint8_t>(c.column);
        EXPECT_EQ(MouseHitTest(ScreenId::MakeFile), c.result);
        EXPECT_EQ(appointments::state.makeFileFocus, c.focus);
        EXPECT_EQ(session::screen.actionCode, c.action);
    }
}

}  // namespace
