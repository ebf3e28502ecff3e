#include "dialogs/colour_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "settings/settings.h"

namespace {

using screens_test::DialogTest;
using screens_test::Snapshot;

class Colours : public DialogTest {
protected:
    int Open() { return Run([] { return ColourScreen(); }); }
    // Which of the grid entries or buttons shows yellow on red.
    int ButtonFocus(const Snapshot& shot) {
        const int columns[] = {21, 38, 52, 62};
        for (int i = 0; i < 4; ++i) {
            if (shot.Cell(21, columns[i]).bg == 4) return i + 1;
        }
        return 0;
    }
};

TEST_F(Colours, EnterSixteenTimesBringsTheColourBack) {
    Settings.colours.mainFieldFg = 7;
    std::vector<uint16_t> keys(16, sim::kKeyEnter);
    for (uint16_t key : keys) Keys({key});
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(Settings.colours.mainFieldFg, 7);
    // The sample follows each step: after the first Enter the shade is in colour 8.
    EXPECT_EQ(Shot(0).Cell(8, 7).fg, 7);
    EXPECT_EQ(Shot(1).Cell(8, 7).fg, 8);
    EXPECT_EQ(Shot(9).Cell(8, 7).fg, 0);   // 15 wraps to 0
    EXPECT_EQ(Shot(1).Cell(8, 7).character, 0xB0);
}

TEST_F(Colours, HotKeysOfPageZero) {
    Settings.colours.mainFieldFg = 3;
    Settings.colours.mainFieldBg = 2;
    Type("Mmmr");   // r is no hot key on this page
    Keys({sim::kKeyEsc});
    int beeps = pc.BeepCount();
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(Settings.colours.mainFieldBg, 3);
    EXPECT_EQ(Settings.colours.mainFieldFg, 5);
    EXPECT_EQ(pc.BeepCount() - beeps, 1);
    EXPECT_EQ(OnDisk().colours.mainFieldFg, 5);   // OK saves
}

TEST_F(Colours, OkRefreshesTheWorkingCopiesAndSaves) {
    Type("w");   // page 0: windowFg
    Keys({sim::kKeyTab, sim::kKeyEnter});   // Next window
    Type("W");   // page 1: messageWindowBg
    Keys({sim::kKeyEsc});
    uint8_t before = MessageBoxColours.windowBg;
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(Settings.colours.windowFg, 8);
    EXPECT_EQ(Settings.colours.messageWindowBg, 5);
    EXPECT_EQ(MessageBoxColours.windowBg, 5);
    EXPECT_NE(before, 5);
    EXPECT_EQ(OnDisk().colours.messageWindowBg, 5);
}

TEST_F(Colours, TabRingAndTheStaticGrid) {
    Keys({sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    std::vector<int> trail;
    for (const Snapshot& shot : keyboard.shots) trail.push_back(ButtonFocus(shot));
    EXPECT_EQ(trail, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    // With the focus on a button the grid is drawn without a current entry.
    EXPECT_EQ(Shot(1).Cell(6, 62).bg, 1);
    EXPECT_EQ(Shot(0).Cell(6, 62).bg, 4);
    EXPECT_EQ(Shot(0).Text(6, 43, 12), "Main field  ");
    EXPECT_EQ(Shot(0).Text(21, 19, 17), " < Next window > ");
}

TEST_F(Colours, NextWindowTwiceSavesTwiceAndKeepsTheEntry) {
    Keys({sim::kKeyDown, sim::kKeyDown, sim::kKeyEnter});   // the entry on row 9 chosen
    Keys({sim::kKeyTab, sim::kKeyEnter, sim::kKeyTab, sim::kKeyEnter});
    Keys({sim::kKeyEsc});
    int commits = pc.Commits();
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(pc.Commits() - commits, 3);   // two page switches and OK
    const Snapshot& pageOne = Shot(5);
    EXPECT_EQ(pageOne.Text(7, 43, 18), "help window Field ");
    const Snapshot& back = keyboard.shots.back();
    EXPECT_EQ(back.Text(6, 43, 12), "Main field  ");
    EXPECT_EQ(back.Cell(9, 62).bg, 4);   // the current entry is where it was
}

TEST_F(Colours, UndoReadsTheFileBack) {
    SaveSettings();
    uint8_t saved = Settings.colours.titleFg;
    Type("tt");
    Keys({sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyEnter});   // Undo
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(Settings.colours.titleFg, saved);
}

TEST_F(Colours, ClicksOnTheGridAndTheMenuBar) {
    UseMouse();
    MainMenuItem = CommandColors;
    Keys({sim::kKeyTab});
    ClickAt(7, 69);   // titleBg while a button has the focus: stepped at once
    ClickAt(1, 30);   // Viewer on the menu bar
    uint8_t titleBg = Settings.colours.titleBg;
    uint8_t before = MessageBoxColours.windowFg;
    Settings.colours.messageWindowFg = 1;
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(Settings.colours.titleBg, titleBg + 1);
    EXPECT_EQ(MainMenuItem, CommandViewer);
    EXPECT_EQ(MessageBoxColours.windowFg, before);   // not refreshed
    EXPECT_FALSE(pc.FileExists(screens_test::kSettingsFile));
}

TEST_F(Colours, StepsCountAsASignedByte) {
    struct Case {
        uint8_t from, to;
    };
    for (Case c : {Case{15, 0}, Case{16, 0}, Case{127, 0}, Case{128, 129}, Case{255, 0}, Case{0, 1}}) {
        Settings.colours.mainFieldFg = c.from;
        Keys({sim::kKeyEnter, sim::kKeyEsc});
        EXPECT_EQ(Open(), 1);
        EXPECT_EQ(Settings.colours.mainFieldFg, c.to) << int(c.from);
    }
}

}  // namespace
