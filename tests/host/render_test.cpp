#include "platform/host/render.h"

#include <gtest/gtest.h>

namespace platform::host {
namespace {

RenderStyle Style(int colours, bool linuxConsole = false) {
    RenderStyle style;
    style.colours = colours;
    style.linuxConsole = linuxConsole;
    SetUnicodeGlyphs(style);
    return style;
}

// One update's bytes on their own.
std::string Render(ScreenRenderer& renderer, const CellScreen& screen) {
    std::string out;
    renderer.Update(screen, out);
    return out;
}

struct SgrCase {
    uint8_t attribute;
    bool blinking;
    int colours;
    bool linuxConsole;
    const char* sgr;
    int previous = -1;  // the attribute the terminal has; -1 unknown
};

TEST(AttributeSgr, PcColoursAsAnsiColours) {
    const SgrCase cases[] = {
        {0x07, true, 256, false, "\x1b[0;37;40m"},
        {0x1F, true, 256, false, "\x1b[0;97;44m"},    // bright white on blue: blue is ANSI 4
        {0x4E, true, 256, false, "\x1b[0;93;41m"},    // yellow on red
        {0x31, true, 256, false, "\x1b[0;34;46m"},    // blue on cyan
        {0x9C, true, 256, false, "\x1b[0;91;44;5m"},  // bit 7 blinks while blinking is on
        {0x9C, false, 256, false, "\x1b[0;91;104m"},  // and is a bright background when off
        {0x0F, true, 8, false, "\x1b[0;1;37;40m"},    // eight colours: bold for a bright text colour
        {0x9C, false, 8, false, "\x1b[0;1;31;44m"},
        {0x9C, false, 8, true, "\x1b[0;1;31;44;5m"},  // the Linux console shows blink as bright background
        {0x70, true, 16, false, "\x1b[0;30;47m"},
    };
    for (const SgrCase& c : cases)
        EXPECT_EQ(AttributeSgr(c.attribute, c.blinking, Style(c.colours, c.linuxConsole)), c.sgr)
            << std::hex << int(c.attribute);
}

TEST(AttributeSgr, ResetsOnlyWhatHasToGoOff) {
    const SgrCase cases[] = {
        {0x1E, true, 256, false, "\x1b[93;44m", 0x07},    // colours alone change
        {0x9C, true, 256, false, "\x1b[91;44;5m", 0x1C},  // blink goes on
        {0x1C, true, 256, false, "\x1b[0;91;44m", 0x9C},  // blink goes off: only a reset does it
        {0x9C, false, 256, false, "\x1b[91;104m", 0x9C},  // no blink while blinking is off
        {0x0F, true, 8, false, "\x1b[1;37;40m", 0x07},    // eight colours: bold goes on
        {0x07, true, 8, false, "\x1b[0;37;40m", 0x0F},    // and off
        {0x1E, true, 8, false, "\x1b[1;33;44m", 0x0F},    // bold stays
        {0x9C, false, 8, true, "\x1b[1;31;44;5m", 0x1C},  // the Linux console's bright background
        {0x1C, false, 8, true, "\x1b[0;1;31;44m", 0x9C},
    };
    for (const SgrCase& c : cases)
        EXPECT_EQ(AttributeSgr(c.attribute, c.blinking, Style(c.colours, c.linuxConsole), c.previous), c.sgr)
            << std::hex << c.previous << " -> " << int(c.attribute);
}

// The design's colours whatever the terminal's theme: the 256-colour cube's nearest entry, or
// the VGA values themselves.
TEST(AttributeSgr, VgaPaletteAsCubeEntriesOrDirectColour) {
    struct PaletteCase {
        uint8_t attribute;
        bool blinking;
        Palette palette;
        const char* sgr;
        int previous = -1;
    };
    const PaletteCase cases[] = {
        {0x6F, true, Palette::Cube, "\x1b[0;38;5;231;48;5;130m"},  // white on brown, the title bar
        {0x6F, true, Palette::Direct, "\x1b[0;38;2;255;255;255;48;2;170;85;0m"},
        {0x17, true, Palette::Cube, "\x1b[0;38;5;248;48;5;19m"},    // light grey on blue: the grey ramp's 168
        {0x08, true, Palette::Cube, "\x1b[0;38;5;240;48;5;16m"},    // dark grey: the ramp's 88
        {0x9C, true, Palette::Cube, "\x1b[0;38;5;203;48;5;19;5m"},  // bit 7 blinks while blinking is on
        {0x9C, false, Palette::Cube, "\x1b[0;38;5;203;48;5;63m"},   // and is a bright background when off
        {0x9C, false, Palette::Direct, "\x1b[0;38;2;255;85;85;48;2;85;85;255m"},
        {0x0F, true, Palette::Direct, "\x1b[38;2;255;255;255;48;2;0;0;0m", 0x07},  // no bold, no reset
        {0x1C, true, Palette::Cube, "\x1b[0;38;5;203;48;5;19m", 0x9C},             // blink goes off
    };
    for (const PaletteCase& c : cases) {
        RenderStyle style = Style(8);  // the database's count does not matter then
        style.palette = c.palette;
        EXPECT_EQ(AttributeSgr(c.attribute, c.blinking, style, c.previous), c.sgr) << std::hex << int(c.attribute);
    }
}

TEST(Palette, CubeEntryNearestToEachVgaColour) {
    // Worked out by hand from xterm's cube levels 0, 95, 135, 175, 215, 255 and greys 8 + 10n.
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CubeIndex(pc), expected[pc]) << pc;
    EXPECT_EQ(VgaColour(6), 0xAA5500u);
}

TEST(Palette, ChosenFromColortermTheDatabaseAndTheVariable) {
    struct Case {
        const char* colorterm;
        int colours;
        const char* forced;
        Palette palette;
    };
    const Case cases[] = {
        {"truecolor", 256, "", Palette::Direct},
        {"24bit", 8, "", Palette::Direct},  // COLORTERM speaks for the terminal over TERM's entry
        {"", 256, "", Palette::Cube},
        {"yes", 88, "", Palette::Terminal},  // neither direct colour nor 256 colours
        {"", 8, "", Palette::Terminal},
        {"truecolor", 256, "16", Palette::Terminal},
        {"", 256, "16", Palette::Terminal},
        {"", 256, "256", Palette::Cube},  // only 16 forces anything
        {"TRUECOLOR", 256, "", Palette::Cube},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePalette(c.colorterm, c.colours, c.forced), c.palette)
            << c.colorterm << " " << c.colours << " " << c.forced;
}

TEST(ScreenRenderer, FirstUpdatePaintsAllRowsThenOnlyChanges) {
    RenderStyle style = Style(256);
    ScreenRenderer renderer(style);
    CellScreen screen;
    std::string first = Render(renderer, screen);
    EXPECT_EQ(first.rfind("\x1b[1;1H\x1b[0;37;40m", 0), 0u);
    EXPECT_NE(first.find("\x1b[25;1H"), std::string::npos);  // row 25 too, nothing below
    EXPECT_EQ(first.find("\x1b[26;"), std::string::npos);
    EXPECT_EQ(Render(renderer, screen), "");  // nothing changed, nothing written

    screen.WriteCell(4, 9, Cell{'A', 0x07});
    screen.WriteCell(4, 10, Cell{'B', 0x1E});
    screen.WriteCell(4, 11, Cell{0x01, 0x1E});
    screen.SetCursorPosition(4, 9);
    // The colours before are known and nothing has to be switched off: no "0;" reset.
    EXPECT_EQ(Render(renderer, screen), "\x1b[5;10HA\x1b[93;44mB\xe2\x98\xba\x1b[5;10H");
}

TEST(ScreenRenderer, AShortUnchangedGapIsWrittenAgainRatherThanJumped) {
    RenderStyle style = Style(256);
    ScreenRenderer renderer(style);
    CellScreen screen;
    for (int column = 20; column < 24; ++column) screen.WriteCell(6, column, Cell{'-', 0x1E});
    Render(renderer, screen);
    screen.SetCursorPosition(0, 0);
    Render(renderer, screen);

    screen.WriteCell(4, 9, Cell{'A', 0x07});
    screen.WriteCell(4, 11, Cell{'B', 0x07});  // one blank between: cheaper than a move
    screen.WriteCell(4, 40, Cell{'C', 0x07});  // far away: a move
    screen.WriteCell(6, 19, Cell{'D', 0x07});
    screen.WriteCell(6, 24, Cell{'E', 0x07});  // the gap has other colours: a move
    EXPECT_EQ(Render(renderer, screen), "\x1b[5;10HA B\x1b[5;41HC\x1b[7;20HD\x1b[7;25HE\x1b[1;1H");
}

TEST(ScreenRenderer, CursorVisibilityAndShape) {
    RenderStyle style = Style(256);
    style.cursorShapes = true;
    ScreenRenderer renderer(style);
    CellScreen screen;
    std::string first = Render(renderer, screen);
    EXPECT_NE(first.find("\x1b[3 q"), std::string::npos);  // 0607h: an underline
    EXPECT_NE(first.find("\x1b[?25h"), std::string::npos);
    screen.SetCursorShape(0x2607);
    EXPECT_EQ(Render(renderer, screen), "\x1b[?25l");
    screen.SetCursorShape(0x000D);
    EXPECT_EQ(Render(renderer, screen), "\x1b[1 q\x1b[?25h");  // a block
}

TEST(ScreenRenderer, SwitchingBlinkRepaintsAndInvalidateRepaintsAll) {
    RenderStyle style = Style(256);
    ScreenRenderer renderer(style);
    CellScreen screen;
    Render(renderer, screen);
    screen.SetBlinking(false);
    EXPECT_GT(Render(renderer, screen).size(), 2000u);
    renderer.Invalidate();
    EXPECT_GT(Render(renderer, screen).size(), 2000u);
    EXPECT_EQ(Render(renderer, screen), "");
}

TEST(ScreenRenderer, LastColumnDoesNotTrustTheTerminalsWrap) {
    RenderStyle style = Style(256);
    ScreenRenderer renderer(style);
    CellScreen screen;
    Render(renderer, screen);
    screen.WriteCell(0, 79, Cell{'A', 0x07});
    screen.WriteCell(1, 0, Cell{'B', 0x07});
    EXPECT_EQ(Render(renderer, screen), "\x1b[1;80HA\x1b[2;1HB\x1b[1;1H");
}

std::string NoLocale(char32_t) { return {}; }

// An ISO 8859-1 locale: the first 256 code points are its bytes.
std::string Latin1(char32_t code) { return code < 0x100 ? std::string(1, static_cast<char>(code)) : std::string(); }

TEST(NarrowGlyphs, ALatin1LocaleShowsItsOwnLetters) {
    RenderStyle style;
    style.lineDrawingOn = "\x1b(0";
    style.lineDrawingOff = "\x1b(B";
    SetNarrowGlyphs(style, "aaqqxx", Latin1);
    EXPECT_EQ(style.glyphs[0x82].Bytes(), "\xe9");  // é
    EXPECT_EQ(style.glyphs[0x9A].Bytes(), "\xdc");  // Ü
    EXPECT_EQ(style.glyphs[0xF8].Bytes(), "\xb0");  // °
    EXPECT_EQ(style.glyphs[0x15].Bytes(), "\xa7");  // §
    EXPECT_FALSE(style.glyphs[0x82].lineDrawing);
    EXPECT_EQ(style.glyphs[0xB0].Bytes(), "a");  // ░ is not Latin-1: the line-drawing shade
    EXPECT_TRUE(style.glyphs[0xB0].lineDrawing);
    EXPECT_EQ(style.glyphs[0x0D].Bytes(), "d");  // ♪: an ASCII stand-in, not the control byte
}

TEST(NarrowGlyphs, LineDrawingWhereTheTerminalHasIt) {
    RenderStyle style;
    // Assigned as strings: GCC 12 warns of an overlap (-Wrestrict) in the inlined copy of a
    // one-byte literal into a string's own buffer, which cannot happen.
    style.lineDrawingOn = std::string("\x0e");
    style.lineDrawingOff = std::string("\x0f");
    SetNarrowGlyphs(style, "qqxxllkkmmjj", NoLocale);
    EXPECT_EQ(style.glyphs[0xC4].Bytes(), "q");
    EXPECT_TRUE(style.glyphs[0xC9].lineDrawing);
    EXPECT_EQ(style.glyphs[uint8_t{'A'}].Bytes(), "A");
    EXPECT_EQ(style.glyphs[0x82].Bytes(), "e");  // é without the locale's help
    EXPECT_EQ(style.glyphs[0xC5].Bytes(), "+");  // the cross is not in this acsc

    RenderStyle plain;
    SetNarrowGlyphs(plain, "qqxx", NoLocale);  // no smacs: ASCII only
    EXPECT_EQ(plain.glyphs[0xC4].Bytes(), "-");
    EXPECT_FALSE(plain.glyphs[0xC4].lineDrawing);

    ScreenRenderer renderer(style);
    CellScreen screen;
    Render(renderer, screen);
    screen.WriteCell(0, 0, Cell{0xC4, 0x07});
    screen.WriteCell(0, 1, Cell{'x', 0x07});
    screen.SetCursorPosition(0, 2);
    EXPECT_EQ(Render(renderer, screen), "\x0eq\x0fx");  // the cursor was at the top left already
}

TEST(NarrowGlyphs, EveryFullRedrawDesignatesTheLineDrawingSetFirst) {
    // Where smacs only shifts to G1, G1 must hold the line drawing: at the start and again
    // whenever a child program or anyone else may have changed it.
    RenderStyle style;
    style.lineDrawingOn = std::string("\x0e");
    style.lineDrawingOff = std::string("\x0f");
    style.enableLineDrawing = "\x1b(B\x1b)0";
    SetNarrowGlyphs(style, "qq", NoLocale);
    ScreenRenderer renderer(style);
    CellScreen screen;
    EXPECT_EQ(Render(renderer, screen).rfind("\x1b(B\x1b)0\x0f", 0), 0u);
    screen.WriteCell(0, 0, Cell{0xC4, 0x07});
    EXPECT_EQ(Render(renderer, screen).find("\x1b)0"), std::string::npos);
    renderer.Invalidate();
    EXPECT_EQ(Render(renderer, screen).rfind("\x1b(B\x1b)0\x0f", 0), 0u);
}

}  // namespace
}  // namespace platform::host
