/*
 * Checks the text-output calls by writing to a simulated screen and reading characters, colours
 * and attribute bytes back from its cells. The first tests cover markup and text fitting: carets
 * that switch colour, padding to a visible width and paths shortened to a column count. Later ones
 * cover what a write does to the rest of its row, to the blink setting and to a saved cursor and
 * colour state. The last follows toolkit::state.pointerState through nested guards, where the
 * order of opening and closing decides when the pointer returns.
 */
#include <cstring>

#include "tests/tui/toolkit_fixture.h"
#include "tui/toolkit_state.h"

namespace {

using ScreenWriting = ToolkitTest;

TEST_F(ScreenWriting, MarkupSwitchesToTheHotColourAtEachCaret) {
    WriteMarkup(1, 1, 7, 1, 14, " ^S^earch ");
    EXPECT_EQ(Cells(1, 1, 9), " Search  ");
    EXPECT_EQ(Fg(1, 1), 7);
    EXPECT_EQ(Fg(1, 2), 14);
    for (int column = 3; column <= 8; ++column) EXPECT_EQ(Fg(1, column), 7) << column;
    EXPECT_EQ(Bg(1, 2), 1);

    WriteMarkup(2, 1, 7, 0, 14, "a^bc");  // one caret: the rest stays hot
    EXPECT_EQ(Cells(2, 1, 3), "abc");
    EXPECT_EQ(Fg(2, 1), 7);
    EXPECT_EQ(Fg(2, 2), 14);
    EXPECT_EQ(Fg(2, 3), 14);

    WriteMarkup(3, 1, 7, 0, 14, "^^x");  // two carets in a row: back to normal
    EXPECT_EQ(Cells(3, 1, 2), "x ");
    EXPECT_EQ(Fg(3, 1), 7);

    // Carets take no column: F1 lands in columns 3-4 and H in column 8, twelve visible cells in
    // all.
    WriteMarkup(4, 1, 7, 0, 14, "  ^F1^ - ^H^elp ");
    EXPECT_EQ(Cells(4, 1, 12), "  F1 - Help ");
    EXPECT_EQ(Fg(4, 3), 14);
    EXPECT_EQ(Fg(4, 4), 14);
    EXPECT_EQ(Fg(4, 5), 7);
    EXPECT_EQ(Fg(4, 8), 14);
    EXPECT_EQ(Fg(4, 9), 7);

    std::string before = Row(5);
    WriteMarkup(5, 1, 7, 0, 14, "");
    EXPECT_EQ(Row(5), before);
}

TEST_F(ScreenWriting, VisibleLengthAndPadding) {
    EXPECT_EQ(VisibleLength("  ^F1^ - ^H^elp "), 12);
    EXPECT_EQ(VisibleLength(""), 0);
    struct Case {
        const char* text;
        int width;
        const char* padded;
    } cases[] = {
        {"^A^bc", 6, " ^A^bc  "}, {"^A^bc", 4, " ^A^b "}, {"abc", 2, "  "}, {"", 5, "     "}, {"abcdef", 5, " abc "},
    };
    // The width counts visible cells. One blank goes in front and one behind, so text is cut to
    // width - 2: at width 4, "^A^bc" keeps A and b, with its carets intact.
    for (const Case& c : cases) {
        EXPECT_STREQ(PadMarkup(c.text, c.width), c.padded) << c.text << " " << c.width;
        EXPECT_EQ(VisibleLength(PadMarkup(c.text, c.width)), c.width);
    }
}

TEST_F(ScreenWriting, PathsAreShortenedInTheMiddle) {
    struct Case {
        const char* path;
        int width;
        const char* shown;
        int blanks;
    } cases[] = {
        {"C:\\TOOLS\\EDITORS\\BIG\\EDIT.EXE", 20, "C:\\TOOLS\\...EDIT.EXE", 0},
        {"C:\\A\\B.TXT", 8, "C:\\A\\...", 0},
        {"D:\\VERYLONGDIRECTORYNAME\\X\\Y.TXT", 12, "D:\\VERYLONGD", 0},
        {"NOBACKSLASHES.TXT", 6, "NOBACK", 0},
        {"C:\\DOS\\EDIT.COM", 20, "C:\\DOS\\EDIT.COM", 5},
        {"C:\\DOS\\EDIT.COM", 15, "C:\\DOS\\EDIT.COM", 0},
    };
    // The first path fits exactly: 9 characters of drive and directory, 3 dots and 8 of file name
    // make 20. The returned blanks are what the caller must still write to fill the width, 20 - 15
    // = 5 for the short path.
    for (const Case& c : cases) {
        char shown[64];
        EXPECT_EQ(AbbreviatePath(shown, c.path, c.width), c.blanks) << c.path;
        EXPECT_STREQ(shown, c.shown) << c.path;
    }

    // The longer path goes first so that leftovers would show if the second write did not blank
    // the field up to column 30.
    WritePath(3, 11, 30, 15, 1, "C:\\TOOLS\\EDITORS\\BIG\\EDIT.EXE");
    WritePath(3, 11, 30, 15, 1, "C:\\DOS\\EDIT.COM");
    EXPECT_EQ(Cells(3, 10, 22), " C:\\DOS\\EDIT.COM      ");
    EXPECT_EQ(Bg(3, 30), 1);
    EXPECT_EQ(Bg(3, 31), 0);
}

TEST_F(ScreenWriting, BrightBackgroundsNeedBlinkingOff) {
    // With blinking off, bit 7 of the attribute brightens the background: 9 * 16 + 15 = 0x9F.
    SetBlinking(0);
    WriteText(1, 1, 15, 9, "x");
    EXPECT_EQ(Attribute(1, 1), 0x9F);
    EXPECT_FALSE(pc.Screen().Blinking());
    EXPECT_EQ(Bg(1, 1), 9);

    SetBlinking(1);
    WriteText(1, 2, 15, 9, "x");
    // The dark hue of the same colour, not blinking.
    EXPECT_EQ(Attribute(1, 2), 0x1F);
    EXPECT_FALSE(pc.CellAt(1, 2).blink);

    WriteText(1, 3, 20, 1, "x");  // 16-31: blinking foregrounds
    EXPECT_TRUE(pc.CellAt(1, 3).blink);
}

TEST_F(ScreenWriting, LinesAndCentredTextsBlankTheWholeRow) {
    WriteText(5, 1, 7, 0, std::string(80, '#').c_str());
    WriteLine(5, 10, 14, 1, "text");
    EXPECT_EQ(Row(5), Blanks(9) + "text" + Blanks(67));
    EXPECT_EQ(Bg(5, 1), 1);
    EXPECT_EQ(Bg(5, 80), 1);

    struct Case {
        int length;
        int column;
    } cases[] = {{80, 1}, {20, 31}, {79, 2}, {1, 41}};
    // The start column is 41 - length / 2 in whole numbers: 79 gives 41 - 39 = 2, so an odd length
    // leaves its spare blank on the left.
    for (const Case& c : cases) {
        WriteCentred(6, 7, 0, std::string(c.length, 'x').c_str());
        EXPECT_EQ(Row(6), Blanks(c.column - 1) + std::string(c.length, 'x') + Blanks(81 - c.column - c.length))
            << c.length;
    }
    WriteCentred(6, 7, 0, "");
    EXPECT_EQ(Row(6), Blanks(80));
    EXPECT_EQ(::Text().Column(), 41);
    EXPECT_EQ(::Text().Row(), 6);
}

TEST_F(ScreenWriting, TextStateComesBackAfterADialog) {
    ::Text().SetPosition(7, 12);
    SetColours(14, 2);
    pc.Screen().SetCursorShape(0x0607);
    TextState state;
    SaveTextState(state);
    // Saving also hides the cursor; the restore brings back the shape set before it.
    EXPECT_TRUE(pc.CursorHidden());

    WriteText(20, 70, 3, 5, "changed");
    pc.Screen().SetCursorShape(0x0207);
    RestoreTextState(state);
    EXPECT_EQ(::Text().Row(), 7);
    EXPECT_EQ(::Text().Column(), 12);
    EXPECT_EQ(::Text().TextColour(), 14);
    EXPECT_EQ(::Text().Background(), 2);
    EXPECT_EQ(pc.Screen().CursorShape(), 0x0607);
}

TEST_F(ScreenWriting, OutputHidesAShownPointerAndShowsItAgain) {
    ShowPointer();
    int hides = pc.HidePointerCalls();
    int shows = pc.ShowPointerCalls();
    WriteText(1, 1, 7, 0, "x");
    EXPECT_EQ(pc.HidePointerCalls(), hides + 1);
    EXPECT_EQ(pc.ShowPointerCalls(), shows + 1);
    EXPECT_EQ(toolkit::state.pointerState, 1);
    EXPECT_TRUE(pc.PointerShown());

    // Inside another guard the pointer stays hidden until the outer one ends.
    OpenPointerGuard(TokenWindow);
    // WriteText's own guard finds the state at TokenWindow instead of 1, so it neither hides the
    // pointer nor, on closing, matches the token to show it.
    WriteText(1, 1, 7, 0, "y");
    EXPECT_EQ(toolkit::state.pointerState, TokenWindow);
    EXPECT_FALSE(pc.PointerShown());
    ClosePointerGuard(TokenWindow);
    EXPECT_EQ(toolkit::state.pointerState, 1);
    // One show came from the first write and one from closing the outer guard; the write in
    // between added none.
    EXPECT_EQ(pc.ShowPointerCalls(), shows + 2);
}

}  // namespace
