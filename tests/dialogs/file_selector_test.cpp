#include "dialogs/file_selector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "help/help_topics.h"

namespace {

using screens_test::DialogTest;
using screens_test::Snapshot;

// The 14 and the 4 in here are what FocusSeen looks for through kActiveFg and kActiveBg, so the
// three constants have to change together.
const SelectorColours kColours{7, 1, 1, 7, 7, 1, 14, 4, 14, 3};
constexpr int kActiveFg = 14;
constexpr int kActiveBg = 4;

// The focus a screen shows: the highlighted label, or the focused button.
int FocusSeen(const Snapshot& shot) {
    // Focus 0 to 3, the search field, Disks, Directories and Files, shows in the foreground of a
    // label; 4 to 6, OK, Cancel and Help, in the background of a button. The first match wins, and
    // -1 means that none is lit.
    if (shot.Cell(5, 6).fg == kActiveFg) return 0;
    if (shot.Cell(10, 6).fg == kActiveFg) return 1;
    if (shot.Cell(10, 16).fg == kActiveFg) return 2;
    if (shot.Cell(10, 34).fg == kActiveFg) return 3;
    if (shot.Cell(22, 30).bg == kActiveBg) return 4;
    if (shot.Cell(22, 46).bg == kActiveBg) return 5;
    if (shot.Cell(22, 64).bg == kActiveBg) return 6;
    return -1;
}

class Selector : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // TOOLS gets a read-only file and one that is not, which is what makes the results 2 and 0
        // differ. Their years, 1992 and 2026, try the two-digit year column on both sides of 2000.
        pc.AddDirectory("C:\\KELVARIN\\TOOLS");
        pc.AddFile("C:\\KELVARIN\\TOOLS\\VIEW.EXE", "MZ", platform::kAttrReadOnly, sim::PackDate(1992, 5, 5),
                   sim::PackTime(9, 5, 0));
        pc.AddFile("C:\\KELVARIN\\TOOLS\\EDIT.COM", "MZMZ", platform::kAttrArchive, sim::PackDate(2026, 3, 12),
                   sim::PackTime(17, 30, 0));
        pc.AddFile("C:\\KELVARIN\\README.TXT", "hello");
        // No test chooses this name, so finding it afterwards means that the selector left the
        // buffer alone.
        std::strcpy(name, "C:\\OLD.EXE");
    }
    // The buffer is both the old name and the place for the chosen path; the pattern is what the
    // search field shows on opening.
    int Select(const char* pattern = "*.*") {
        return Run([&] { return FileSelector(name, pattern, kColours, " Set the file name "); });
    }
    // Element n is the focus that key n met. What the last key did is not in the trail.
    std::vector<int> FocusTrail() {
        std::vector<int> trail;
        for (const Snapshot& shot : keyboard.shots) trail.push_back(FocusSeen(shot));
        return trail;
    }
    // The rows of a list as drawn (rows 11..19 at the given columns), without trailing blanks.
    std::vector<std::string> ListRows(const Snapshot& shot, int column, int width) {
        std::vector<std::string> rows;
        for (int row = 11; row <= 19; ++row) {
            std::string text = shot.Text(row, column, width);
            // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so erase
            // empties the text and the row is left out. Leading blanks stay and belong to the rows
            // compared.
            text.erase(text.find_last_not_of(' ') + 1);
            if (!text.empty()) rows.push_back(text);
        }
        return rows;
    }

    // One more than the longest name, for the NUL.
    char name[kSelectorNameMax + 1];
};

TEST_F(Selector, OpensOnTheCurrentDirectoryWithDisksFocusedWithoutAMouse) {
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    EXPECT_STREQ(name, "C:\\OLD.EXE");
    const Snapshot& shot = Shot(0);
    EXPECT_EQ(FocusSeen(shot), 1);
    EXPECT_EQ(shot.Text(4, 6, 19), " Set the file name ");
    // The blanks after the pattern are compared too, to show that nothing else stands in the
    // field.
    EXPECT_EQ(shot.Text(6, 20, 5), "*.*  ");
    EXPECT_EQ(shot.Text(8, 5, 12), "C:\\KELVARIN ");
    EXPECT_EQ(ListRows(shot, 6, 5), std::vector<std::string>{"  C"});
    EXPECT_EQ(ListRows(shot, 15, 14), (std::vector<std::string>{" ..", " TOOLS"}));
    EXPECT_EQ(ListRows(shot, 33, 43), (std::vector<std::string>{" kel_main.exe         2 15.03.93 12:00  A",
                                                                " kelvarin.exe         2 15.03.93 12:00  A",
                                                                " readme.txt           5 15.03.93 12:00  A"}));
    EXPECT_EQ(pc.BlocksHeld(), 0);
    EXPECT_EQ(pc.CriticalHandler(), nullptr);  // the vector found is put back
}

