// The message windows on the simulated PC: their rows, the focus ring, running the viewer and
// the editor on the chosen message and the questions afterwards.
#include <string>
#include <vector>

#include "appointments/message_program.h"
#include "reminder_fixture.h"

namespace {

// One file as the directory gives it, with the exact text its row must show. The month is
// right-aligned in nine columns, and the size in nine after a space, so the usual row has 31
// characters. Longer values push the rest to the right instead of being cut: the ten digits of
// 4000000000 and the ten letters of multimonth each make a row of 32.
struct RowCase {
    const char* name;
    // Bit 0x01 puts the R in the row and bit 0x02 the H; 0x20 alone leaves both places blank.
    uint8_t attributes;
    uint32_t size;
    const char* row;
};

// Parses each name by itself and formats it as row 0, without a scan or a window. The class is
// checked before the text, because it decides which list and which row function the record belongs
// to. Month 13 is still a specific date and prints as falsedata, while year 00 reads as 2000.
TEST(MessageRows, SpecificAndMultiDateRows) {
    const RowCase specific[] = {
        {"12-25-00.APT", 0x20, 123, " December 25, 2000       123   "},
        {"12-25-00.APT", 0x23, 4000000000u, " December 25, 2000 4000000000 HR"},
        {"13-01-93.APT", 0x01, 7, "falsedata  1, 1993         7  R"},
        {"00-05-93.APT", 0x02, 7, "multimonth  5, 1993         7 H "},
        {"03-14-93.APT", 0x00, 0, "    March 14, 1993         0   "},
    };
    // One $$ part is enough to make a name multi-date, and that part prints as question marks. The
    // parts that are given follow the same rules as above: month 19 prints as falsedata, and year
    // 91 reads as 2091, whereas 93 reads as 1993.
    const RowCase multi[] = {
        {"$$-05-$$.APT", 0x20, 7, "    ?????  5, ????         7   "},
        {"03-$$-93.APT", 0x03, 12, "    March ??, 1993        12 HR"},
        {"$$-$$-00.APT", 0x00, 1, "    ????? ??, 2000         1   "},
        {"12-25-$$.APT", 0x00, 1, " December 25, ????         1   "},
        {"$$-31-91.APT", 0x00, 1, "    ????? 31, 2091         1   "},
        {"19-$$-$$.APT", 0x00, 1, "falsedata ??, ????         1   "},
    };
    for (const RowCase& c : specific) {
        AppointmentEntry entry;
        ASSERT_EQ(ParseAppointmentName(c.name, c.size, c.attributes, entry), NameClass::SpecificDate) << c.name;
        // The row function is given only a buffer and an index, so the record has to reach it
        // through the list's shared data pointer. Here that points at a single record on the
        // stack, which makes 0 the only valid index.
        appointments::state.specificDateList.data = &entry;
        char text[kRowTextSize];
        SpecificDateRow(text, 0);
        EXPECT_STREQ(text, c.row) << c.name;
    }
    for (const RowCase& c : multi) {
        AppointmentEntry entry;
        ASSERT_EQ(ParseAppointmentName(c.name, c.size, c.attributes, entry), NameClass::MultiDate) << c.name;
        appointments::state.multiDateList.data = &entry;
        char text[kRowTextSize];
        MultiDateRow(text, 0);
        EXPECT_STREQ(text, c.row) << c.name;
    }
    // The list state is global and outlives this test, while the records it pointed at are gone at
    // the end of each loop pass. Without this reset a later test could follow a dangling pointer.
    appointments::state.specificDateList.data = appointments::state.multiDateList.data = nullptr;
}

// Adds the scan to the fixture's simulated PC, since the windows draw from the catalogues and
// lists a scan leaves behind.
class MessageWindowsTest : public ReminderTest {
protected:
    // Scans first and then runs the windows in the same mode. A scan result of 2 means there is
    // something to show. The windows' own result is passed on: 1 after Esc, 0 when control goes
    // back to the main menu. When the input runs out, an exception leaves this method before it
    // returns, so tests that stop at a waiting window wrap the call in RunsOutOfInput. The check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    int Show(ScanMode mode) {
        EXPECT_EQ(ScanAppointments(mode), 2);
        return ShowMessageWindows(mode);
    }
};

