// The text-output service over the cells: wrapping, windows, scrolling and colours.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/sim/sim_pc.h"

namespace {

std::string Blanks(int count) { return std::string(count, ' '); }

class TextOutputTest : public ::testing::Test {
protected:
    void SetUp() override { pc.Install(); }
    sim::Pc pc;
};

TEST_F(TextOutputTest, WrapOffCutsAtTheRightEdge) {
    // From column 75 there are six cells up to column 80, so "012345" is shown and the rest is
    // dropped instead of going to row 2.
    Text().SetWrap(false);
    Text().SetPosition(1, 75);
    Text().Output("0123456789");
    EXPECT_EQ(pc.Text(1, 75, 6), "012345");
    EXPECT_EQ(pc.RowText(2), Blanks(80));
    Text().Output("\nnext");
    EXPECT_EQ(pc.Text(2, 1, 4), "next");
}

TEST_F(TextOutputTest, WrapOffNeverScrollsAtTheBottom) {
    Text().SetWrap(false);
    Text().SetPosition(24, 1);
    Text().Output("top");
    Text().SetPosition(25, 78);
    // The newline on the last row goes back to column 1 without scrolling: "XY" lands on row 25
    // itself, beside "ABC", and row 24 keeps its text.
    Text().Output("ABCDEF\nXY");
    EXPECT_EQ(pc.Text(24, 1, 3), "top");
    EXPECT_EQ(pc.Text(25, 1, 2), "XY");
    EXPECT_EQ(pc.Text(25, 78, 3), "ABC");
}

TEST_F(TextOutputTest, WrapOnGoesOnAtTheNextRowAndScrollsTheWindowOnly) {
    Text().SetPosition(1, 78);
    Text().Output("ABCDE");
    EXPECT_EQ(pc.Text(1, 78, 3), "ABC");
    EXPECT_EQ(pc.Text(2, 1, 2), "DE");

    // WriteCell counts from 0 while the text service counts from 1, so this cell is row 10, column
    // 20.
    pc.Screen().WriteCell(9, 19, platform::Cell{'#', 0x07});  // outside the window, left of it
    Text().SetWindow(11, 21, 12, 23);
    Text().SetPosition(11, 21);
    Text().Output("abcdefgh");
    // "abc" scrolled away, "def" moved up a row, "gh" on the bottom row.
    EXPECT_EQ(pc.Text(11, 21, 3), "def");
    EXPECT_EQ(pc.Text(12, 21, 3), "gh ");
    EXPECT_EQ(pc.Text(10, 20, 1), "#");
    EXPECT_EQ(pc.Text(11, 20, 5), " def ");
    // The cursor stands behind the last character: two letters from column 21 give column 23.
    EXPECT_EQ(Text().Row(), 12);
    EXPECT_EQ(Text().Column(), 23);
}

TEST_F(TextOutputTest, ColoursAndClearingTheWindow) {
    // Adding 16 to a colour makes it blink. With colour 14 on background 1 the attribute is 0x80 +
    // 0x10 + 0x0E = 0x9E, which ClearWindow also gives to the window's blank cells. The cells just
    // outside keep 0x07.
    Text().SetTextColour(16 + 14);
    Text().SetBackground(1);
    Text().SetWindow(3, 5, 4, 8);
    Text().ClearWindow();
    EXPECT_EQ(Text().Row(), 3);
    EXPECT_EQ(Text().Column(), 5);
    Text().Output("Hi");
    sim::Pc::CellView cell = pc.CellAt(3, 5);
    EXPECT_EQ(cell.attribute, 0x9E);
    EXPECT_EQ(cell.fg, 14);
    EXPECT_EQ(cell.bg, 1);
    EXPECT_TRUE(cell.blink);
    EXPECT_EQ(pc.CellAt(4, 8).attribute, 0x9E);
    EXPECT_EQ(pc.CellAt(4, 9).attribute, 0x07);
    EXPECT_EQ(pc.CellAt(5, 5).attribute, 0x07);
}

}  // namespace
