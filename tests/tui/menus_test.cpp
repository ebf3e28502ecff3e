#include <vector>

#include "tests/tui/toolkit_fixture.h"
#include "tui/menus.h"

namespace {

using Menus = ToolkitTest;

const MenuItem kMainMenu[] = {
    {Choice, 1, 1, {'S', 's'}, " ^S^earch "},  {Choice, 1, 9, {'A', 'a'}, " ^A^ppointments "},
    {Choice, 1, 23, {'M', 'm'}, " ^M^ake "},   {Choice, 1, 29, {'V', 'v'}, " ^V^iewer "},
    {Choice, 1, 37, {'E', 'e'}, " ^E^ditor "}, {Choice, 1, 45, {'C', 'c'}, " ^C^olors "},
    {Choice, 1, 63, {'Q', 'q'}, " ^Q^uit "},   {Choice, 1, 69, {'H', 'h'}, "  ^F1^ - ^H^elp "},
};
constexpr int kMainCount = 8;

int RunMainMenu(int initial) {
    return RunMenu(kMainMenu, kMainCount, MenuColours{7, 8, 8, 15, 4, 14}, Rect{1, 1, 25, 80}, initial);
}

// The colour grid: foregrounds in column 61, backgrounds in column 68; row 12 has only a
// foreground.
std::vector<MenuItem> ColourGrid() {
    std::vector<MenuItem> items;
    for (int row : {6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19}) {
        items.push_back({Choice, static_cast<uint8_t>(row), 61, {}, " <Fgd> "});
        if (row != 12) items.push_back({Choice, static_cast<uint8_t>(row), 68, {}, " <Bgd> "});
    }
    return items;
}

int IndexAt(const std::vector<MenuItem>& items, int row, int column) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].row == row && items[i].column == column) return static_cast<int>(i);
    return -1;
}

TEST_F(Menus, TheMenuBarMovesAlongOneRowAndWraps) {
    struct Case {
        int initial;
        uint16_t key;
        int chosen;
    } cases[] = {
        {7, 0x4DE0, 0},                  // Right from the last wraps to the first
        {0, 0x4B00, 7},                  // Left from the first wraps to the last
        {3, 0x48E0, 3},                  // Up and Down find no other row
        {3, 0x5000, 3}, {3, 0x4700, 0},  // Home / End
        {3, 0x4F00, 7}, {3, 0x4900, 0},  // PgUp / PgDn
        {3, 0x5100, 7}, {9, 0x1C0D, 0},  // an initial index beyond the items starts at the first
    };
    for (const Case& c : cases) {
        pc.PushKeys({c.key, 0x1C0D});
        EXPECT_EQ(RunMainMenu(c.initial), c.chosen) << c.initial << " " << std::hex << c.key;
    }
}

TEST_F(Menus, AHotKeyChoosesAtOnceAndShowsTheChoiceAsCurrent) {
    SetBlinking(0);                          // as on the main screen: bright backgrounds
    for (uint16_t key : {0x1F73, 0x1F53}) {  // s, S
        pc.PushKey(key);
        EXPECT_EQ(RunMainMenu(4), 0);
        EXPECT_EQ(Cells(1, 1, 8), " Search ");
        EXPECT_EQ(Fg(1, 1), 15);
        EXPECT_EQ(Bg(1, 1), 4);
        EXPECT_EQ(Fg(1, 2), 14);  // the hot letter
        EXPECT_EQ(Bg(1, 37), 8);  // Editor no longer current
    }
    pc.PushKeys({0x2D78, 0x011B});  // x matches nothing: a beep
    EXPECT_EQ(RunMainMenu(0), result::kCancel);
    EXPECT_EQ(pc.BeepCount(), 1);
    pc.PushKeys({0x3F00, 0x011B});  // F5 means nothing either
    EXPECT_EQ(RunMainMenu(0), result::kCancel);
    EXPECT_EQ(pc.BeepCount(), 2);
}

TEST_F(Menus, ClicksHitTheWholeVisibleTextAndLeaveOutsideTheArea) {
    // Quit covers columns 63-68; its closing blank is column 68.
    pc.Click(1, 68, 1001);
    EXPECT_EQ(RunMenu(kMainMenu, kMainCount, MenuColours{7, 8, 8, 15, 4, 14}, Rect{1, 1, 25, 80}, 0), 6);
    pc.Click(1, 55, 1010);  // between Colors and Quit: nothing
    pc.PushKeyAt(1020, 0x1C0D);
    EXPECT_EQ(RunMenu(kMainMenu, kMainCount, MenuColours{7, 8, 8, 15, 4, 14}, Rect{1, 1, 25, 80}, 2), 2);
    // Only row 1 as click area: a click elsewhere leaves the menu, and so does Tab.
    pc.Click(5, 5, 1030);
    EXPECT_EQ(RunMenu(kMainMenu, kMainCount, MenuColours{7, 8, 8, 15, 4, 14}, Rect{1, 1, 1, 80}, 0), result::kOutside);
    pc.PushKey(0x0F09);
    EXPECT_EQ(RunMenu(kMainMenu, kMainCount, MenuColours{7, 8, 8, 15, 4, 14}, Rect{1, 1, 1, 80}, 0),
              result::kNextField);
    pc.PushKey(0x0F00);  // Shift+Tab
    EXPECT_EQ(RunMenu(kMainMenu, kMainCount, MenuColours{7, 8, 8, 15, 4, 14}, Rect{1, 1, 1, 80}, 0),
              result::kPreviousField);
}