// With today at 15 March 1993 the five files fill all three parts: one for today's line, two
// belated and two recurring. No key is given, so the window draws itself, waits, and leaves the
// screen to be read.
TEST_F(MessageWindowsTest, SearchWindowLayout) {
    for (const char* name : {"03-15-93.APT", "03-14-93.APT", "12-31-92.APT", "$$-15-$$.APT", "03-$$-$$.APT"}) {
        AddMessage(name);
    }
    // 0x23 sets the hidden and read-only bits, which today's line spells out as HID R/O.
    pc.SetFileAttributes("C:\\KELVARIN\\03-15-93.APT", 0x23);
    DrawMainScreen();
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Search); }));

    EXPECT_EQ(pc.Text(4, 33, 16), " Messages Found ");
    EXPECT_EQ(pc.Text(6, 8, 20), " Message for Today! ");
    // 13 is the length of the fixture's default text, \"Dentist at 10\".
    EXPECT_EQ(pc.Text(7, 8, 66), " Message length: 13           Created:     March 15, 1993 HID R/O ");
    EXPECT_EQ(pc.Text(10, 8, 18), " Belated Messages ");
    EXPECT_EQ(pc.Text(10, 43, 21), " Multi-Date Messages ");
    // The year counts before the month in the order of the list, so December 1992 stands above
    // March 1993. The 33 columns read here are the 31 of the row with one blank on either side.
    EXPECT_EQ(pc.Text(11, 7, 33), "  December 31, 1992        13    ");
    EXPECT_EQ(pc.Text(12, 7, 33), "     March 14, 1993        13    ");
    EXPECT_EQ(pc.Text(11, 42, 33), "     ????? 15, ????        13    ");
    EXPECT_EQ(pc.Text(12, 42, 33), "     March ??, ????        13    ");
    EXPECT_EQ(pc.Text(19, 22, 17), " 2 file(s) found ");  // ends in column 38
    EXPECT_EQ(pc.Text(19, 57, 17), " 2 file(s) found ");  // ends in column 73
    EXPECT_EQ(pc.Text(21, 7, 16), "< Enter - view >");
    EXPECT_EQ(pc.Text(21, 43, 18), " < Esc - cancel > ");
    EXPECT_EQ(pc.Text(21, 61, 15), " < F1 - help > ");
    EXPECT_EQ(pc.Text(25, 2, 49), "Tab - next field, Enter - view message, F1 - help");
    EXPECT_EQ(pc.Text(25, 63, 18), " < Esc - cancel > ");
    // Today's line has the focus.
    EXPECT_EQ(pc.CellAt(7, 8).fg, session::settings.colours.optionActiveFg);
    EXPECT_EQ(pc.CellAt(7, 8).bg, session::settings.colours.optionActiveBg);
    EXPECT_EQ(pc.CellAt(11, 8).bg, session::settings.colours.optionPassiveBg);
    EXPECT_EQ(pc.CellAt(21, 9).fg, session::settings.colours.optionActiveFg);  // the E of Enter acts
    // Neither list has the focus: their scroll marks are passive.
    EXPECT_EQ(pc.CellAt(11, 40).fg, session::settings.colours.mousePassiveFg);
    EXPECT_EQ(pc.CellAt(11, 75).fg, session::settings.colours.mousePassiveFg);
    EXPECT_EQ(pc.CellAt(11, 75).bg, session::settings.colours.mousePassiveBg);
}