// Names on the host may hold any byte: a control character is drawn as its glyph in its
// cell, as ESC and BEL are, and the row and the frame beside it stay whole.
TEST_F(Selector, ControlCharactersInANameAreGlyphs) {
    pc.AddFile("C:\\KELVARIN\\NEW\nL\x1b\rE.TXT", "x");
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    const Snapshot& shot = Shot(0);
    EXPECT_EQ(ListRows(shot, 33, 43),
              (std::vector<std::string>{
                  " kel_main.exe         2 15.03.93 12:00  A", " kelvarin.exe         2 15.03.93 12:00  A",
                  " new\nl\x1b\re.txt         1 15.03.93 12:00  A", " readme.txt           5 15.03.93 12:00  A"}));
    for (int row = 11; row <= 19; ++row) EXPECT_EQ(shot.Text(row, 32, 1), shot.Text(11, 32, 1)) << row;
}

TEST_F(Selector, OpensOnTheSearchFieldWithAMouse) {
    UseMouse();
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    // With a mouse the focus starts on the search field instead of Disks, so no Left is needed
    // before typing.
    EXPECT_EQ(FocusSeen(Shot(0)), 0);
}

TEST_F(Selector, WalkIntoADirectoryAndChooseAFile) {
    // Disks, Tab to Directories, Down to TOOLS, Enter; then Tab to Files, End, Enter.
    Keys({sim::kKeyTab, sim::kKeyDown, sim::kKeyEnter, sim::kKeyTab, sim::kKeyEnd, sim::kKeyEnter});
    EXPECT_EQ(Select(), 2);  // read-only
    EXPECT_STREQ(name, "C:\\KELVARIN\\TOOLS\\VIEW.EXE");
    // The walk into TOOLS is undone on closing, although the chosen file came from there.
    EXPECT_EQ(pc.CurrentDirectory('C'), "C:\\KELVARIN");
    // The Enter on TOOLS is key 2, so Shot(3) is the first screen with the lists read from the new
    // directory.
    const Snapshot& inTools = Shot(3);
    EXPECT_EQ(inTools.Text(8, 5, 18), "C:\\KELVARIN\\TOOLS ");
    EXPECT_EQ(ListRows(inTools, 15, 14), std::vector<std::string>{" .."});
    // The year column: 2026 shows as 26.
    EXPECT_EQ(ListRows(inTools, 33, 43), (std::vector<std::string>{" edit.com             4 12.03.26 17:30  A",
                                                                   " view.exe             2 05.05.92 09:05 R"}));
    // Without a mouse a choice keeps the focus where it was.
    EXPECT_EQ(FocusTrail(), (std::vector<int>{1, 2, 2, 2, 3, 3}));
}

