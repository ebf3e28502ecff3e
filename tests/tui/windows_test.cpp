/*
 * Checks windows, saved areas, shadows and the opening animation against the simulated screen.
 * Most tests draw over known contents, compare single cells and attribute bytes, then restore the
 * save and compare again. Two tests put a CountingScreen between the toolkit and the simulated
 * video: one uses it to time the animation's drawings, the other to see which pointer guard is
 * open while cells are touched. Both must install the fixture's services again before that local
 * screen goes out of scope.
 */
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/tui/toolkit_fixture.h"
#include "tui/lists.h"
#include "tui/toolkit_state.h"
#include "tui/windows.h"

namespace {

using Windows = ToolkitTest;

// Fills the screen with a known pattern so that saved areas and shadows can be checked.
void FillScreen() {
    // The letter depends on row + column, so a restore that is off by one row or one column shows
    // up. Cells start as 7 on 1, attribute 0x17, which the tests below expect wherever nothing was
    // drawn.
    for (int row = 1; row <= 25; ++row) {
        std::string text;
        for (int column = 1; column <= 80; ++column) text += static_cast<char>('a' + (row + column) % 26);
        WriteText(row, 1, 7, 1, text.c_str());
    }
}

// Takes a string because a frame character is several bytes in UTF-8, which std::string(count,
// char) cannot repeat.
std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST_F(Windows, FramesAndTheAreaSavedUnderAShadowedWindow) {
    FillScreen();
    std::vector<std::string> before;
    for (int row = 1; row <= 25; ++row) before.push_back(Row(row));

    // The area has to be saved before the animation draws, or the restore would bring back parts
    // of the window itself.
    ScreenSave* save = OpenWindow(Rect{9, 21, 15, 60}, 15, 4, 0, NewSave,
                                  WindowFlags::SaveUnder | WindowFlags::Shadow | WindowFlags::Explode);
    ASSERT_NE(save, nullptr);
    // Rows 9-16 and columns 21-61: 8 x 41 cells.
    EXPECT_EQ(save->top, 9);
    EXPECT_EQ(save->left, 21);
    EXPECT_EQ(save->bottom, 16);
    EXPECT_EQ(save->right, 61);
    // 8 * 41 = 328 cells at two bytes each make 656; the remaining 5 bytes are not cell contents.
    EXPECT_EQ(SaveBytes(8, 41), 661);

    EXPECT_EQ(Cells(9, 21, 40), "┌" + Repeat("─", 38) + "┐");
    for (int row = 10; row <= 14; ++row) EXPECT_EQ(Cells(row, 21, 40), "│" + Blanks(38) + "│") << row;
    EXPECT_EQ(Cells(15, 21, 40), "└" + Repeat("─", 38) + "┘");
    EXPECT_EQ(Fg(12, 21), 15);
    EXPECT_EQ(Bg(12, 40), 4);

    // The shadow keeps the characters under it and paints them dark grey on black.
    EXPECT_EQ(Cells(16, 22, 40), before[15].substr(21, 40));
    for (int column = 22; column <= 61; ++column) EXPECT_EQ(Attribute(16, column), 0x08) << column;
    for (int row = 10; row <= 16; ++row) EXPECT_EQ(Attribute(row, 61), 0x08) << row;
    // The shadow is shifted one row down and one column right, so the cells beside the top right
    // corner and below the bottom left one keep their old attribute.
    EXPECT_EQ(Attribute(9, 61), 0x17);
    EXPECT_EQ(Attribute(16, 21), 0x17);

    RestoreArea(save, FreeAfterRestore);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), before[row - 1]) << row;
    // The row comparison covers characters only; this looks at the attribute of a cell that was in
    // shadow.
    EXPECT_EQ(Attribute(16, 61), 0x17);
    EXPECT_EQ(pc.HeapBlocksHeld(), 0);
}

TEST_F(Windows, DividersLieTheirCountPlusOneAboveTheBottomFrame) {
    OpenWindow(Rect{9, 21, 17, 60}, 15, 4, 1, nullptr, WindowFlags::None);
    EXPECT_EQ(Cells(15, 21, 40), "├" + Repeat("─", 38) + "┤");
    EXPECT_EQ(Cells(16, 21, 1), "│");

    // With 14 rows below it the divider lies in row 22 - 14 - 1 = 7. It stays a single line in a
    // double frame, joined by mixed corner pieces.
    OpenWindow(Rect{4, 15, 22, 65}, 0, 3, 14, nullptr, WindowFlags::DoubleFrame);
    EXPECT_EQ(Cells(4, 15, 51), "╔" + Repeat("═", 49) + "╗");
    EXPECT_EQ(Cells(7, 15, 51), "╟" + Repeat("─", 49) + "╢");
    EXPECT_EQ(Cells(8, 15, 51), "║" + Blanks(49) + "║");
    EXPECT_EQ(Cells(22, 15, 51), "╚" + Repeat("═", 49) + "╝");
}