// In this mode there is no line for today: the message of 15 March is an ordinary entry of the
// left list. The lists therefore start at row 7 instead of row 11.
TEST_F(MessageWindowsTest, AppointmentsWindowLayout) {
    AddMessage("03-15-93.APT");
    AddMessage("$$-05-$$.APT");
    DrawMainScreen();  // bright backgrounds, as the main menu leaves them
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Appointments); }));
    EXPECT_EQ(pc.Text(4, 30, 22), " List of Appointments ");
    EXPECT_EQ(pc.Text(6, 8, 24), " Specific-Date Messages ");
    EXPECT_EQ(pc.Text(6, 43, 21), " Multi-Date Messages ");
    EXPECT_EQ(pc.Text(7, 7, 33), "     March 15, 1993        13    ");
    EXPECT_EQ(pc.Text(7, 42, 33), "     ?????  5, ????        13    ");
    EXPECT_EQ(pc.Text(21, 7, 16), "< Enter - edit >");
    EXPECT_EQ(pc.Text(25, 2, 49), "Tab - next field, Enter - edit message, F1 - help");
    EXPECT_EQ(pc.CellAt(7, 8).bg, session::settings.colours.optionActiveBg);  // the left list runs
    // The scroll marks of the list with the focus change only their foreground; their background
    // stays the passive one.
    EXPECT_EQ(pc.CellAt(7, 40).fg, session::settings.colours.mouseActiveFg);
    EXPECT_EQ(pc.CellAt(7, 40).bg, session::settings.colours.mousePassiveBg);
    EXPECT_EQ(pc.CellAt(7, 75).fg, session::settings.colours.mousePassiveFg);
}

// The files to create, the mode, the keys to press and the focus expected once they are used up.
// Focus 0 is today's line, 1 the left list, 2 the right list, 3 the Esc button and 4 the F1
// button.
struct FocusCase {
    std::vector<std::string> files;
    ScanMode mode;
    std::vector<uint16_t> keys;
    int focus;
};

