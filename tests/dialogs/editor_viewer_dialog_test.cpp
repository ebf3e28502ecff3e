/*
 * Runs the dialog that sets the name and options of the viewer (argument 0) or the editor
 * (argument 1) on scripted keys and clicks. The input is queued before a run; afterwards the tests
 * check the logged screens, the settings in memory and the settings file. The shot with index i is
 * the screen on which key i was taken, before that key had its effect. The dialog answers 1 after
 * saving, after Esc and after a lack of memory alike, so it is the file that shows whether
 * anything was saved; 0 leaves a menu item to be run.
 */
#include "dialogs/editor_viewer_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using screens_test::DialogTest;
using screens_test::Snapshot;

constexpr int kActiveBg = 4;  // optionActiveBg by default
constexpr char kWarning[] = "Warning! Can't find the file using the given name.";

// The focus a screen shows: the element drawn in the active colours.
int FocusSeen(const Snapshot& shot) {
    struct Place {
        int row, column, focus;
    };
    // One cell inside each element is enough to tell its colours. The focus numbers follow the Tab
    // order: 0 name, 1 Search, 2 options, 3 OK, 4 Cancel, 5 Help.
    const Place places[] = {{8, 15, 0}, {11, 57, 1}, {16, 15, 2}, {20, 30, 3}, {20, 40, 4}, {20, 58, 5}};
    int seen = -1;
    for (const Place& p : places) {
        // Holds for the default colours only: a test that changes optionActiveBg cannot use this
        // function. With no match the result stays -1.
        if (shot.Cell(p.row, p.column).bg == kActiveBg) {
            if (seen != -1) return -2;  // two at once
            seen = p.focus;
        }
    }
    return seen;
}