TEST_F(Windows, TooSmallOrUnsavableWindowsDrawNothing) {
    FillScreen();
    std::string row5 = Row(5), row6 = Row(6);
    // Two rows would be all frame with no interior, so the window is refused before anything is
    // drawn.
    EXPECT_EQ(OpenWindow(Rect{5, 10, 6, 40}, 15, 4, 0, NewSave, WindowFlags::SaveUnder), nullptr);
    EXPECT_EQ(Row(5), row5);
    EXPECT_EQ(Row(6), row6);

    EXPECT_EQ(SaveArea(10, 10, 9, 20, NewSave), nullptr);
    RestoreArea(nullptr, FreeAfterRestore);  // restoring nothing is harmless

    // With no memory left the save fails. The window must then stay undrawn, since the caller
    // would have nothing to restore the screen from.
    pc.SetFreeParagraphs(0);
    EXPECT_EQ(OpenWindow(Rect{5, 10, 12, 40}, 15, 4, 0, NewSave, WindowFlags::SaveUnder | WindowFlags::Shadow),
              nullptr);
    EXPECT_EQ(Row(5), row5);
}

TEST_F(Windows, ShadowAndSaveStopAtTheScreenEdge) {
    FillScreen();
    std::vector<std::string> before;
    for (int row = 1; row <= 25; ++row) before.push_back(Row(row));

    // The widest message box: columns 1-80 with a shadow; and a window on the last row.
    StaticScreenSave<10, 80> box;
    ScreenSave* save =
        OpenWindow(Rect{9, 1, 15, 80}, 15, 4, 0, box.Buffer(), WindowFlags::SaveUnder | WindowFlags::Shadow);
    ASSERT_NE(save, nullptr);
    // The shadow would reach column 81, so the save is cut to column 80 while the shadow row below
    // is still included.
    EXPECT_EQ(save->right, 80);
    EXPECT_EQ(save->bottom, 16);
    EXPECT_EQ(Cells(9, 1, 80), "┌" + Repeat("─", 78) + "┐");
    EXPECT_EQ(Attribute(16, 80), 0x08);
    EXPECT_EQ(Attribute(10, 1), 0x4F);  // nothing wrapped round to the next row
    // The buffer belongs to the test and not to the heap, so the restore must not be told to free
    // it.
    RestoreArea(save, 0);

    StaticScreenSave<3, 11> corner;
    // Row 26 and column 81 do not exist, so no shadow is left to save and a buffer of exactly the
    // window's 3 x 11 cells is enough.
    save = OpenWindow(Rect{23, 70, 25, 80}, 15, 4, 0, corner.Buffer(), WindowFlags::SaveUnder | WindowFlags::Shadow);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->bottom, 25);
    EXPECT_EQ(save->right, 80);
    RestoreArea(save, 0);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), before[row - 1]) << row;
}

TEST_F(Windows, RestoreGivesBackTheSameAttributeBytes) {
    WriteText(3, 1, 16 + 14, 1, "blinking");  // yellow on blue, blinking
    WriteText(3, 9, 7, 0, "plain");
    // A row whose cells change attribute at every cell.
    for (int column = 1; column <= 20; ++column) WriteText(4, column, column % 2 ? 15 : 16 + 2, column % 8, "x");
    // The bytes are read back from the screen rather than computed, so the comparison does not
    // depend on how WriteText builds an attribute.
    std::vector<uint8_t> attributes;
    for (int column = 1; column <= 20; ++column) attributes.push_back(Attribute(4, column));

    ScreenSave* save = SaveArea(3, 1, 4, 20, NewSave);
    ASSERT_NE(save, nullptr);
    ClearArea(1, 1, 25, 80, 0);
    // Passing 0 keeps the save alive for the second restore below, which frees it.
    RestoreArea(save, 0);
    EXPECT_EQ(Attribute(3, 1), 0x9E);
    EXPECT_TRUE(pc.CellAt(3, 1).blink);
    EXPECT_EQ(Cells(3, 1, 13), "blinkingplain");
    for (int column = 1; column <= 20; ++column) EXPECT_EQ(Attribute(4, column), attributes[column - 1]) << column;

    // With blinking off the same byte shows a bright background.
    SetBlinking(0);
    ClearArea(1, 1, 25, 80, 0);
    RestoreArea(save, FreeAfterRestore);
    EXPECT_EQ(Attribute(3, 1), 0x9E);
    // 0x9E is 1001 1110 in binary. Bit 7 meant blinking before; now it joins the background bits
    // and gives 9 instead of 1. The restore puts back the raw byte and leaves its meaning to the
    // current mode.
    EXPECT_EQ(Bg(3, 1), 9);
    EXPECT_FALSE(pc.CellAt(3, 1).blink);
}