// The ring runs from 0 to 4 and leaves out parts that have nothing to show. With only today's
// message, Tab goes 0, 3, 4 and back to 0; with only a recurring message it goes 2, 3, 4 and back
// to 2. Left and Right step through the ring as well.
TEST_F(MessageWindowsTest, FocusRing) {
    using namespace sim;
    const FocusCase cases[] = {
        {{"03-15-93.APT"}, ScanMode::Search, {}, 0},
        {{"03-15-93.APT"}, ScanMode::Search, {kKeyTab}, 3},
        {{"03-15-93.APT"}, ScanMode::Search, {kKeyTab, kKeyTab}, 4},
        {{"03-15-93.APT"}, ScanMode::Search, {kKeyTab, kKeyTab, kKeyTab}, 0},
        {{"03-15-93.APT"}, ScanMode::Search, {kKeyLeft}, 4},
        {{"$$-15-$$.APT"}, ScanMode::Appointments, {}, 2},
        {{"$$-15-$$.APT"}, ScanMode::Appointments, {kKeyTab, kKeyTab, kKeyTab}, 2},
        {{"$$-15-$$.APT"}, ScanMode::Appointments, {kKeyLeft}, 4},
        {{"$$-15-$$.APT"}, ScanMode::Appointments, {kKeyRight, kKeyRight}, 4},
        // Up goes to the right list, else the left list, else today's line.
        {{"03-15-93.APT", "03-14-93.APT", "$$-15-$$.APT"}, ScanMode::Search, {kKeyTab, kKeyTab, kKeyTab, kKeyUp}, 2},
        {{"03-15-93.APT", "03-14-93.APT"}, ScanMode::Search, {kKeyUp}, 1},
        {{"03-15-93.APT"}, ScanMode::Search, {kKeyTab, kKeyUp}, 0},
        {{"03-15-93.APT", "03-14-93.APT", "$$-15-$$.APT"}, ScanMode::Search, {kKeyTab, kKeyTab}, 2},
        // Shift+Tab goes the ring backwards, from the buttons and from the lists alike.
        {{"03-15-93.APT"}, ScanMode::Search, {kKeyShiftTab}, 4},
        {{"03-15-93.APT"}, ScanMode::Search, {kKeyShiftTab, kKeyShiftTab, kKeyShiftTab}, 0},
        {{"03-15-93.APT", "03-14-93.APT", "$$-15-$$.APT"}, ScanMode::Search, {kKeyTab, kKeyTab, kKeyShiftTab}, 1},
        {{"03-15-93.APT", "03-14-93.APT", "$$-15-$$.APT"}, ScanMode::Search, {kKeyTab, kKeyShiftTab}, 0},
        {{"03-15-93.APT", "03-14-93.APT"}, ScanMode::Search, {kKeyShiftTab, kKeyShiftTab, kKeyShiftTab}, 1},
        {{"$$-15-$$.APT"}, ScanMode::Appointments, {kKeyShiftTab}, 4},
        {{"$$-15-$$.APT"}, ScanMode::Appointments, {kKeyTab, kKeyShiftTab}, 2},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.files) + " keys " + std::to_string(c.keys.size()));
        // The simulated disk is shared by the cases, so the messages of the previous one have to
        // go. The filter on length and extension spares the viewer, the editor and the data file.
        for (const std::string& name : pc.DirectoryNames("C:\\KELVARIN")) {
            if (name.size() == 12 && name.substr(8) == ".APT") pc.RemoveFile(kDirectory + name);
        }
        for (const std::string& name : c.files) AddMessage(name);
        // The focus is global and a scan keeps it if it still points at something, so the last
        // case would otherwise decide where this one starts. In Appointments mode the scan moves 0
        // on to the first list that has entries.
        appointments::state.messagesFocus = 0;
        DrawMainScreen();
        // Keys takes an initializer list, which cannot be made from a vector, so the codes are
        // passed one at a time. Each still gets its own later tick.
        for (uint16_t key : c.keys) Keys({key});
        EXPECT_TRUE(RunsOutOfInput([&] { Show(c.mode); }));
        EXPECT_EQ(appointments::state.messagesFocus, c.focus);
        // The buttons show where the focus is; Enter's hot key lights while Enter acts.
        const ColourScheme& colours = session::settings.colours;
        // Enter opens a message from today's line or from a list, that is for focus 0 to 2. On the
        // two buttons its hot key goes dark.
        EXPECT_EQ(pc.CellAt(21, 9).fg, c.focus <= 2 ? colours.optionActiveFg : colours.optionPassiveFg);
        EXPECT_EQ(pc.CellAt(21, 44).bg, c.focus == 3 ? colours.optionActiveBg : colours.optionPassiveBg);
        EXPECT_EQ(pc.CellAt(21, 62).bg, c.focus == 4 ? colours.optionActiveBg : colours.optionPassiveBg);
        // The window was left by the exception and not by closing, so its catalogues are still
        // held.
        ReleaseCatalogues();
    }
}

// The first Enter runs the viewer on the focused line, the second accepts the question that
// follows. As a belated message remains, the window scans again and stays open, which is why the
// input runs out instead of Show returning.
TEST_F(MessageWindowsTest, EnterViewsTodaysMessageAndOkDeletesIt) {
    AddMessage("03-15-93.APT");
    AddMessage("03-14-93.APT");
    Keys({sim::kKeyEnter, sim::kKeyEnter});  // view, then Ok to the delete question
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Search); }));
    ASSERT_EQ(pc.Runs().size(), 1u);
    EXPECT_EQ(pc.Runs()[0].program, "VIEW.EXE");
    EXPECT_EQ(pc.Runs()[0].arguments, (std::vector<std::string>{"C:\\KELVARIN\\03-15-93.APT"}));
    // The command tail carries a blank before and after the path, while the parsed argument has
    // neither.
    EXPECT_EQ(pc.Runs()[0].commandTail, " C:\\KELVARIN\\03-15-93.APT ");
    EXPECT_FALSE(Exists("03-15-93.APT"));
    // The lists were rebuilt: the belated message is all that is left, and it has the focus.
    EXPECT_EQ(appointments::state.messagesFocus, 1);
    EXPECT_EQ(pc.Text(7, 8, 17), "No message found.");
    EXPECT_EQ(pc.Text(11, 7, 33), "     March 14, 1993        13    ");
}

