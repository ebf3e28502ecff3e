#pragma once
// The 80 x 25 cell screen as terminal output: only the cells that differ from what the
// terminal shows are written, the cursor is moved and the colours changed only when needed.
// Pure: the tests read the bytes it makes; the display writes them to /dev/tty.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/video.h"

namespace platform::host {

// A code page 437 character as the terminal's bytes: at most four, UTF-8's longest (no locale's
// character set takes more for one character). A fixed array keeps the table of 256 small.
struct Glyph {
    static constexpr size_t kMaxBytes = 4;
    char data[kMaxBytes] = {};
    uint8_t length = 0;
    bool lineDrawing = false;  // drawn from the terminal's alternate (line-drawing) character set

    // bytes longer than kMaxBytes give no glyph (length 0).
    static Glyph Of(std::string_view bytes, bool lineDrawing = false) {
        Glyph glyph;
        if (bytes.size() > kMaxBytes) return glyph;
        bytes.copy(glyph.data, bytes.size());
        glyph.length = static_cast<uint8_t>(bytes.size());
        glyph.lineDrawing = lineDrawing;
        return glyph;
    }
    std::string_view Bytes() const { return {data, length}; }
};

// How the 16 PC colours are painted. Terminal: as the terminal's own 16 (or 8) colours, which
// its theme may make anything (xterm's brown is 205,205,0). Cube: the nearest entries of the
// 256-colour cube and grey ramp (16-255), which themes leave alone. Direct: the VGA palette's
// own values as 24-bit colour.
enum class Palette : uint8_t { Terminal, Cube, Direct };

// Direct colour where COLORTERM says the terminal has it ("truecolor", "24bit"), else the
// cube where the terminal database gives 256 colours or more, else the terminal's colours;
// forced ($KELVARIN_COLORS) "16" always takes the terminal's colours.
Palette ChoosePalette(std::string_view colorterm, int colours, std::string_view forced);

// The VGA palette's colours 0-15 as 0xRRGGBB, and the entry of the 256-colour palette nearest
// to each.
uint32_t VgaColour(int pc);
int CubeIndex(int pc);

struct RenderStyle {
    int colours = 256;  // the terminal database's colour count
    Palette palette = Palette::Terminal;
    bool linuxConsole = false;  // TERM=linux: blink shows as a bright background there
    bool cursorShapes = false;  // DECSCUSR (CSI n SP q) is understood
    std::string hideCursor = "\x1b[?25l";
    std::string showCursor = "\x1b[?25h";
    std::string lineDrawingOn, lineDrawingOff;  // smacs / rmacs, where glyphs need them
    // enacs, sent before every full redraw: at the start, and after a child program, a
    // suspension or anything else that may have changed the terminal's character sets.
    std::string enableLineDrawing;
    Glyph glyphs[256];
};

// UTF-8 terminals: every code page 437 glyph as its Unicode character (00h as a blank).
void SetUnicodeGlyphs(RenderStyle& style);
// Other terminals: the locale's own character where it has one, the terminal's line drawing
// (acsc, the pairs of the terminal database) for boxes, shades and a few signs, and ASCII
// stand-ins for the rest. toLocale gives the locale's bytes of a Unicode character or "".
void SetNarrowGlyphs(RenderStyle& style, const std::string& acsc, std::string (*toLocale)(char32_t));

// "\x1b[0;...m" for an attribute byte, in the style's palette: PC colour numbers have red and
// blue swapped against ANSI's; bit 7 blinks while blinking is on and is a bright background
// while it is off.
// After a known previous attribute byte (-1: unknown) the "0;" reset is left out when no
// attribute besides the colours has to go off.
std::string AttributeSgr(uint8_t attribute, bool blinking, const RenderStyle& style, int previous = -1);
// The same, appended to out: the renderer's way, with no string of its own for every change.
void AppendAttributeSgr(std::string& out, uint8_t attribute, bool blinking, const RenderStyle& style, int previous);

// Which of the screen's rows the terminal shows, and on which of its own rows (all 0-based).
struct RowView {
    // The screen's rows from this one down are the terminal's own: erased in its own colours
    // and blank on the screen since, they are not written.
    int shownRows = kScreenRows;
    // A screen row left out; the rows below it go one terminal row up. -1: none.
    int droppedRow = -1;
    int terminalRows = kScreenRows;

    int TerminalRow(int screenRow) const {
        return droppedRow >= 0 && screenRow > droppedRow ? screenRow - 1 : screenRow;
    }
    bool Shows(int screenRow) const { return screenRow < shownRows && screenRow != droppedRow; }
};

class ScreenRenderer {
public:
    explicit ScreenRenderer(const RenderStyle& style) : style_(style) {}
    // Appends to out the bytes that make the terminal show the screen's cells and cursor.
    void Update(const CellScreen& screen, std::string& out, const RowView& view = {});
    // What the terminal shows is unknown (a child ran, the window was resized): the next
    // Update writes all the rows it shows again.
    void Invalidate() { valid_ = false; }
    // Erases the terminal from the screen row fromRow down (0: all of it, the cursor home) in
    // its own colours; those rows are unknown to the next Update.
    void EraseFrom(int fromRow, const RowView& view, std::string& out);
    const RenderStyle& Style() const { return style_; }

private:
    void MoveTo(std::string& out, int row, int column);
    bool WriteGap(std::string& out, int screenRow, int row, int column);

    const RenderStyle& style_;
    Cell shown_[kScreenRows][kScreenColumns];
    bool valid_ = false;
    bool rowKnown_[kScreenRows] = {};  // shown_ holds what the terminal shows of that row
    bool shownBlinking_ = true;
    int attribute_ = -1;          // the terminal's current SGR as an attribute byte; -1 unknown
    bool lineDrawing_ = false;    // the alternate character set is selected
    int row_ = -1, column_ = -1;  // the terminal's cursor, in its own rows; -1 unknown
    int cursorVisible_ = -1;
    int cursorShape_ = -1;  // DECSCUSR value last sent
};

}  // namespace platform::host