TEST_F(Windows, ClearAreaBlanksInTheComplementaryForeground) {
    FillScreen();
    ClearArea(2, 3, 4, 6, 1);
    // Columns 2 to 7 are read: the four cleared cells and one untouched neighbour on either side.
    EXPECT_EQ(Cells(3, 2, 6), Cells(3, 2, 1) + "    " + Cells(3, 7, 1));
    EXPECT_EQ(Attribute(3, 3), 0x16);  // (NOT 1) AND 7 = 6 on blue
    EXPECT_EQ(Attribute(3, 7), 0x17);
}

TEST_F(Windows, TextBlocksAreFramelessWindows) {
    // The empty string ends the block, so it has three rows.
    const char* const banner[] = {"+----+", "| hi |", "+----+", ""};
    ScreenSave* save = OpenTextBlock(2, 5, 11, 1, banner, WindowFlags::SaveUnder | WindowFlags::Shadow);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(Cells(2, 5, 6), "+----+");
    EXPECT_EQ(Cells(3, 5, 6), "| hi |");
    EXPECT_EQ(Attribute(3, 11), 0x08);
    // Rows 2-4 and columns 5-10 hold the text; the shadow adds row 5 and column 11 to the save.
    EXPECT_EQ(save->bottom, 5);
    EXPECT_EQ(save->right, 11);
    RestoreArea(save, FreeAfterRestore);
    EXPECT_EQ(Cells(3, 5, 6), Blanks(6));
}

// Counts the drawings of the opening animation: each one clears a rectangle that holds the
// starting cells, so each writes the centre cell once. Also notes the pointer state at every
// cell read or written, so the guard that hid the pointer can be told by its token.
class CountingScreen : public platform::Video {
public:
    // row and column count from 1, as in the toolkit calls. Passing 0, 0 names no cell, for a test
    // that wants only the tokens.
    CountingScreen(platform::Video& inner, sim::Pc& pc, int row, int column)
        : inner_(inner), pc_(pc), row_(row), column_(column) {}
    platform::Cell ReadCell(int row, int column) const override {
        NoteToken();
        return inner_.ReadCell(row, column);
    }
    void WriteCell(int row, int column, platform::Cell cell) override {
        NoteToken();
        // The video interface counts cells from 0, hence the - 1.
        if (row == row_ - 1 && column == column_ - 1) drawingTicks.push_back(pc_.Ticks());
        inner_.WriteCell(row, column, cell);
    }
    uint16_t CursorShape() const override { return inner_.CursorShape(); }
    void SetCursorShape(uint16_t shape) override { inner_.SetCursorShape(shape); }
    int CursorRow() const override { return inner_.CursorRow(); }
    int CursorColumn() const override { return inner_.CursorColumn(); }
    void SetCursorPosition(int row, int column) override { inner_.SetCursorPosition(row, column); }
    uint8_t VideoMode() const override { return inner_.VideoMode(); }
    uint8_t ActivePage() const override { return inner_.ActivePage(); }
    void SetVideoMode(uint8_t mode) override { inner_.SetVideoMode(mode); }
    bool Blinking() const override { return inner_.Blinking(); }
    void SetBlinking(bool on) override { inner_.SetBlinking(on); }
    void ClearDisplay() override { inner_.ClearDisplay(); }
    std::vector<uint32_t> drawingTicks;
    // The pointer states seen at cell accesses, each run of equal states once.
    mutable std::vector<uint16_t> tokens;

private:
    // States 2, 2, 4, 4, 2 are noted as 2, 4, 2. The empty test has to come first because back()
    // needs an element.
    void NoteToken() const {
        if (tokens.empty() || tokens.back() != toolkit::state.pointerState)
            tokens.push_back(toolkit::state.pointerState);
    }
    platform::Video& inner_;
    sim::Pc& pc_;
    int row_, column_;
};