// The first Esc answers the question and keeps the file; the window is then still open, and the
// second Esc closes it with 1.
TEST_F(MessageWindowsTest, CancelKeepsTheMessage) {
    AddMessage("03-15-93.APT");
    Keys({sim::kKeyEnter, sim::kKeyEsc, sim::kKeyEsc});
    EXPECT_EQ(Show(ScanMode::Search), 1);
    EXPECT_TRUE(Exists("03-15-93.APT"));
    EXPECT_EQ(pc.Runs().size(), 1u);
    EXPECT_EQ(pc.BlocksHeld(), 0);  // closing released the catalogues
    EXPECT_FALSE(appointments::state.todaysMessage.Exists());
}

TEST_F(MessageWindowsTest, DeletingTheLastMessageHandsBackToTheMainMenu) {
    AddMessage("03-15-93.APT");
    Keys({sim::kKeyEnter, sim::kKeyEnter});
    // Set to a different value beforehand, so that Drawn at the end can only come from the windows
    // handing back.
    session::screen.mainScreenState = MainScreenState::Redraw;
    EXPECT_EQ(Show(ScanMode::Search), 0);
    EXPECT_FALSE(Exists("03-15-93.APT"));
    EXPECT_EQ(session::screen.mainScreenState, MainScreenState::Drawn);
}

// Tests that look at a question first run until the question waits for its answer, then
// start the window afresh with every answer given.

TEST_F(MessageWindowsTest, ReadOnlyMessageCannotBeDeleted) {
    AddMessage("03-15-93.APT", platform::kAttrReadOnly);
    Keys({sim::kKeyEnter});
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Search); }));
    EXPECT_TRUE(ScreenShows(" THIS FILE CAN'T BE DELETED "));
    EXPECT_FALSE(ScreenShows("DELETE THIS FILE?"));

    // The first run stopped inside the message box. This one begins again with a new scan: one
    // Enter for the viewer, one for the box. The result is 0 although the file is still there.
    Keys({sim::kKeyEnter, sim::kKeyEnter});
    EXPECT_EQ(Show(ScanMode::Search), 0);
    EXPECT_TRUE(Exists("03-15-93.APT"));
}

TEST_F(MessageWindowsTest, EnterOnAListEntryEditsItAndOffersTheBackup) {
    AddMessage("1$-05-93.APT");  // listed as $$-05-93, edited as itself
    AddMessage("03-15-93.APT");
    // Stands in for the editor in both runs below. It leaves a backup only for 03-15-93.APT, so
    // that editing the other file must not bring up the question. The backup from the first run is
    // still on the disk in the second, hence the test for it before adding.
    pc.ScriptProgram([&](const sim::ProgramRun& run, int& exitCode) {
        exitCode = 3;  // not looked at
        if (run.arguments[0] == "C:\\KELVARIN\\03-15-93.APT" && !Exists("03-15-93.BAK")) {
            pc.AddFile("C:\\KELVARIN\\03-15-93.BAK", "old");
        }
        return 0;
    });
    Keys({sim::kKeyEnter});  // the left list has the focus
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Appointments); }));
    EXPECT_TRUE(ScreenShows(" DO YOU NEED TO DELETE .BAK FILE? "));

    // Edit, Ok to the .BAK question, on to the right list and edit there: no backup, no question.
    Keys({sim::kKeyEnter, sim::kKeyEnter, sim::kKeyTab, sim::kKeyEnter});
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Appointments); }));
    // One run from the first part and two from the second, so index 1 is the left list's file and
    // index 2 the right list's.
    ASSERT_EQ(pc.Runs().size(), 3u);
    EXPECT_EQ(pc.Runs()[1].program, "EDIT.EXE");
    EXPECT_EQ(pc.Runs()[1].arguments[0], "C:\\KELVARIN\\03-15-93.APT");
    EXPECT_EQ(pc.Runs()[2].arguments[0], "C:\\KELVARIN\\1$-05-93.APT");
    EXPECT_FALSE(Exists("03-15-93.BAK"));
    EXPECT_TRUE(Exists("03-15-93.APT"));
    EXPECT_FALSE(ScreenShows(".BAK FILE?"));
    EXPECT_EQ(pc.Text(4, 30, 22), " List of Appointments ");
}