TEST_F(Selector, FocusRingSkipsEmptyListsAndHiddenHelp) {
    pc.RemoveFile("C:\\KELVARIN\\README.TXT");
    // A pattern that matches nothing: the file list is empty and skipped; no topic, no Help.
    Keys({sim::kKeyLeft});
    Type("*.XYZ\r");
    Keys({sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    // Disks, the search field while typing, then Tab: Disks, Directories, OK, Cancel, search.
    std::vector<int> trail = FocusTrail();
    std::vector<int> tail(trail.end() - 6, trail.end());
    EXPECT_EQ(tail, (std::vector<int>{0, 1, 2, 4, 5, 0}));
    EXPECT_EQ(ListRows(keyboard.shots.back(), 15, 14), (std::vector<std::string>{" ..", " TOOLS"}));
    EXPECT_TRUE(ListRows(keyboard.shots.back(), 33, 43).empty());
    EXPECT_EQ(keyboard.shots.back().Cell(22, 64).bg, kColours.hideBg);  // Help is not shown
    EXPECT_EQ(keyboard.shots.back().Cell(22, 64).fg, kColours.hideBg);

    session::help.currentHelpTopic = TopicOf(Topic::SetNameAndOption);
    keyboard.shots.clear();
    Keys({sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    EXPECT_EQ(FocusTrail(), (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
    // Shift+Tab goes the same ring backwards, through the search field and the lists.
    keyboard.shots.clear();
    const uint16_t back = sim::kKeyShiftTab;
    Keys({back, back, back, back, back, back, back, sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    EXPECT_EQ(FocusTrail(), (std::vector<int>{1, 0, 6, 5, 4, 3, 2, 1}));
}

TEST_F(Selector, TypedPatternChangesTheFileListOnly) {
    Keys({sim::kKeyLeft});
    Type("*.TXT\r");
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    const Snapshot& shot = keyboard.shots.back();
    // Neither .. nor TOOLS matches *.TXT, yet both stay: the pattern filters files only, so other
    // directories can still be reached.
    EXPECT_EQ(ListRows(shot, 15, 14), (std::vector<std::string>{" ..", " TOOLS"}));
    EXPECT_EQ(ListRows(shot, 33, 43), (std::vector<std::string>{" readme.txt           5 15.03.93 12:00  A"}));
    EXPECT_EQ(shot.Text(6, 20, 5), "*.TXT");
}

TEST_F(Selector, TypedNameOrDirectory) {
    Keys({sim::kKeyLeft});
    Type("NOTHING.EXE\r");  // matches nothing: the lists are read again, no message
    // Typing after an Enter starts a new text, otherwise this name would be joined to the one
    // before. The relative path is taken from the directory shown and comes back complete and in
    // capitals.
    Type("tools\\edit.com\r");
    EXPECT_EQ(Select(), 0);
    EXPECT_STREQ(name, "C:\\KELVARIN\\TOOLS\\EDIT.COM");
    for (const Snapshot& shot : keyboard.shots) EXPECT_EQ(shot.Row(11).find("doesn't exist"), std::string::npos);
}

TEST_F(Selector, MovesToAFloppyAndPutsTheDirectoryBack) {
    pc.SetFloppyCount(2);
    pc.AddFile("A:\\GAME.EXE", "MZ");
    // Disks: Home selects A:, Enter applies "A:"; Tab, Tab to the files, Enter chooses.
    Keys({sim::kKeyHome, sim::kKeyEnter, sim::kKeyTab, sim::kKeyEnter});
    EXPECT_EQ(Select(), 0);
    EXPECT_STREQ(name, "A:\\GAME.EXE");
    // Drives count from 0 for A:, so 2 is C:, the drive that was current before the call.
    EXPECT_EQ(DriveSystem().CurrentDrive(), 2);
    EXPECT_EQ(pc.CurrentDirectory('C'), "C:\\KELVARIN");
}

TEST_F(Selector, NotReadyDriveLeavesTheListsEmptyAndTheFocusOnDisks) {
    pc.SetFloppyCount(2);
    // The drive has no disk in it and is made current below, so the very first directory that the
    // selector needs cannot be read.
    pc.SetMediaPresent('A', false);
    pc.SetVerifyStatuses(0, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    pc.SetCurrentDirectory("A:\\");
    // Expanding the typed drive A: and, on closing, changing back to its directory each ask
    // Retry, Abort or Fail: Fail, Esc in the selector, Fail.
    Keys({0x2166, sim::kKeyEsc, 0x2166});
    EXPECT_EQ(Select(), -2);
    EXPECT_EQ(pc.CriticalErrorsRaised(), 2);

    // The first screen is already the question, because the error comes up while the selector is
    // still opening. After Fail, Shot(1) is the selector, with the notice in place of the path.
    EXPECT_NE(Shot(0).Row(11).find("Drive not ready"), std::string::npos);
    const Snapshot& shot = Shot(1);
    EXPECT_EQ(shot.Text(8, 5, 22), "Drive A is not ready. ");
    EXPECT_TRUE(ListRows(shot, 15, 14).empty());
    EXPECT_TRUE(ListRows(shot, 33, 43).empty());
    EXPECT_EQ(FocusSeen(shot), 1);
}

TEST_F(Selector, ClicksOnOkAndCancel) {
    UseMouse();
    // The file list takes the click that gives it the focus; OK then chooses its selection.
    ClickAt(12, 40);  // the second file: kelvarin.exe
    // List rows start at 11, so the click on row 12 selected the second file. It did not choose
    // it; that takes OK.
    ClickAt(22, 30);
    EXPECT_EQ(Select(), 0);
    EXPECT_STREQ(name, "C:\\KELVARIN\\KELVARIN.EXE");

    // The first run left the path of KELVARIN.EXE in the buffer. The old name goes back in so that
    // the cancel has something to preserve.
    std::strcpy(name, "C:\\OLD.EXE");
    ClickAt(22, 50);
    EXPECT_EQ(Select(), -2);
    EXPECT_STREQ(name, "C:\\OLD.EXE");
}

TEST_F(Selector, OutOfMemoryForAListing) {
    for (int i = 0; i < 300; ++i) pc.AddFile("C:\\KELVARIN\\F" + std::to_string(i) + ".TXT", "");
    pc.SetFreeParagraphs(400);
    // Failing has its own result, but has to tidy up as any other ending does: name untouched, no
    // memory block held, current directory as before.
    EXPECT_EQ(Select(), -1);
    EXPECT_STREQ(name, "C:\\OLD.EXE");
    EXPECT_EQ(pc.BlocksHeld(), 0);
    EXPECT_EQ(pc.CurrentDirectory('C'), "C:\\KELVARIN");
}

TEST_F(Selector, DriveListScrollsToTheCurrentDrive) {
    for (char letter = 'D'; letter <= 'M'; ++letter) pc.SetDrive(letter, sim::DriveKind::Fixed);
    // C: to M: are eleven drives for nine rows. With L:, the tenth, on the last row, the first row
    // shows number 10 - 9 + 1 = 2, which is D:.
    pc.SetCurrentDirectory("L:\\");  // the tenth drive: the list shows D: first
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    std::vector<std::string> rows = ListRows(Shot(0), 6, 5);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows.front(), "  D");
    EXPECT_EQ(rows.back(), "  L");
    EXPECT_EQ(Shot(0).Cell(19, 7).bg, kActiveBg);  // L: selected, on the last row
}

TEST_F(Selector, MissingDriveKeepsThePathAndTheLists) {
    Keys({sim::kKeyLeft});
    Type("Z:\r");
    Keys({sim::kKeyEnter, sim::kKeyEsc});  // Ok in the notice, then Esc
    EXPECT_EQ(Select(), -2);
    // Left, Z, the colon and Enter are keys 0 to 3, so Shot(4) is the notice that the Enter
    // brought up.
    EXPECT_NE(Shot(4).Row(11).find("Drive doesn't exist"), std::string::npos);
    const Snapshot& after = keyboard.shots.back();
    EXPECT_EQ(after.Text(8, 5, 12), "C:\\KELVARIN ");
    EXPECT_EQ(ListRows(after, 15, 14), (std::vector<std::string>{" ..", " TOOLS"}));
}

TEST_F(Selector, OneFloppyIsLeftAsTheLetterItWas) {
    pc.SetFloppyCount(1);
    // A single floppy drive serves as A: or B:, one letter at a time, and 0 stands for A:. Going
    // to B: in the selector changes that letter, so closing has to restore it as well as the
    // current drive.
    pc.SetSingleFloppy(0);
    pc.AddFile("A:\\GAME.EXE", "MZ");
    pc.SetCurrentDirectory("A:\\");
    Keys({sim::kKeyLeft});
    Type("B:\r");
    Keys({sim::kKeyEnter, sim::kKeyEsc});  // Ok: the diskette is B: now; then Esc
    EXPECT_EQ(Select(), -2);
    EXPECT_NE(Shot(4).Row(11).find("Insert diskette for drive B:"), std::string::npos);
    // The change holds as long as the selector is open: its path row shows B:, and only closing
    // goes back to A:.
    EXPECT_EQ(keyboard.shots.back().Text(8, 5, 4), "B:\\ ");
    EXPECT_EQ(DriveSystem().CurrentDrive(), 0);
    EXPECT_EQ(pc.SingleFloppy(), 0);
}

// The buttons' keys, tried on the button that the Tabs reach after "tools" was typed into the
// search field; two Esc keys follow for whatever is open afterwards.
enum class ButtonOutcome { Applied, Cancelled, Help, Ignored };
struct ButtonKeyCase {
    int tabs;  // from the Disks list: 3 OK, 4 Cancel, 5 Help
    uint16_t key;
    ButtonOutcome outcome;
};

class SelectorButtonKeys : public Selector, public ::testing::WithParamInterface<ButtonKeyCase> {};

TEST_P(SelectorButtonKeys, KeyActs) {
    const ButtonKeyCase c = GetParam();
    session::help.currentHelpTopic = TopicOf(Topic::SetNameAndOption);
    // Without a mouse the selector opens on Disks. Left goes to the search field, and the Tab
    // after the word returns to Disks, from where c.tabs is counted.
    Keys({sim::kKeyLeft});
    // The word is still unapplied when the key under test arrives. If the key acts as OK, the path
    // becomes C:\KELVARIN\TOOLS; if it is ignored, the path stays.
    Type("tools");
    Keys({sim::kKeyTab});
    for (int i = 0; i < c.tabs; ++i) Keys({sim::kKeyTab});
    Keys({c.key, sim::kKeyEsc, sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    size_t beforeKey = 1 + 5 + 1 + c.tabs;  // Left, the letters, Tab, the Tabs
    ASSERT_GE(keyboard.shots.size(), beforeKey + 1);
    // For OK c.tabs is 3: ten keys come first, so Shot(10) is the screen that the key acts on.
    // Counting starts at Disks, focus 1, which gives 3 + 1 = 4.
    EXPECT_EQ(FocusSeen(Shot(beforeKey)), c.tabs + 1);
    const Snapshot& last = keyboard.shots.back();
    // The number of screens shows how many Esc keys were read after the key: none if it closed the
    // selector, one if only the selector was open, two if the help lay over it.
    switch (c.outcome) {
    case ButtonOutcome::Applied:
        ASSERT_EQ(keyboard.shots.size(), beforeKey + 2);
        EXPECT_EQ(FocusSeen(last), 0);
        EXPECT_EQ(last.Text(8, 5, 18), "C:\\KELVARIN\\TOOLS ");
        break;
    case ButtonOutcome::Cancelled: EXPECT_EQ(keyboard.shots.size(), beforeKey + 1); break;
    case ButtonOutcome::Help:
        ASSERT_EQ(keyboard.shots.size(), beforeKey + 3);
        EXPECT_NE(Shot(beforeKey + 1).Row(4).find("SET THE NAME AND THE OPTION"), std::string::npos);
        // Help leaves a button focused where it was; from Help itself the focus goes on.
        EXPECT_EQ(FocusSeen(last), c.tabs == 5 ? 1 : c.tabs + 1);
        break;
    case ButtonOutcome::Ignored:
        ASSERT_EQ(keyboard.shots.size(), beforeKey + 2);
        EXPECT_EQ(FocusSeen(last), c.tabs + 1);
        EXPECT_EQ(last.Text(8, 5, 12), "C:\\KELVARIN ");
        break;
    }
}

// The letters d, j and r act as OK, Cancel and Help even when another button has the focus, while
// Enter goes by the focus. The low byte of a code is the character, so d and D are different
// numbers, 0x64 and 0x44, and both cases of each letter are tried.
INSTANTIATE_TEST_SUITE_P(Keys, SelectorButtonKeys,
                         ::testing::Values(ButtonKeyCase{3, sim::kKeyEnter, ButtonOutcome::Applied},
                                           ButtonKeyCase{3, 0x2064, ButtonOutcome::Applied},  // d
                                           ButtonKeyCase{4, 0x2044, ButtonOutcome::Applied},  // D on Cancel: as OK
                                           ButtonKeyCase{4, sim::kKeyEnter, ButtonOutcome::Cancelled},
                                           ButtonKeyCase{3, 0x246A, ButtonOutcome::Cancelled},  // j
                                           ButtonKeyCase{5, 0x244A, ButtonOutcome::Cancelled},  // J
                                           ButtonKeyCase{3, sim::kKeyEsc, ButtonOutcome::Cancelled},
                                           ButtonKeyCase{5, sim::kKeyEnter, ButtonOutcome::Help},
                                           ButtonKeyCase{3, 0x1372, ButtonOutcome::Help},       // r
                                           ButtonKeyCase{4, 0x1352, ButtonOutcome::Help},       // R
                                           ButtonKeyCase{3, 0x2D78, ButtonOutcome::Ignored},    // x
                                           ButtonKeyCase{3, 0x3920, ButtonOutcome::Ignored}));  // blank

// The hit-test's regions, clicked while the search field holds a typed "tools"; two Esc keys
// follow for whatever is open afterwards.
enum class HitOutcome { Nothing, Disks, Directories, Files, Ok, Cancel, Help };
struct SelectorHitCase {
    int row, column;
    HitOutcome outcome;
};

class SelectorHits : public Selector, public ::testing::WithParamInterface<SelectorHitCase> {};

TEST_P(SelectorHits, ClickActs) {
    const SelectorHitCase c = GetParam();
    UseMouse();
    session::help.currentHelpTopic = TopicOf(Topic::SetNameAndOption);
    Type("tools");
    ClickAt(c.row, c.column);
    Keys({sim::kKeyEsc, sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    // The five letters. The click adds no screen, so Shot(5) is the first one after it, kept when
    // the first Esc is read.
    size_t typed = 5;
    const Snapshot& last = keyboard.shots.back();
    switch (c.outcome) {
    case HitOutcome::Cancel: EXPECT_EQ(keyboard.shots.size(), typed); break;
    case HitOutcome::Help:
        ASSERT_EQ(keyboard.shots.size(), typed + 2);
        EXPECT_NE(Shot(typed).Row(4).find("SET THE NAME AND THE OPTION"), std::string::npos);
        break;
    case HitOutcome::Ok:
        ASSERT_EQ(keyboard.shots.size(), typed + 1);
        // The typed word names a directory, so OK moves into it and the selector stays open for a
        // further choice.
        EXPECT_EQ(last.Text(8, 5, 18), "C:\\KELVARIN\\TOOLS ");
        EXPECT_EQ(FocusSeen(last), 0);
        break;
    default:
        ASSERT_EQ(keyboard.shots.size(), typed + 1);
        // Relies on the order of HitOutcome: Nothing, Disks, Directories and Files stand at 0 to
        // 3, the same numbers that FocusSeen gives the search field and the three lists. Nothing
        // therefore expects 0, the focus staying where the typing was. A new value put among them
        // would break the match.
        EXPECT_EQ(FocusSeen(last), static_cast<int>(c.outcome) - static_cast<int>(HitOutcome::Nothing));
        // A click into a list moves the focus but does not apply the word in the search field.
        EXPECT_EQ(last.Text(8, 5, 12), "C:\\KELVARIN ");
        break;
    }
}

// On row 22 OK runs from column 28 to 43, Cancel from 44 to 61 and Help from 62 to 76. The lists
// answer on rows 11 to 19. In the rightmost column of Directories, 29, and of Files, 76, rows 10
// and 20 count as well, while one column to the left they do not: {10, 28} and {20, 75} do
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Regions, SelectorHits,
    ::testing::Values(SelectorHitCase{22, 27, HitOutcome::Nothing}, SelectorHitCase{22, 28, HitOutcome::Ok},
                      SelectorHitCase{22, 43, HitOutcome::Ok}, SelectorHitCase{22, 44, HitOutcome::Cancel},
                      SelectorHitCase{22, 61, HitOutcome::Cancel}, SelectorHitCase{22, 62, HitOutcome::Help},
                      SelectorHitCase{22, 76, HitOutcome::Help}, SelectorHitCase{11, 5, HitOutcome::Nothing},
                      SelectorHitCase{11, 6, HitOutcome::Disks}, SelectorHitCase{19, 11, HitOutcome::Disks},
                      SelectorHitCase{11, 12, HitOutcome::Nothing}, SelectorHitCase{11, 15, HitOutcome::Directories},
                      SelectorHitCase{19, 29, HitOutcome::Directories},
                      SelectorHitCase{10, 29, HitOutcome::Directories},
                      SelectorHitCase{20, 29, HitOutcome::Directories}, SelectorHitCase{10, 28, HitOutcome::Nothing},
                      SelectorHitCase{11, 30, HitOutcome::Nothing}, SelectorHitCase{11, 33, HitOutcome::Files},
                      SelectorHitCase{19, 76, HitOutcome::Files}, SelectorHitCase{20, 76, HitOutcome::Files},
                      SelectorHitCase{10, 76, HitOutcome::Files}, SelectorHitCase{20, 75, HitOutcome::Nothing},
                      SelectorHitCase{8, 40, HitOutcome::Nothing}));

}  // namespace