TEST_F(Windows, TheOpeningAnimationIsPacedByTheTick) {
    struct Case {
        int top, left, bottom, right;
        int centreRow, centreColumn;
        size_t drawings;
        int tickWaits;
    } cases[] = {
        {4, 5, 22, 76, 13, 40, 45, 1},   // the message windows: 22 steps a tick
        {9, 21, 15, 60, 12, 40, 23, 1},  // the smallest message box
        {4, 15, 22, 65, 13, 40, 35, 1},  // the help window
    };
    for (const Case& c : cases) {
        CountingScreen counting(pc.Screen(), pc, c.centreRow, c.centreColumn);
        // Text output gets its own object on top of the counting screen, so that written text
        // passes through it as well as direct cell access.
        platform::TextOutput text(counting);
        platform::Services counted = services;
        counted.video = &counting;
        counted.text = &text;
        platform::Install(counted);
        int waitsBefore = pc.TickWaits();
        uint32_t start = pc.Ticks();

        ExplodeArea(c.top, c.left, c.bottom, c.right, 4);

        EXPECT_EQ(counting.drawingTicks.size(), c.drawings) << c.top << "," << c.left;
        EXPECT_EQ(pc.TickWaits() - waitsBefore, c.tickWaits);
        // For the first case 71 / 2 + 18 / 2 = 35 + 9 = 44, halved to 22. The drawings number 2 *
        // 22 + 1 = 45: numbers 0 to 22 fall in the starting tick and the other 22 in the next.
        int halfSteps = ((c.right - c.left) / 2 + (c.bottom - c.top) / 2) / 2;
        // The first k + 1 drawings at once, the rest after the next tick.
        for (size_t i = 0; i < counting.drawingTicks.size(); ++i)
            EXPECT_EQ(counting.drawingTicks[i], start + (static_cast<int>(i) <= halfSteps ? 0 : 1)) << i;
        // Opposite corners in the new colour show that the last drawing reached the full
        // rectangle.
        EXPECT_EQ(Cells(c.top, c.left, 1), " ");
        EXPECT_EQ(Bg(c.top, c.left), 4);
        EXPECT_EQ(Bg(c.bottom, c.right), 4);
        // counting and text end with this pass of the loop, so the fixture's services go back in
        // first.
        platform::Install(services);
    }
}

// Supplies the row texts for DrawList; snprintf cuts a text that would exceed kRowTextSize,
// closing zero included.
void Numbered(char* destination, int index) { std::snprintf(destination, kRowTextSize, "Row %d", index); }

TEST_F(Windows, EachRoutineHidesThePointerUnderItsOwnToken) {
    const char* const block[] = {"block", ""};
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<uint16_t> tokens;  // the states while cells are read or written
        int hides;                     // the guards that hid the pointer
    } cases[] = {
        {"WriteText", [] { WriteText(3, 3, 7, 1, "text"); }, {2}, 1},
        {"ClearArea", [] { ClearArea(3, 3, 6, 20, 1); }, {2}, 1},
        {"SaveArea", [] { RestoreArea(SaveArea(3, 3, 6, 20, NewSave), 0); }, {2, 4}, 2},
        {"ExplodeArea", [] { ExplodeArea(3, 3, 9, 30, 1); }, {3}, 1},
        {"OpenWindow",
         [] {
             OpenWindow(Rect{3, 3, 9, 30}, 7, 1, 1, nullptr, WindowFlags::Shadow | WindowFlags::DoubleFrame);
         },
         {4},
         1},
        // Saving, the animation, the frame and the restore each hide the pointer in turn.
        {"a saved OpenWindow",
         [] {
             // Four guards hide the pointer but only three tokens appear: the frame and the
             // restore both use 4, and neighbouring equal states are noted once.
             RestoreArea(OpenWindow(Rect{3, 3, 9, 30}, 7, 1, 0, NewSave,
                                    WindowFlags::SaveUnder | WindowFlags::Explode | WindowFlags::Shadow),
                         FreeAfterRestore);
         },
         {2, 3, 4},
         4},
        {"OpenTextBlock", [block] { OpenTextBlock(3, 3, 7, 1, block, WindowFlags::Shadow); }, {4}, 1},
        {"DrawList",
         [] {
             // The list's guard is the outermost, so token 5 stays in place while the rows, scroll
             // bar and arrows are written.
             DrawList(Rect{3, 3, 9, 30}, 2, 0, 20, Numbered, ListColours{7, 1, 15, 4, 14, 14, 5},
                      ScrollBar | PageArrows);
         },
         {5},
         1},
    };
    for (const Case& c : cases) {
        CountingScreen watching(pc.Screen(), pc, 0, 0);
        platform::TextOutput text(watching);
        platform::Services watched = services;
        watched.video = &watching;
        watched.text = &text;
        platform::Install(watched);
        // A guard acts only when the state is 1, so the pointer must be shown first. The counts
        // are read afterwards to leave this call out.
        ShowPointer();
        int hides = pc.HidePointerCalls();
        int shows = pc.ShowPointerCalls();
        c.run();
        // Only the outermost guard shows the pointer again, once the routine is done.
        EXPECT_EQ(watching.tokens, c.tokens) << c.name;
        EXPECT_EQ(pc.HidePointerCalls() - hides, c.hides) << c.name;
        // As many shows as hides means that no guard left the pointer hidden and that nested ones
        // did not show it early.
        EXPECT_EQ(pc.ShowPointerCalls() - shows, c.hides) << c.name;
        EXPECT_EQ(toolkit::state.pointerState, 1) << c.name;
        platform::Install(services);
    }
}

}  // namespace