// Names whose dates compose back to another name: each row tells of its own file, and each
// action is on it. 00-05-93.APT and 1$-05-93.APT would compose to $$-05-93.APT, the read-only
// 03-00-27.APT to 03-$$-27.APT.
class OwnNamesTest : public MessageWindowsTest {
protected:
    // The base class sets up the PC with a date in 1993, so it has to come first, and ReadToday
    // has to follow the new date. In 2027 both specific names are belated and show up in Search
    // mode too. The four lengths 42, 77, 11 and 19 differ, so a size in a row tells which file it
    // came from.
    void SetUp() override {
        MessageWindowsTest::SetUp();
        pc.SetDate(2027, 3, 15);
        ReadToday();
        AddMessage("00-05-93.APT", platform::kAttrArchive, std::string(42, 'a'));
        AddMessage("$$-05-93.APT", platform::kAttrArchive, std::string(77, 'b'));
        AddMessage("03-00-27.APT", platform::kAttrReadOnly, std::string(11, 'c'));
        AddMessage("1$-05-93.APT", platform::kAttrArchive, std::string(19, 'd'));
    }
    // Reads 31 columns, the usual row. The multimonth row is one longer, so its last column is not
    // part of the result.
    std::string Row(int row, int column) { return pc.Text(row, column, 31); }
};

TEST_F(OwnNamesTest, RowsShowTheirOwnFilesDetails) {
    ASSERT_EQ(ScanAppointments(ScanMode::Appointments), 2);
    // This has to follow the scan, which would move a focus of 3 to the first part that has
    // something to show.
    appointments::state.messagesFocus = 3;  // both lists drawn passive
    DrawMessageWindows(ScanMode::Appointments);
    EXPECT_EQ(Row(7, 8), "multimonth  5, 1993        42  ");
    EXPECT_EQ(Row(8, 8), "    March  0, 2027        11  R");
    // Equal keys keep the directory's order.
    EXPECT_EQ(Row(7, 43), "    ?????  5, 1993        77   ");
    EXPECT_EQ(Row(8, 43), "    ?????  5, 1993        19   ");
}