class EditorViewer : public DialogTest {
protected:
    // VIEW.EXE is a file that the dialog can find, for the tests that want a name accepted without
    // the warning.
    void SetUp() override {
        DialogTest::SetUp();
        pc.AddDirectory("C:\\TOOLS");
        pc.AddFile("C:\\TOOLS\\VIEW.EXE", "MZ", platform::kAttrReadOnly);
    }
    // Entry i is the focus that key i acted on, so the effect of a key is seen in the entry after
    // it.
    std::vector<int> FocusTrail() {
        std::vector<int> trail;
        for (const Snapshot& shot : keyboard.shots) trail.push_back(FocusSeen(shot));
        return trail;
    }
    bool WarningShown() {
        for (const Snapshot& shot : keyboard.shots) {
            if (shot.Row(11).find(kWarning) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(EditorViewer, FocusRingAndArrows) {
    const uint16_t tab = sim::kKeyTab, left = sim::kKeyLeft, right = sim::kKeyRight, up = sim::kKeyUp,
                   down = sim::kKeyDown;
    // Down on OK stays on OK, Right goes on to Cancel, and Up from Cancel leads to the options.
    // 4B00h is the Left arrow (scan code 4Bh) and takes the focus from OK back to the options. The
    // last Tab wraps from Help to the name, where Esc is taken.
    Keys({tab, left, tab, down, tab, down, right, up, tab, 0x4B00, tab, tab, tab, tab, sim::kKeyEsc});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_EQ(FocusTrail(), (std::vector<int>{0, 1, 0, 1, 2, 3, 3, 4, 2, 3, 2, 3, 4, 5, 0}));
    // Shift+Tab goes the ring backwards, from the fields as from the buttons.
    keyboard.shots.clear();
    const uint16_t back = sim::kKeyShiftTab;
    Keys({back, back, back, back, back, back, back, sim::kKeyEsc});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_EQ(FocusTrail(), (std::vector<int>{0, 5, 4, 3, 2, 1, 0, 5}));
    const Snapshot& first = Shot(0);
    EXPECT_EQ(first.Text(4, 33, 16), " Set the Viewer ");
    EXPECT_EQ(first.Text(6, 16, 13), " Viewer Name ");
    EXPECT_EQ(first.Text(16, 15, 10), "no options");
    EXPECT_EQ(first.Text(20, 28, 8), " < OK > ");
    EXPECT_NE(first.Row(25).find("Type - change, Enter - ok, Tab - change field, F1 - help"), std::string::npos);
    EXPECT_EQ(first.Text(25, 63, 18), " < Esc - cancel > ");
}

TEST_F(EditorViewer, EnterInTheNameThenInTheOptionsSavesBoth) {
    // Each \r is an Enter: the first accepts the name and moves to the options, the second accepts
    // the options and saves.
    Type("C:\\TOOLS\\VIEW.EXE\r-r -n\r");
    EXPECT_EQ(Run([] { return EditorViewerDialog(1); }), 1);
    EXPECT_STREQ(session::settings.editorName, "C:\\TOOLS\\VIEW.EXE");
    EXPECT_STREQ(session::settings.editorOptions, "-r -n");
    SettingsRecord disk = OnDisk();
    EXPECT_STREQ(disk.editorName, "C:\\TOOLS\\VIEW.EXE");
    EXPECT_STREQ(disk.editorOptions, "-r -n");
    EXPECT_EQ(session::settings.viewerName[0], '\0');
    EXPECT_FALSE(WarningShown());
    EXPECT_EQ(Shot(0).Text(4, 33, 16), " Set the Editor ");
    // After the name's Enter the options field has the focus and the name shows as accepted.
    size_t afterName = std::strlen("C:\\TOOLS\\VIEW.EXE") + 1;
    // Shots count from 0: the 17 characters of the name are shots 0 to 16 and its Enter is shot
    // 17, so shot 18 is the first one taken in the options field.
    EXPECT_EQ(FocusSeen(Shot(afterName)), 2);
    EXPECT_EQ(Shot(afterName).Text(8, 15, 17), "C:\\TOOLS\\VIEW.EXE");
}

// Enter in the name field stores the name in the session's settings at once. Esc does not take it
// back; it only ends the dialog before the file is written.
TEST_F(EditorViewer, NewNameThenEscStaysInMemoryOnly) {
    Type("C:\\TOOLS\\VIEW.EXE\r");
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_STREQ(session::settings.viewerName, "C:\\TOOLS\\VIEW.EXE");
    EXPECT_FALSE(pc.FileExists(screens_test::kSettingsFile));
}

TEST_F(EditorViewer, NameThatCannotBeFoundWarns) {
    // Cancel in the warning: back to the name, which is not taken.
    Type("less\r");
    // The first Esc closes the warning and the second the dialog, so the last shot shows where the
    // focus went after the warning.
    Keys({sim::kKeyEsc, sim::kKeyEsc});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_TRUE(WarningShown());
    EXPECT_EQ(FocusSeen(keyboard.shots.back()), 0);
    EXPECT_EQ(session::settings.viewerName[0], '\0');

    // Ok in the warning: the name is taken, and the options field is next; its Enter checks
    // the name once more.
    keyboard.shots.clear();
    Type("less\r\r-r\r\r");
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_TRUE(WarningShown());
    EXPECT_STREQ(OnDisk().viewerName, "less");
    EXPECT_STREQ(OnDisk().viewerOptions, "-r");
}

TEST_F(EditorViewer, EmptyNameIsAcceptedWithoutASearch) {
    // Set beforehand to show that an Enter in the options field without typing keeps the options
    // that were there.
    std::strcpy(session::settings.viewerOptions, "-x");
    Keys({sim::kKeyEnter, sim::kKeyEnter});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_FALSE(WarningShown());
    // The field is 51 columns wide, 15 to 65. The placeholder takes 7 and the blanks the other 44,
    // so no remains of an earlier text may show.
    EXPECT_EQ(Shot(1).Text(8, 15, 51), "no name" + std::string(44, ' '));
    EXPECT_STREQ(OnDisk().viewerName, "");
    EXPECT_STREQ(OnDisk().viewerOptions, "-x");
}

TEST_F(EditorViewer, FieldsWithoutTheirNulAreReadBoundedAndWrittenBack) {
    std::memset(session::settings.viewerName, 'X', sizeof session::settings.viewerName);
    std::memset(session::settings.viewerOptions, 'o', sizeof session::settings.viewerOptions);
    Keys({sim::kKeyEnter, sim::kKeyEnter, sim::kKeyEnter, sim::kKeyEnter});  // name, Ok, options, Ok
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_EQ(Shot(0).Text(8, 15, 51), std::string(51, 'X'));
    SettingsRecord disk = OnDisk();
    // The fields were filled to their last byte, so reading them as plain strings would run on
    // into the next ones. They are saved with at most 128 and 63 characters, which leaves room for
    // a NUL.
    EXPECT_EQ(std::string(disk.viewerName), std::string(128, 'X'));
    EXPECT_EQ(std::string(disk.viewerOptions), std::string(63, 'o'));
}

TEST_F(EditorViewer, SearchThenEscKeepsTheName) {
    std::strcpy(session::settings.viewerName, "C:\\OLD.EXE");
    // Tab goes to Search and Enter opens the selector; the first Esc closes the selector, the
    // second the dialog. The last shot therefore shows the dialog after the selector, with the
    // focus on the name and not on Search.
    Keys({sim::kKeyTab, sim::kKeyEnter, sim::kKeyEsc, sim::kKeyEsc});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_EQ(FocusSeen(keyboard.shots.back()), 0);
    EXPECT_EQ(keyboard.shots.back().Text(8, 15, 10), "C:\\OLD.EXE");
    EXPECT_NE(Shot(2).Row(4).find(" Set the file name "), std::string::npos);
    EXPECT_STREQ(session::settings.viewerName, "C:\\OLD.EXE");
}

TEST_F(EditorViewer, SearchFillsTheNameFromTheSelector) {
    // Without a mouse the selector opens on the Disks list; Left goes to its search field.
    Keys({sim::kKeyTab, sim::kKeyEnter, sim::kKeyLeft});
    Type("\\TOOLS\\VIEW.EXE\r\r\r");
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_STREQ(OnDisk().viewerName, "C:\\TOOLS\\VIEW.EXE");
    // Choosing a file in another directory must not leave the program there: the current directory
    // is the starting one again.
    EXPECT_EQ(pc.CurrentDirectory('C'), "C:\\KELVARIN");
}

TEST_F(EditorViewer, NoMemoryForTheSelector) {
    for (int i = 0; i < 300; ++i) pc.AddFile("C:\\KELVARIN\\F" + std::to_string(i) + ".TXT", "");
    // At 24 bytes an entry, 300 files need 7,200 bytes. The memory left is still enough for the
    // dialog itself to open, so the failure comes from the selector.
    pc.SetFreeParagraphs(400);  // 6,400 bytes: less than the 300 file entries need
    // The second Enter closes the message, and the dialog ends with it: had it gone back to its
    // fields, it would wait for a key that is not scripted and Run would fail the test.
    Keys({sim::kKeyTab, sim::kKeyEnter, sim::kKeyEnter});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_NE(keyboard.shots.back().Row(11).find("NOT ENOUGH MEMORY"), std::string::npos);
    EXPECT_FALSE(pc.FileExists(screens_test::kSettingsFile));
}

TEST_F(EditorViewer, Clicks) {
    UseMouse();
    std::strcpy(session::settings.viewerName, "C:\\TOOLS\\VIEW.EXE");
    Keys({sim::kKeyTab, sim::kKeyTab, sim::kKeyTab});  // on OK
    ClickAt(20, 28);                                   // the blank before OK: nothing
    ClickAt(20, 29);                                   // OK
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_STREQ(OnDisk().viewerName, "C:\\TOOLS\\VIEW.EXE");

    // Removed so that the file's absence after the next run proves that the click on Esc saved
    // nothing.
    pc.RemoveFile(screens_test::kSettingsFile);
    ClickAt(16, 20);  // into the options field: it takes the click and the typing
    Type("-q");
    ClickAt(25, 70);  // the status row's Esc: cancel
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    // Typed options reach the settings when they are accepted, so the cancelled -q is found
    // neither in memory nor on disk.
    EXPECT_EQ(session::settings.viewerOptions[0], '\0');
    EXPECT_FALSE(pc.FileExists(screens_test::kSettingsFile));

    ClickAt(1, 40);  // Editor on the menu bar: the main menu runs it
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 0);
    // The fixture sets this item to CommandViewer, so the value here can come only from the click.
    EXPECT_EQ(session::screen.mainMenuItem, CommandEditor);
}

TEST_F(EditorViewer, UpFromSearchAndEnterOnHelp) {
    // Tab, Up: Search to the name; five Tabs to Help, Enter: the help, Esc closes it, and the
    // focus is back on the name.
    Keys({sim::kKeyTab, sim::kKeyUp, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab,
          sim::kKeyEnter, sim::kKeyEsc, sim::kKeyEsc});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    // Ten keys give ten shots: 1 is the Up on Search, 7 the Enter on Help, 8 the Esc that closes
    // the help and 9 the Esc that ends the dialog.
    ASSERT_EQ(keyboard.shots.size(), 10u);
    EXPECT_EQ(FocusSeen(Shot(1)), 1);
    EXPECT_EQ(FocusSeen(Shot(2)), 0);
    EXPECT_EQ(FocusSeen(Shot(7)), 5);
    EXPECT_NE(Shot(8).Row(4).find("SET THE NAME AND THE OPTION"), std::string::npos) << Shot(8).Row(4);
    EXPECT_EQ(FocusSeen(Shot(9)), 0);
}

TEST_F(EditorViewer, SearchOpensTheSelectorInTheDialogsColours) {
    ColourScheme& c = session::settings.colours;
    // The foreground and background pairs all differ, so a part drawn with another part's pair is
    // noticed.
    c.windowFg = 1, c.windowBg = 2, c.windowTitleFg = 3, c.windowTitleBg = 5;
    c.optionPassiveFg = 6, c.optionPassiveBg = 7, c.optionActiveFg = 9, c.optionActiveBg = 3;
    Keys({sim::kKeyTab, sim::kKeyEnter, sim::kKeyEsc, sim::kKeyEsc});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    const Snapshot& selector = Shot(2);  // without a mouse it opens on the Disks list
    struct Cell {
        int row, column, fg, bg;
        const char* what;
    };
    // Two cells mix the pairs: the focused list's label has the active foreground on the passive
    // background, and the hot key of OK has it on the window's background.
    const Cell cells[] = {
        {4, 6, 3, 5, "title"},
        {5, 6, 1, 2, "Search files:"},
        {10, 5, 6, 7, "the Disks box"},
        {10, 6, 9, 7, "the focused list's label"},
        {11, 7, 9, 3, "the selection of the focused list"},
        {12, 33, 6, 7, "a file row"},
        {22, 30, 1, 2, "OK"},
        {22, 31, 9, 2, "OK's hot key"},
    };
    for (const Cell& cell : cells) {
        EXPECT_EQ(selector.Cell(cell.row, cell.column).fg, cell.fg) << cell.what;
        EXPECT_EQ(selector.Cell(cell.row, cell.column).bg, cell.bg) << cell.what;
    }
    EXPECT_EQ(selector.Text(4, 6, 19), " Set the file name ");
    EXPECT_EQ(selector.Text(6, 20, 3), "*.*");
}

TEST_F(EditorViewer, NoMemoryForTheLineEditor) {
    pc.SetFreeParagraphs(0);
    Keys({sim::kKeyEnter});
    EXPECT_EQ(Run([] { return EditorViewerDialog(1); }), 1);
    // A single shot means that the message came before the dialog took a key of its own; the Enter
    // closes it and the dialog ends.
    ASSERT_EQ(keyboard.shots.size(), 1u);
    EXPECT_NE(Shot(0).Row(11).find("NOT ENOUGH MEMORY"), std::string::npos);
    EXPECT_FALSE(pc.FileExists(screens_test::kSettingsFile));
}

// The dialog's own mouse regions, each tried from the Search button: Tab, the click, then
// two Esc keys for whatever is open after it.
enum class Hit { Nothing, Accept, Cancel, Help, Search, NameField, OptionsField };
// A screen cell, with rows and columns counted from 1, and what a click on it must do.
struct HitCase {
    int row, column;
    Hit hit;
};

class EditorViewerHits : public EditorViewer, public ::testing::WithParamInterface<HitCase> {};

// Clicks leave no shot, so the number of shots tells what was open after the click. Accept and
// Cancel end the dialog with just the Tab logged. Nothing and the two fields add one Esc, and Help
// and Search add two, the first of which closes the window they opened.
TEST_P(EditorViewerHits, ClickDoesWhatItsRegionSays) {
    const HitCase c = GetParam();
    UseMouse();
    std::strcpy(session::settings.viewerName, "C:\\TOOLS\\VIEW.EXE");
    // From Search, a click that does nothing leaves the focus at 1, which differs from the 0 of
    // the name field and the 2 of the options field.
    Keys({sim::kKeyTab});
    ClickAt(c.row, c.column);
    Keys({sim::kKeyEsc, sim::kKeyEsc});
    EXPECT_EQ(Run([] { return EditorViewerDialog(0); }), 1);
    EXPECT_EQ(pc.FileExists(screens_test::kSettingsFile), c.hit == Hit::Accept);
    size_t taken = keyboard.shots.size();
    switch (c.hit) {
    case Hit::Accept:
    case Hit::Cancel: EXPECT_EQ(taken, 1u); break;  // the dialog ended on the click
    case Hit::Nothing:
    case Hit::NameField:
    case Hit::OptionsField:
        ASSERT_EQ(taken, 2u);
        EXPECT_EQ(FocusSeen(Shot(1)), c.hit == Hit::Nothing ? 1 : c.hit == Hit::NameField ? 0 : 2);
        break;
    case Hit::Help:
    case Hit::Search:
        ASSERT_EQ(taken, 3u);
        EXPECT_NE(Shot(1).Row(4).find(c.hit == Hit::Help ? "SET THE NAME AND THE OPTION" : " Set the file name "),
                  std::string::npos)
            << Shot(1).Row(4);
        break;
    }
}

// The cells lie at the edges of the regions. On row 20 they adjoin without a gap: OK takes columns
// 29 to 35, Cancel 36 to 53 and Help 54 to 67, with nothing at 28 and 68. A region moved by one
// column fails here.
INSTANTIATE_TEST_SUITE_P(
    Regions, EditorViewerHits,
    ::testing::Values(HitCase{20, 28, Hit::Nothing}, HitCase{20, 29, Hit::Accept}, HitCase{20, 35, Hit::Accept},
                      HitCase{20, 36, Hit::Cancel}, HitCase{20, 53, Hit::Cancel}, HitCase{20, 54, Hit::Help},
                      HitCase{20, 67, Hit::Help}, HitCase{20, 68, Hit::Nothing}, HitCase{11, 54, Hit::Nothing},
                      HitCase{11, 55, Hit::Search}, HitCase{11, 66, Hit::Search}, HitCase{11, 67, Hit::Nothing},
                      HitCase{8, 15, Hit::NameField}, HitCase{8, 65, Hit::NameField}, HitCase{8, 66, Hit::Nothing},
                      HitCase{16, 14, Hit::Nothing}, HitCase{16, 65, Hit::OptionsField}, HitCase{25, 63, Hit::Cancel}));

}  // namespace
