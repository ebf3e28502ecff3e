#include "dialogs/file_selector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/help_topics.h"

namespace {

using screens_test::DialogTest;
using screens_test::Snapshot;

const SelectorColours kColours{7, 1, 1, 7, 7, 1, 14, 4, 14, 3};
constexpr int kActiveFg = 14;
constexpr int kActiveBg = 4;

// The focus a screen shows: the highlighted label, or the focused button.
int FocusSeen(const Snapshot& shot) {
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
        pc.AddDirectory("C:\\KELVARIN\\TOOLS");
        pc.AddFile("C:\\KELVARIN\\TOOLS\\VIEW.EXE", "MZ", platform::kAttrReadOnly, sim::PackDate(1992, 5, 5),
                   sim::PackTime(9, 5, 0));
        pc.AddFile("C:\\KELVARIN\\TOOLS\\EDIT.COM", "MZMZ", platform::kAttrArchive, sim::PackDate(2026, 3, 12),
                   sim::PackTime(17, 30, 0));
        pc.AddFile("C:\\KELVARIN\\README.TXT", "hello");
        std::strcpy(name, "C:\\OLD.EXE");
    }
    int Select(const char* pattern = "*.*") {
        return Run([&] { return FileSelector(name, pattern, kColours, " Set the file name "); });
    }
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
            text.erase(text.find_last_not_of(' ') + 1);
            if (!text.empty()) rows.push_back(text);
        }
        return rows;
    }

    char name[kSelectorNameMax + 1];
};

TEST_F(Selector, OpensOnTheCurrentDirectoryWithDisksFocusedWithoutAMouse) {
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    EXPECT_STREQ(name, "C:\\OLD.EXE");
    const Snapshot& shot = Shot(0);
    EXPECT_EQ(FocusSeen(shot), 1);
    EXPECT_EQ(shot.Text(4, 6, 19), " Set the file name ");
    EXPECT_EQ(shot.Text(6, 20, 5), "*.*  ");
    EXPECT_EQ(shot.Text(8, 5, 12), "C:\\KELVARIN ");
    EXPECT_EQ(ListRows(shot, 6, 5), std::vector<std::string>{"  C"});
    EXPECT_EQ(ListRows(shot, 15, 14), (std::vector<std::string>{" ..", " TOOLS"}));
    EXPECT_EQ(ListRows(shot, 33, 43),
              (std::vector<std::string>{" kel_main.exe         2 15.03.93 12:00  A",
                                        " kelvarin.exe         2 15.03.93 12:00  A",
                                        " readme.txt           5 15.03.93 12:00  A"}));
    EXPECT_EQ(pc.BlocksHeld(), 0);
    EXPECT_EQ(pc.CriticalHandler(), nullptr);   // the vector found is put back
}

TEST_F(Selector, OpensOnTheSearchFieldWithAMouse) {
    UseMouse();
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    EXPECT_EQ(FocusSeen(Shot(0)), 0);
}

TEST_F(Selector, WalkIntoADirectoryAndChooseAFile) {
    // Disks, Tab to Directories, Down to TOOLS, Enter; then Tab to Files, End, Enter.
    Keys({sim::kKeyTab, sim::kKeyDown, sim::kKeyEnter, sim::kKeyTab, sim::kKeyEnd, sim::kKeyEnter});
    EXPECT_EQ(Select(), 2);   // read-only
    EXPECT_STREQ(name, "C:\\KELVARIN\\TOOLS\\VIEW.EXE");
    EXPECT_EQ(pc.CurrentDirectory('C'), "C:\\KELVARIN");
    const Snapshot& inTools = Shot(3);
    EXPECT_EQ(inTools.Text(8, 5, 18), "C:\\KELVARIN\\TOOLS ");
    EXPECT_EQ(ListRows(inTools, 15, 14), std::vector<std::string>{" .."});
    // The year column: 2026 shows as 26.
    EXPECT_EQ(ListRows(inTools, 33, 43),
              (std::vector<std::string>{" edit.com             4 12.03.26 17:30  A", " view.exe             2 05.05.92 09:05 R"}));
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
    EXPECT_EQ(keyboard.shots.back().Cell(22, 64).bg, kColours.hideBg);   // Help is not shown
    EXPECT_EQ(keyboard.shots.back().Cell(22, 64).fg, kColours.hideBg);

    CurrentHelpTopic = TopicOf(Topic::SetNameAndOption);
    keyboard.shots.clear();
    Keys({sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    EXPECT_EQ(FocusTrail(), (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
}

TEST_F(Selector, TypedPatternChangesTheFileListOnly) {
    Keys({sim::kKeyLeft});
    Type("*.TXT\r");
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Select(), -2);
    const Snapshot& shot = keyboard.shots.back();
    EXPECT_EQ(ListRows(shot, 15, 14), (std::vector<std::string>{" ..", " TOOLS"}));
    EXPECT_EQ(ListRows(shot, 33, 43), (std::vector<std::string>{" readme.txt           5 15.03.93 12:00  A"}));
    EXPECT_EQ(shot.Text(6, 20, 5), "*.TXT");
}

TEST_F(Selector, TypedNameOrDirectory) {
    Keys({sim::kKeyLeft});
    Type("NOTHING.EXE\r");   // matches nothing: the lists are read again, no message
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
    EXPECT_EQ(DriveSystem().CurrentDrive(), 2);
    EXPECT_EQ(pc.CurrentDirectory('C'), "C:\\KELVARIN");
}

TEST_F(Selector, NotReadyDriveLeavesTheListsEmptyAndTheFocusOnDisks) {
    pc.SetFloppyCount(2);
    pc.SetMediaPresent('A', false);
    pc.SetVerifyStatuses(0, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    pc.SetCurrentDirectory("A:\\");
    // Expanding the typed drive A: and, on closing, changing back to its directory each ask
    // Retry, Abort or Fail: Fail, Esc in the selector, Fail.
    Keys({0x2166, sim::kKeyEsc, 0x2166});
    EXPECT_EQ(Select(), -2);
    EXPECT_EQ(pc.CriticalErrorsRaised(), 2);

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
    ClickAt(12, 40);   // the second file: kelvarin.exe
    ClickAt(22, 30);
    EXPECT_EQ(Select(), 0);
    EXPECT_STREQ(name, "C:\\KELVARIN\\KELVARIN.EXE");

    std::strcpy(name, "C:\\OLD.EXE");
    ClickAt(22, 50);
    EXPECT_EQ(Select(), -2);
    EXPECT_STREQ(name, "C:\\OLD.EXE");
}

TEST_F(Selector, OutOfMemoryForAListing) {
    for (int i = 0; i < 300; ++i) pc.AddFile("C:\\KELVARIN\\F" + std::to_string(i) + ".TXT", "");
    pc.SetFreeParagraphs(400);
    EXPECT_EQ(Select(), -1);
    EXPECT_STREQ(name, "C:\\OLD.EXE");
    EXPECT_EQ(pc.BlocksHeld(), 0);
    EXPECT_EQ(pc.CurrentDirectory('C'), "C:\\KELVARIN");
}

}  // namespace