// Each case starts on the left list's first row and ends at a program run, with or without the
// answer to its question. Afterwards the run's argument and the directory must both show that the
// picked file was used, and not the one its date composes to.
TEST_F(OwnNamesTest, ActionsAreOnTheFileThatWasPicked) {
    struct Case {
        ScanMode mode;
        std::vector<uint16_t> keys;  // from the left list's first row
        const char* argument;        // the program's file
        const char* question;        // what the user is told or asked after the run, or nullptr
        const char* gone;            // deleted by the last Ok, or nullptr
    } cases[] = {
        {ScanMode::Search, {sim::kKeyEnter}, "00-05-93.APT", " DO YOU NEED TO DELETE THIS FILE? ", nullptr},
        {ScanMode::Search, {sim::kKeyEnter, sim::kKeyEnter}, "00-05-93.APT", nullptr, "00-05-93.APT"},
        {ScanMode::Search, {sim::kKeyDown, sim::kKeyEnter}, "03-00-27.APT", " THIS FILE CAN'T BE DELETED ", nullptr},
        {ScanMode::Appointments,
         {sim::kKeyTab, sim::kKeyDown, sim::kKeyEnter},
         "1$-05-93.APT",
         " DO YOU NEED TO DELETE .BAK FILE? ",
         nullptr},
        {ScanMode::Appointments,
         {sim::kKeyTab, sim::kKeyDown, sim::kKeyEnter, sim::kKeyEnter},
         "1$-05-93.APT",
         nullptr,
         "1$-05-93.BAK"},
    };
    // The editor leaves a backup of what it edited.
    pc.ScriptProgram([&](const sim::ProgramRun& run, int&) {
        // Cuts the last three characters, APT, and puts BAK in their place, which keeps the 1$ of
        // the name. The viewer changes nothing.
        if (run.program == "EDIT.EXE") pc.AddFile(run.arguments[0].substr(0, run.arguments[0].size() - 3) + "BAK", "");
        return 0;
    });
    const char* const files[] = {"00-05-93.APT", "$$-05-93.APT", "03-00-27.APT", "1$-05-93.APT", "1$-05-93.BAK"};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.argument << " after " << c.keys.size() << " keys");
        appointments::state.messagesFocus = 0;
        // The selected rows are global like the focus; a row left over from the case before would
        // make the same keys pick another file.
        appointments::state.specificDateList.selected = appointments::state.multiDateList.selected = 0;
        // The list of runs grows over the cases, so the new run is found at the old count.
        size_t before = pc.Runs().size();
        for (uint16_t key : c.keys) Keys({key});
        EXPECT_TRUE(RunsOutOfInput([&] { Show(c.mode); }));
        ASSERT_EQ(pc.Runs().size(), before + 1);
        EXPECT_EQ(pc.Runs()[before].arguments[0], std::string(kDirectory) + c.argument);
        if (c.question) {
            EXPECT_TRUE(ScreenShows(c.question));
        }
        for (const char* name : files) {
            // The backup is expected only after an edit, the other four files in both modes. The
            // file the last Ok deleted is then taken out: in the last case that is the backup
            // itself.
            bool there = c.mode == ScanMode::Appointments || std::string(name) != "1$-05-93.BAK";
            if (c.gone && std::string(name) == c.gone) there = false;
            EXPECT_EQ(Exists(name), there) << name;
        }
        // Puts the directory back for the next case. A deleted 00-05-93.APT returns with its 42
        // bytes. After the last case this line creates the deleted backup anew, and the next one
        // removes it again.
        if (c.gone && !Exists(c.gone)) AddMessage(c.gone, platform::kAttrArchive, std::string(42, 'a'));
        if (Exists("1$-05-93.BAK")) pc.RemoveFile(std::string(kDirectory) + "1$-05-93.BAK");
    }
}

// A folder of that name is not a message.
TEST_F(MessageWindowsTest, OnlyFilesAreMessages) {
    pc.AddDirectory("C:\\KELVARIN\\03-14-93.APT");
    AddMessage("03-13-93.APT");
    ASSERT_EQ(ScanAppointments(ScanMode::Appointments), 2);
    // Must hold before the first record is read, because an empty catalogue has none.
    ASSERT_EQ(appointments::state.specificDateCatalogue.Count(), 1);
    EXPECT_STREQ(appointments::state.specificDateCatalogue.Records()[0].name, "03-13-93.APT");
}

TEST_F(MessageWindowsTest, NoMemoryAfterTheRunClosesTheWindows) {
    AddMessage("03-15-93.APT");
    AddMessage("03-14-93.APT");
    // The program leaves no free memory behind, so the scan that follows the question cannot get a
    // block.
    pc.ScriptProgram([&](const sim::ProgramRun&, int&) {
        pc.SetFreeParagraphs(0);
        return 0;
    });
    Keys({sim::kKeyEnter, sim::kKeyEsc});  // view, keep the file
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Search); }));
    EXPECT_TRUE(ScreenShows(" NOT ENOUGH MEMORY "));

    // The scan at the start of Show needs memory again. The script is still in place and takes it
    // away a second time after the viewer, so the third key, Enter, is for the message box. The
    // windows then close with 1 and hold nothing.
    pc.SetFreeParagraphs(38400);
    Keys({sim::kKeyEnter, sim::kKeyEsc, sim::kKeyEnter});
    EXPECT_EQ(Show(ScanMode::Search), 1);
    EXPECT_EQ(pc.BlocksHeld(), 0);
}