TEST_F(Menus, UpAndDownInTheColourGridFollowTheColumn) {
    std::vector<MenuItem> grid = ColourGrid();
    struct Case {
        int fromRow, fromColumn;
        uint16_t key;
        int toRow, toColumn;
    } cases[] = {
        {6, 61, 0x5000, 7, 61},   {14, 68, 0x4800, 11, 68},  // row 12 holds only a column-61 item
        {14, 61, 0x4800, 12, 61}, {12, 61, 0x5000, 14, 61},
        {6, 61, 0x4800, 19, 61},  // from the first row up wraps to the lowest in the column
        {6, 68, 0x4800, 19, 68},  {19, 68, 0x5000, 6, 68},
        {11, 68, 0x5000, 14, 68}, {9, 68, 0x4B00, 9, 61},  // Left and Right go through the array
        {12, 61, 0x4D00, 14, 61},
    };
    for (const Case& c : cases) {
        pc.PushKeys({c.key, 0x1C0D});
        int chosen = RunMenu(grid.data(), static_cast<int>(grid.size()), MenuColours{7, 1, 8, 14, 4, 14},
                             Rect{6, 61, 19, 74}, IndexAt(grid, c.fromRow, c.fromColumn));
        EXPECT_EQ(chosen, IndexAt(grid, c.toRow, c.toColumn)) << c.fromRow << "," << c.fromColumn;
    }
}

TEST_F(Menus, UpAndDownTakeTheNearestInTheArrayAndWrapOnlyWhenNothingWasFound) {
    const MenuItem items[] = {
        {Choice, 1, 30, {}, " a "}, {Choice, 2, 5, {}, " b "},  {Choice, 2, 15, {}, " c "},
        {Choice, 3, 10, {}, " d "}, {Choice, 4, 60, {}, " e "}, {Choice, 5, 30, {}, " f "},
    };
    struct Case {
        int from;
        uint16_t key;
        int to;
    } cases[] = {
        {3, 0x4800, 2},  // Up: two at five columns, the one nearer in the array wins
        {0, 0x5000, 5},  // Down: the same column four rows away beats the nearer rows
        {1, 0x4800, 0},  // Up finds row 1 before the array's start: no wrap to a nearer column
        {0, 0x4800, 5},  // Up from the first item wraps and finds the same column
        {5, 0x50E0, 0},  // Down from the last wraps
    };
    for (const Case& c : cases) {
        pc.PushKeys({c.key, 0x1C0D});
        EXPECT_EQ(RunMenu(items, 6, MenuColours{7, 1, 8, 15, 4, 14}, Rect{1, 1, 25, 80}, c.from), c.to)
            << c.from << " " << std::hex << c.key;
    }
}

TEST_F(Menus, LabelsAndButtonsInAButtonMenu) {
    MenuItem items[] = {
        {Label, 5, 1, {'L', 'l'}, " ^L^abel "}, {Choice, 5, 10, {'O', 'o'}, " ^O^k "},
        {Choice, 5, 20, {'N', 'n'}, " ^N^o "},  {Button16, 6, 10, {'X', 'x'}, " e^X^tra "},
        {CancelButton, 6, 20, {}, " cancel "},
    };
    pc.PushKey(0x2D78);  // x: the button's index -4
    EXPECT_EQ(RunButtonMenu(items, 5, MenuColours{7, 1, 8, 15, 0, 14}, 0), -4);
    EXPECT_EQ(Fg(5, 3), 8);         // a label never shows its hot letter
    pc.PushKeys({0x266C, 0x1C0D});  // l: labels ignore hot keys (a beep); Enter: Ok
    EXPECT_EQ(RunButtonMenu(items, 5, MenuColours{7, 1, 8, 15, 0, 14}, 0), 1);
    EXPECT_EQ(pc.BeepCount(), 1);
    // Tab visits the focus groups by kind: Cancel (4), Button16, then the choices again.
    pc.PushKeys({0x0F09, 0x1C0D});
    EXPECT_EQ(RunButtonMenu(items, 5, MenuColours{7, 1, 8, 15, 0, 14}, 0), result::kCancel);
    pc.PushKeys({0x0F09, 0x0F09, 0x1C0D});
    EXPECT_EQ(RunButtonMenu(items, 5, MenuColours{7, 1, 8, 15, 0, 14}, 0), -4);
    pc.PushKeys({0x0F09, 0x0F09, 0x0F09, 0x4D00, 0x1C0D});  // back on the choices; Right moves
    EXPECT_EQ(RunButtonMenu(items, 5, MenuColours{7, 1, 8, 15, 0, 14}, 0), 2);
    // Shift+Tab goes the same way back: Button16, Cancel, the choices.
    struct Back {
        std::vector<uint16_t> keys;
        int result;
    } backs[] = {
        {{0x0F00, 0x1C0D}, -4},
        {{0x0F00, 0x0F00, 0x1C0D}, result::kCancel},
        {{0x0F00, 0x0F00, 0x0F00, 0x4D00, 0x1C0D}, 2},
        {{0x0F09, 0x0F09, 0x0F00, 0x1C0D}, result::kCancel},  // Tab twice, back once
    };
    for (const Back& back : backs) {
        for (uint16_t key : back.keys) pc.PushKey(key);
        EXPECT_EQ(RunButtonMenu(items, 5, MenuColours{7, 1, 8, 15, 0, 14}, 0), back.result) << back.keys.size();
    }
    // A click anywhere is no way out of a button menu.
    pc.Click(20, 20, 1001);
    pc.PushKeyAt(1010, 0x011B);
    EXPECT_EQ(RunButtonMenu(items, 5, MenuColours{7, 1, 8, 15, 0, 14}, 0), result::kCancel);
}

}  // namespace
