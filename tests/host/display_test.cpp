#include "platform/host/display.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/terminal.h"

namespace platform::host {
namespace {

void Fill(CellScreen& screen, int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row) screen.FillCells(row, 0, kScreenColumns, Cell{'x', 0x1E});
}

// The three kinds of screen the program shows (rows 0-based).
enum class Kind { Whole, Banner, Header, Blank };

CellScreen Make(Kind kind) {
    CellScreen screen;
    screen.SetCursorShape(kDefaultCursorShape | kCursorHiddenBit);
    switch (kind) {
    case Kind::Whole: Fill(screen, 0, kScreenRows - 1); break;
    case Kind::Banner:
        // The banner's 12 rows, the cursor shown below them as the program leaves it.
        Fill(screen, 0, 11);
        screen.SetCursorShape(kDefaultCursorShape);
        screen.SetCursorPosition(12, 0);
        break;
    case Kind::Header:
        // The viewer's header (row 2 its "File:" line), the cursor on row 6 for the program.
        Fill(screen, 0, 4);
        screen.SetCursorShape(kDefaultCursorShape);
        screen.SetCursorPosition(5, 0);
        break;
    case Kind::Blank: break;
    }
    return screen;
}

TEST(ChooseLayout, WhatEachTerminalShowsOfTheScreenAndWhenItIsTooSmall) {
    struct Case {
        Kind kind;
        int ownRows;  // the terminal's own rows from here down
        int rows, columns;
        bool tooSmall;
        int rowsNeeded;
        int droppedRow;
        int shownRows;
    };
    const Case cases[] = {
        {Kind::Whole, 25, 25, 80, false, 24, -1, 25},  {Kind::Whole, 25, 40, 120, false, 24, -1, 25},
        {Kind::Whole, 25, 24, 80, false, 24, 1, 25},  // without the title row
        {Kind::Whole, 25, 23, 80, true, 24, -1, 23},   {Kind::Whole, 25, 25, 79, true, 24, -1, 25},
        {Kind::Banner, 12, 24, 80, false, 13, -1, 12},  // the banner keeps its row 2
        {Kind::Banner, 12, 13, 80, false, 13, -1, 12}, {Kind::Banner, 12, 12, 80, true, 13, -1, 12},
        {Kind::Banner, 25, 13, 80, false, 13, -1, 13},  // drawn on the program's own rows
        {Kind::Header, 25, 24, 80, false, 6, -1, 24},   // the header whole, row 2 too
        {Kind::Header, 25, 10, 80, false, 6, -1, 10},  {Kind::Blank, 0, 3, 80, false, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " on " << c.rows << " x " << c.columns);
        CellScreen screen = Make(c.kind);
        Layout layout = ChooseLayout(screen, c.ownRows, c.rows, c.columns);
        EXPECT_EQ(layout.tooSmall, c.tooSmall);
        EXPECT_EQ(layout.rowsNeeded, c.rowsNeeded);
        if (c.tooSmall) continue;
        EXPECT_EQ(layout.view.droppedRow, c.droppedRow);
        EXPECT_EQ(layout.view.shownRows, c.shownRows);
    }
}

TEST(ChooseLayout, ABlankOrShadowedRowIsEmptyAColouredOneIsNot) {
    CellScreen screen;
    screen.FillCells(3, 0, kScreenColumns, Cell{' ', 0x08});  // a shadow over blanks
    screen.WriteCell(4, 7, Cell{0x00, 0x07});
    screen.WriteCell(5, 7, Cell{' ', 0x10});  // a blue blank shows
    screen.WriteCell(6, 7, Cell{'a', 0x07});
    EXPECT_TRUE(EmptyRow(screen, 3));
    EXPECT_TRUE(EmptyRow(screen, 4));
    EXPECT_FALSE(EmptyRow(screen, 5));
    EXPECT_FALSE(EmptyRow(screen, 6));
}

RenderStyle Plain() {
    RenderStyle style;
    SetUnicodeGlyphs(style);
    return style;
}

TEST(RowView, TheTitleRowLeftOutMovesTheRowsBelowUpAndHidesACursorOnIt) {
    RenderStyle style = Plain();
    ScreenRenderer renderer(style);
    CellScreen screen;
    screen.WriteCell(0, 0, Cell{'M', 0x07});
    screen.WriteCell(1, 0, Cell{'T', 0x07});
    screen.WriteCell(2, 0, Cell{'S', 0x07});
    screen.WriteCell(24, 0, Cell{'Z', 0x07});
    RowView view;
    view.droppedRow = 1;
    view.terminalRows = 24;
    std::string out;
    renderer.Update(screen, out, view);
    EXPECT_NE(out.find("\x1b[1;1H\x1b[0;37;40mM"), std::string::npos);
    EXPECT_NE(out.find("\x1b[2;1HS"), std::string::npos);
    EXPECT_NE(out.find("\x1b[24;1HZ"), std::string::npos);
    EXPECT_EQ(out.find('T'), std::string::npos);
    EXPECT_EQ(out.find("\x1b[25;"), std::string::npos);

    screen.SetCursorPosition(1, 5);  // on the row left out: not shown
    out.clear();
    renderer.Update(screen, out, view);
    EXPECT_EQ(out, "\x1b[?25l");
    screen.SetCursorPosition(3, 5);
    out.clear();
    renderer.Update(screen, out, view);
    EXPECT_EQ(out, "\x1b[3;6H\x1b[?25h");
}

TEST(RowView, TheTerminalsOwnRowsAreErasedOnceAndWrittenAgainWhenShown) {
    RenderStyle style = Plain();
    ScreenRenderer renderer(style);
    CellScreen screen;
    screen.SetCursorShape(kDefaultCursorShape | kCursorHiddenBit);
    RowView banner;
    banner.shownRows = 12;
    std::string out;
    renderer.Update(screen, out, banner);
    EXPECT_NE(out.find("\x1b[12;1H"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[13;1H"), std::string::npos);  // row 13 on: the terminal's

    out.clear();
    renderer.EraseFrom(12, banner, out);
    EXPECT_EQ(out, "\x1b[13;1H\x1b[0m\x1b[J");
    out.clear();
    renderer.EraseFrom(0, banner, out);
    EXPECT_EQ(out, "\x1b[0m\x1b[H\x1b[2J");

    // The whole screen again: every row is written, from the top where the erase left the cursor.
    out.clear();
    renderer.Update(screen, out, RowView{});
    EXPECT_EQ(out.rfind("\x1b[0;37;40m ", 0), 0u);
    EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos);
}

TEST(NormalScreenInPlace, OnlyTheAlternateScreensOwnSwitchNeverAnEraseOrACursorRestore) {
    const struct {
        const char* rmcup;
        const char* alone;
    } cases[] = {
        {"\x1b[?1049l\x1b[23;0;0t", "\x1b[?1047l"},  // xterm
        {"\x1b[r\x1b[?1049l", "\x1b[?1047l"},        // rxvt-unicode
        {"\x1b[2J\x1b[?47l\x1b"
         "8",
         "\x1b[?47l"},  // gnome, konsole: an erase first
        {"\x1b[?1047l", "\x1b[?1047l"},
        {"", ""},         // the Linux console: no alternate screen
        {"\x1b[2J", ""},  // something else: left alone
    };
    for (const auto& c : cases) {
        TerminalInfo info;
        info.leaveAlternateScreen = c.rmcup;
        EXPECT_EQ(terminal::NormalScreenInPlace(info), c.alone) << c.rmcup + 1;
    }
}

}  // namespace
}  // namespace platform::host