TEST_F(MessageWindowsTest, DoubleClickOpensARowAndTheMenuBarSwitches) {
    AddMessage("03-15-93.APT");
    AddMessage("03-14-93.APT");
    AddMessage("03-13-93.APT");
    // The first click moves the focus to the left list and selects its second row; the second
    // click of the double click opens it.
    DoubleClickAt(12, 10);
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Search); }));
    ASSERT_EQ(pc.Runs().size(), 1u);
    EXPECT_EQ(pc.Runs()[0].arguments[0], "C:\\KELVARIN\\03-14-93.APT");
    EXPECT_EQ(appointments::state.specificDateList.selected, 1);
    EXPECT_TRUE(ScreenShows(" DO YOU NEED TO DELETE THIS FILE? "));

    // The question from the run above is gone with that run; this click meets a newly opened
    // window. Switching by the menu bar also has to release the catalogues.
    ClickAt(1, 24);  // Make, on the menu bar
    EXPECT_EQ(Show(ScanMode::Search), 0);
    EXPECT_EQ(session::screen.mainMenuItem, CommandMake);
    EXPECT_EQ(pc.BlocksHeld(), 0);
}

TEST_F(MessageWindowsTest, ClicksOnTodaysLineAndTheButtons) {
    AddMessage("03-15-93.APT");
    AddMessage("03-14-93.APT");
    appointments::state.messagesFocus = 1;
    ClickAt(7, 30);  // today's line takes the focus
    // The two clicks are 20 ticks apart, too far for a double click, so it is the focus gained by
    // the first that lets the second open the message.
    ClickAt(7, 30);  // a click on the focused line opens the message
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Search); }));
    EXPECT_EQ(pc.Runs().size(), 1u);
    EXPECT_TRUE(ScreenShows(" DO YOU NEED TO DELETE THIS FILE? "));

    const struct {
        int row, column, focusBefore, result;
    } closers[] = {{21, 50, 0, 1}, {25, 70, 1, 1}, {21, 10, 1, -1}};
    for (const auto& c : closers) {
        SCOPED_TRACE(c.column);
        appointments::state.messagesFocus = c.focusBefore;
        ClickAt(c.row, c.column);
        if (c.result < 0) {
            // The Enter button opens the focused list's entry.
            EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Search); }));
            EXPECT_EQ(pc.Runs().back().arguments[0], "C:\\KELVARIN\\03-14-93.APT");
        } else {
            EXPECT_EQ(Show(ScanMode::Search), c.result);
        }
    }
}

TEST_F(MessageWindowsTest, ViewerNotSetAsksForItsName) {
    AddMessage("03-15-93.APT");
    // An empty first character is how the settings say that no viewer is set.
    session::settings.viewerName[0] = '\0';
    Keys({sim::kKeyEnter});
    EXPECT_TRUE(RunsOutOfInput([&] { Show(ScanMode::Search); }));
    EXPECT_TRUE(ScreenShows(" SET THE VIEWER'S NAME! "));

    // Enter opens the message, Esc leaves the request for the name. Show then returns 0, and in
    // neither attempt was a program started.
    Keys({sim::kKeyEnter, sim::kKeyEsc});
    session::screen.mainScreenState = MainScreenState::Redraw;
    EXPECT_EQ(Show(ScanMode::Search), 0);
    EXPECT_TRUE(pc.Runs().empty());
}

}  // namespace
