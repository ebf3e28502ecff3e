#include <cstdio>
#include <cstring>
#include <string>

#include "tests/tui/toolkit_fixture.h"
#include "tui/lists.h"
#include "tui/toolkit_state.h"

namespace {

using Lists = ToolkitTest;

// Rows "Row 0" .. "Row n", and a few rows with other first letters for the search.
void NumberedRow(char* destination, int index) { std::snprintf(destination, kRowTextSize, "Row %d", index); }

const char* const kFiles[] = {"  ^DIR^ ..", "alpha.txt", "  beta.txt", "README", "rules.doc", "zeta"};
void FileRow(char* destination, int index) { std::strcpy(destination, kFiles[index]); }

struct Position {
    uint16_t selected, top;
    bool operator==(const Position&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Position& p) {
    return out << "(" << p.selected << ", " << p.top << ")";
}

// A list of 30 rows in rows 7-18 (12 lines, page 11), columns 10-40, with a scroll bar.
class ThirtyRows : public ToolkitTest {
protected:
    int Run(int flags = ScrollBar) {
        return RunList(list, NumberedRow, ListColours{7, 1, 15, 4, 0, 14, 5}, Rect{7, 10, 18, 40}, flags);
    }
    Position After(uint16_t key) {
        pc.PushKeys({key, 0x011B});
        EXPECT_EQ(Run(), result::kCancel);
        return {list.selected, list.top};
    }
    int ThumbLine() {
        for (int row = 8; row <= 17; ++row)
            if (Fg(row, 41) == 14) return row - 7;
        return 0;
    }
    ListRecord list{nullptr, 29, 0, 0};
};

TEST_F(ThirtyRows, PagesAndEnds) {
    EXPECT_EQ(After(0x4F00), (Position{29, 18}));
    list.selected = list.top = 0;
    EXPECT_EQ(After(0x5100), (Position{11, 0}));
    EXPECT_EQ(After(0x51E0), (Position{22, 11}));
    EXPECT_EQ(After(0x5100), (Position{29, 18}));
    EXPECT_EQ(After(0x4900), (Position{18, 7}));
    EXPECT_EQ(After(0x49E0), (Position{7, 0}));
    EXPECT_EQ(After(0x4900), (Position{0, 0}));
    EXPECT_EQ(After(0x4800), (Position{0, 0}));
    list.selected = 11;
    EXPECT_EQ(After(0x5000), (Position{12, 1}));
    EXPECT_EQ(After(0x4700), (Position{0, 0}));
}

TEST_F(ThirtyRows, RowsThumbAndColours) {
    struct Case {
        uint16_t selected, top;
        int thumb;
    } cases[] = {{0, 0, 1}, {29, 18, 10}, {15, 8, 6}};
    for (const Case& c : cases) {
        list.selected = c.selected;
        list.top = c.top;
        pc.PushKey(0x011B);
        Run();
        EXPECT_EQ(ThumbLine(), c.thumb) << c.selected;
    }
    // The last case: rows 8.. from the top line, the selected row in the selected colours.
    EXPECT_EQ(Cells(7, 10, 32), " Row 8" + Blanks(24) + " ↑");
    EXPECT_EQ(Cells(14, 10, 31), " Row 15" + Blanks(24));
    EXPECT_EQ(Bg(14, 10), 4);
    EXPECT_EQ(Fg(14, 11), 15);
    EXPECT_EQ(Bg(13, 10), 1);
    EXPECT_EQ(Cells(18, 41, 1), "↓");
    EXPECT_EQ(Cells(10, 41, 1), "▒");
}

TEST_F(ThirtyRows, ClicksOnTheBarAndTheRows) {
    ShowPointer();  // the bar answers only while there is a pointer
    struct Case {
        int row, column;
        Position before, after;
    } cases[] = {
        {8, 41, {15, 8}, {0, 0}},                              // the track's first cell
        {17, 41, {0, 0}, {29, 18}},                            // its last cell
        {12, 41, {0, 0}, {13, 8}},                             // the first line half a page above the row it picks
        {7, 41, {5, 5}, {4, 4}},                               // the arrows act as Up and Down
        {18, 41, {5, 5}, {6, 5}},   {10, 20, {5, 2}, {5, 2}},  // a single click on a row selects it, is Esc'd after
    };
    for (const Case& c : cases) {
        list.selected = c.before.selected;
        list.top = c.before.top;
        pc.Click(c.row, c.column, pc.Ticks() + 1);
        pc.PushKeyAt(pc.Ticks() + 5, 0x011B);
        EXPECT_EQ(Run(), result::kCancel);
        if (c.column == 41)
            EXPECT_EQ((Position{list.selected, list.top}), c.after) << c.row;
        else
            EXPECT_EQ((Position{list.selected, list.top}), (Position{5, 2}));
    }
    // A double click on a row chooses it when the list says so.
    pc.Click(9, 20, pc.Ticks() + 1);
    pc.Click(9, 20, pc.Ticks() + 3);
    EXPECT_EQ(Run(ScrollBar | DoubleClickChooses), 4);
    // Outside the list: ignored, or a way out.
    pc.Click(3, 3, pc.Ticks() + 1);
    EXPECT_EQ(Run(ScrollBar | OutsideClickExits), result::kOutside);
    EXPECT_EQ(list.selected, 4);
}

TEST_F(ThirtyRows, AClickPendingOnEntrySelectsTheRowUnderIt) {
    pc.Click(10, 20, pc.Ticks() + 1);
    pc.AdvanceTicks(2);
    ASSERT_EQ(toolkit::state.mouseState.clickKind, 1);
    pc.PushKey(0x1C0D);
    EXPECT_EQ(Run(ResetPosition), 3);
    EXPECT_EQ(toolkit::state.mouseState.clickKind, 0);
}

TEST_F(ThirtyRows, AWheelStepIsAClickOnTheArrowOfTheListUnderThePointer) {
    ShowPointer();
    struct Case {
        int steps, row, column;
        Position before, after;
    } cases[] = {
        {1, 10, 20, {5, 2}, {6, 2}},    // over the rows: the down arrow
        {-1, 12, 41, {5, 5}, {4, 4}},   // over the bar: the up arrow
        {3, 18, 10, {11, 0}, {14, 3}},  // one arrow click a step
        {1, 3, 3, {5, 2}, {5, 2}},      // beside the list: nothing
        {-1, 19, 41, {5, 2}, {5, 2}},
    };
    for (const Case& c : cases) {
        list.selected = c.before.selected;
        list.top = c.before.top;
        pc.MouseWheel(c.row, c.column, c.steps, pc.Ticks() + 1);
        pc.PushKeyAt(pc.Ticks() + 5, 0x011B);
        EXPECT_EQ(Run(ScrollBar | OutsideClickExits), result::kCancel) << c.row << "," << c.column;
        EXPECT_EQ((Position{list.selected, list.top}), c.after) << c.row << "," << c.column;
        EXPECT_EQ(toolkit::state.mouseState.clickKind, 0);
    }

    // Over a list beside it, drawn with its bar: a click on that list's arrow, which a click
    // outside hands on to the dialog.
    ListRecord other{nullptr, 40, 0, 0};
    DrawList(Rect{7, 50, 18, 60}, 0, 0, 41, NumberedRow, ListColours{7, 1, 7, 1, 7, 14, 5}, ScrollBar);
    pc.MouseWheel(12, 55, 1, pc.Ticks() + 1);
    list.selected = list.top = 0;
    EXPECT_EQ(Run(ScrollBar | OutsideClickExits), result::kOutside);
    EXPECT_EQ(toolkit::state.mouseState.row, 18);
    EXPECT_EQ(toolkit::state.mouseState.column, 61);
    EXPECT_EQ((Position{list.selected, list.top}), (Position{0, 0}));
    toolkit::state.mouseState.clickKind = 1;  // as the dialog hands it on
    pc.PushKeyAt(pc.Ticks() + 5, 0x011B);
    EXPECT_EQ(RunList(other, NumberedRow, ListColours{7, 1, 15, 4, 0, 14, 5}, Rect{7, 50, 18, 60},
                      ScrollBar | OutsideClickExits),
              result::kCancel);
    EXPECT_EQ(other.selected, 1);
    // A list that has not the run: the step does nothing; nor once the other list is gone.
    pc.MouseWheel(12, 55, 1, pc.Ticks() + 1);
    pc.PushKeyAt(pc.Ticks() + 5, 0x011B);
    EXPECT_EQ(Run(ScrollBar), result::kCancel);
    WriteText(7, 50, 7, 0, "            ");
    pc.MouseWheel(12, 55, 1, pc.Ticks() + 1);
    pc.PushKeyAt(pc.Ticks() + 5, 0x011B);
    EXPECT_EQ(Run(ScrollBar | OutsideClickExits), result::kCancel);
}

// Where a button, a field or a menu has the focus, a step over a shown list is a click on its
// arrow (the dialog's hit test hands it to that list); anywhere else it is dropped.
TEST_F(ThirtyRows, AWheelStepWhereNoListRunsIsAClickOnTheArrowOfTheListUnderIt) {
    DrawList(Rect{7, 10, 18, 40}, 0, 0, 30, NumberedRow, ListColours{7, 1, 7, 1, 7, 14, 5}, ScrollBar);
    ShowPointer();
    struct Case {
        int steps, row, column;
        EventCode event;  // 'x': dropped, the key after it comes
    } cases[] = {
        {1, 10, 20, EventClick + 18 * 256 + 41},  // over the rows: the down arrow
        {-1, 12, 41, EventClick + 7 * 256 + 41},  // over the bar: the up arrow
        {1, 3, 3, 'x'},                           // beside the list
        {1, 19, 20, 'x'},
    };
    for (const Case& c : cases) {
        pc.MouseWheel(c.row, c.column, c.steps, pc.Ticks() + 1);
        pc.PushKeyAt(pc.Ticks() + 5, 0x2D78);
        EXPECT_EQ(ReadEvent(NoRepeat), c.event) << c.row << "," << c.column;
        if (c.event != 'x') {
            EXPECT_EQ(toolkit::state.mouseState.row, ClickRow(c.event));
            EXPECT_EQ(toolkit::state.mouseState.column, 41);
            EXPECT_EQ(ReadEvent(NoRepeat), 'x');
        }
        EXPECT_EQ(toolkit::state.mouseState.wheel, 0);
    }

    // Three steps are three clicks; the list then running takes them as its own.
    pc.MouseWheel(10, 20, 3, pc.Ticks() + 1);
    EXPECT_EQ(ReadEvent(NoRepeat), EventClick + 18 * 256 + 41);
    toolkit::state.mouseState.clickKind = 1;  // as the dialog hands it on
    pc.PushKeyAt(pc.Ticks() + 5, 0x011B);
    EXPECT_EQ(Run(), result::kCancel);
    EXPECT_EQ(list.selected, 3);

    // Without a pointer to aim with, and once the list's window is gone, nothing.
    HidePointer();
    pc.MouseWheel(10, 20, 1, pc.Ticks() + 1);
    pc.PushKeyAt(pc.Ticks() + 5, 0x2D78);
    EXPECT_EQ(ReadEvent(NoRepeat), 'x');
    ShowPointer();
    WriteText(7, 41, 7, 0, " ");
    pc.MouseWheel(10, 20, 1, pc.Ticks() + 1);
    pc.PushKeyAt(pc.Ticks() + 5, 0x2D78);
    EXPECT_EQ(ReadEvent(NoRepeat), 'x');
}

TEST_F(Lists, AShortListInATallWindow) {
    ListRecord list{nullptr, 4, 0, 0};
    pc.PushKeys({0x5000, 0x5000, 0x5000, 0x5000, 0x5000, 0x5000, 0x011B});
    EXPECT_EQ(RunList(list, NumberedRow, ListColours{7, 1, 15, 4, 0, 14, 5}, Rect{5, 10, 14, 40}, 0), result::kCancel);
    EXPECT_EQ(list.selected, 4);
    for (int row = 10; row <= 14; ++row) EXPECT_EQ(Cells(row, 10, 31), Blanks(31)) << row;
    list.selected = 0;
    pc.PushKeys({0x5100, 0x011B});
    RunList(list, NumberedRow, ListColours{7, 1, 15, 4, 0, 14, 5}, Rect{5, 10, 14, 40}, 0);
    EXPECT_EQ((Position{list.selected, list.top}), (Position{4, 0}));

    // A click on an empty line below the last row selects the last row.
    list.selected = 0;
    pc.Click(12, 15, pc.Ticks() + 1);
    pc.PushKeyAt(pc.Ticks() + 5, 0x1C0D);
    EXPECT_EQ(RunList(list, NumberedRow, ListColours{7, 1, 15, 4, 0, 14, 5}, Rect{5, 10, 14, 40}, 0), 4);
}

TEST_F(Lists, DisplayOnlyDrawsOnceWithoutInput) {
    ListRecord list{nullptr, 4, 2, 0};
    EXPECT_EQ(RunList(list, NumberedRow, ListColours{7, 1, 15, 4, 0, 14, 5}, Rect{5, 10, 9, 40}, DisplayOnly),
              result::kCancel);
    EXPECT_EQ(Cells(7, 10, 8), " Row 2  ");
    EXPECT_EQ(Bg(7, 10), 4);
}

TEST_F(Lists, LeftRightTabAndEscLeaveWithTheirCodes) {
    ListRecord list{nullptr, 29, 7, 3};
    struct Case {
        uint16_t key;
        int result;
    } cases[] = {{0x4B00, result::kLeft},
                 {0x4DE0, result::kRight},
                 {0x0F09, result::kNextField},
                 {0x0F00, result::kPreviousField},  // Shift+Tab
                 {0x011B, result::kCancel}};
    for (const Case& c : cases) {
        pc.PushKey(c.key);
        EXPECT_EQ(RunList(list, NumberedRow, ListColours{7, 1, 15, 4, 0, 14, 5}, Rect{7, 10, 18, 40}, 0), c.result);
        EXPECT_EQ((Position{list.selected, list.top}), (Position{7, 3}));
    }
}

TEST_F(Lists, FirstLetterSearch) {
    ListRecord list{nullptr, 5, 0, 0};
    // r finds README (after the blanks of no row), again r finds the same row; b finds the
    // row that starts with blanks; d is found nowhere: the caret comes first in that row.
    struct Case {
        uint16_t key;
        uint16_t selected;
    } cases[] = {{0x1372, 3}, {0x1372, 3}, {0x3062, 2}, {0x2064, 2}, {0x1E41, 1}};
    for (const Case& c : cases) {
        pc.PushKeys({c.key, 0x1C0D});
        EXPECT_EQ(RunList(list, FileRow, ListColours{7, 1, 15, 4, 0, 14, 5}, Rect{10, 10, 12, 40}, FirstLetterSearch),
                  c.selected)
            << std::hex << c.key;
    }
    // Near the end the found row lands on the last page.
    EXPECT_EQ(ListSearch('z', list, 3, FileRow), 0);
    EXPECT_EQ((Position{list.selected, list.top}), (Position{5, 3}));
    EXPECT_EQ(ListSearch('q', list, 3, FileRow), 1);
    EXPECT_EQ(list.selected, 5);
}

TEST_F(Lists, TheHelpStyleBarShowsTheTopLine) {
    // With ScrollByPosition the thumb shows the top line among the 25 possible ones.
    DrawList(Rect{8, 16, 21, 64}, 24, 24, 38, NumberedRow, ListColours{0, 3, 0, 3, 14, 14, 13},
             ScrollByPosition | ScrollBar | PageArrows);
    EXPECT_EQ(Fg(20, 65), 14);
    EXPECT_EQ(Cells(7, 65, 1), "▲");
    EXPECT_EQ(Cells(22, 65, 1), "▼");
    EXPECT_EQ(Cells(8, 16, 49), " Row 24" + Blanks(42));
    DrawList(Rect{8, 16, 21, 64}, 0, 0, 10, NumberedRow, ListColours{0, 3, 0, 3, 14, 14, 13},
             ScrollByPosition | ScrollBar);
    for (int row = 9; row <= 20; ++row) EXPECT_EQ(Fg(row, 65), 0) << row;  // fits: no thumb
}

}  // namespace
