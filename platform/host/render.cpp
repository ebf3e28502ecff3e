#include "platform/host/render.h"

#include <cstring>

#include <cstdio>

#include "platform/cp437.h"

namespace platform::host {

namespace {

// PC colour numbers are blue = 1, red = 4; ANSI's are red = 1, blue = 4.
int Ansi(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// The VGA palette in PC colour order.
constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The 256-colour palette's entries 16-255 as xterm defines them: a 6 x 6 x 6 cube of these
// levels, then a ramp of 24 greys from 8 in steps of 10.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

constexpr uint32_t PaletteEntry(int index) {
    if (index >= 232) {
        uint32_t grey = static_cast<uint32_t>(8 + 10 * (index - 232));
        return grey << 16 | grey << 8 | grey;
    }
    int cube = index - 16;
    return static_cast<uint32_t>(kCubeLevels[cube / 36]) << 16 | static_cast<uint32_t>(kCubeLevels[cube / 6 % 6]) << 8 |
           static_cast<uint32_t>(kCubeLevels[cube % 6]);
}

constexpr int Distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// Entries 0-15 are left out: they are the ones the theme changes.
constexpr int NearestEntry(uint32_t colour) {
    int best = 16;
    for (int index = 17; index < 256; ++index)
        if (Distance(colour, PaletteEntry(index)) < Distance(colour, PaletteEntry(best))) best = index;
    return best;
}

struct CubeTable {
    int index[16];
};
constexpr CubeTable MakeCubeTable() {
    CubeTable table{};
    for (int pc = 0; pc < 16; ++pc) table.index[pc] = NearestEntry(kVga[pc]);
    return table;
}
constexpr CubeTable kCube = MakeCubeTable();

bool NamesDirectColour(std::string_view colorterm) { return colorterm == "truecolor" || colorterm == "24bit"; }

// The line-drawing character of the alternate set standing for a code page 437 glyph, and
// what ASCII shows when the terminal has no line drawing. Double lines become single ones.
struct LineGlyph {
    uint8_t pc;
    char acs;
    char ascii;
};

constexpr LineGlyph kLineGlyphs[] = {
    {0xC4, 'q', '-'}, {0xCD, 'q', '='}, {0xB3, 'x', '|'}, {0xBA, 'x', '|'}, {0xDA, 'l', '+'}, {0xC9, 'l', '+'},
    {0xD5, 'l', '+'}, {0xD6, 'l', '+'}, {0xBF, 'k', '+'}, {0xBB, 'k', '+'}, {0xB8, 'k', '+'}, {0xB7, 'k', '+'},
    {0xC0, 'm', '+'}, {0xC8, 'm', '+'}, {0xD4, 'm', '+'}, {0xD3, 'm', '+'}, {0xD9, 'j', '+'}, {0xBC, 'j', '+'},
    {0xBE, 'j', '+'}, {0xBD, 'j', '+'}, {0xC3, 't', '+'}, {0xCC, 't', '+'}, {0xC6, 't', '+'}, {0xC7, 't', '+'},
    {0xB4, 'u', '+'}, {0xB9, 'u', '+'}, {0xB5, 'u', '+'}, {0xB6, 'u', '+'}, {0xC1, 'v', '+'}, {0xCA, 'v', '+'},
    {0xCF, 'v', '+'}, {0xD0, 'v', '+'}, {0xC2, 'w', '+'}, {0xCB, 'w', '+'}, {0xD1, 'w', '+'}, {0xD2, 'w', '+'},
    {0xC5, 'n', '+'}, {0xCE, 'n', '+'}, {0xD7, 'n', '+'}, {0xD8, 'n', '+'}, {0xB0, 'a', '#'}, {0xB1, 'a', '#'},
    {0xB2, 'a', '#'}, {0xDB, '0', '#'}, {0xDC, '0', '#'}, {0xDD, '0', '#'}, {0xDE, '0', '#'}, {0xDF, '0', '#'},
    {0xFE, '0', '#'}, {0xF8, 'f', 'o'}, {0xF1, 'g', '+'}, {0xF3, 'y', '<'}, {0xF2, 'z', '>'}, {0xE3, '{', 'n'},
    {0x04, '`', '*'}, {0xF9, '~', '.'}, {0xFA, '~', '.'}, {0x07, '~', 'o'}, {0x1A, '+', '>'}, {0x1B, ',', '<'},
    {0x18, '-', '^'}, {0x19, '.', 'v'}, {0x10, '+', '>'}, {0x11, ',', '<'}, {0x1E, '-', '^'}, {0x1F, '.', 'v'},
};

// ASCII stand-ins for 80h..FFh and the picture glyphs 01h..1Fh, 7Fh (beyond kLineGlyphs).
constexpr char kAsciiHigh[129] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--24!<>###|++++++|+++++"
    "++++-++++++++-+++++++++++++#####"
    "abGpSsmtOTOdioeU=+><()/=o..Vn2# ";
constexpr char kAsciiLow[33] = " oo**** o0oMFdd*><|!PS_|^v><L-^v";

}  // namespace

Palette ChoosePalette(std::string_view colorterm, int colours, std::string_view forced) {
    if (forced == "16") return Palette::Terminal;
    if (NamesDirectColour(colorterm)) return Palette::Direct;
    return colours >= 256 ? Palette::Cube : Palette::Terminal;
}

uint32_t VgaColour(int pc) { return kVga[pc & 15]; }
int CubeIndex(int pc) { return kCube.index[pc & 15]; }

void SetUnicodeGlyphs(RenderStyle& style) {
    char buffer[4];
    for (int i = 0; i < 256; ++i) {
        char32_t code = i == 0 ? U' ' : kCp437ToUnicode[i];
        style.glyphs[i] = Glyph::Of(std::string_view(buffer, EncodeUtf8(code, buffer)));
    }
}

void SetNarrowGlyphs(RenderStyle& style, const std::string& acsc, std::string (*toLocale)(char32_t)) {
    for (int i = 0; i < 256; ++i) {
        Glyph& glyph = style.glyphs[i];
        if (i >= 0x20 && i < 0x7F) {
            glyph = Glyph::Of(std::string(1, static_cast<char>(i)));
            continue;
        }
        char ascii = i < 0x20 ? kAsciiLow[i] : (i == 0x7F ? '^' : kAsciiHigh[i - 0x80]);
        glyph = Glyph::Of(std::string(1, ascii));
        std::string local = (i && toLocale) ? toLocale(kCp437ToUnicode[i]) : std::string();
        if (!local.empty() && static_cast<unsigned char>(local[0]) >= 0xA0 && local.size() <= Glyph::kMaxBytes) {
            glyph = Glyph::Of(local);
            continue;
        }
        for (const LineGlyph& line : kLineGlyphs) {
            if (line.pc != i) continue;
            glyph = Glyph::Of(std::string(1, line.ascii));
            // acsc is pairs of (VT100 name, the byte that draws it).
            for (size_t k = 0; k + 1 < acsc.size() && !style.lineDrawingOn.empty(); k += 2)
                if (acsc[k] == line.acs) glyph = Glyph::Of(std::string(1, acsc[k + 1]), true);
            break;
        }
    }
}

namespace {

// A whole screen's bytes as they mostly are: one byte a cell, some lines and colour changes.
constexpr size_t kWholeScreenBytes = static_cast<size_t>(kScreenRows) * kScreenColumns * 2;

constexpr int kSgrBold = 1;
constexpr int kSgrBlink = 2;

// Screen positions and colour codes: small numbers, written as printf's %d would, without it
// (a screen's moves and colours are most of a repaint's work).
size_t Digits(int number) { return number >= 100 ? 3 : number >= 10 ? 2 : 1; }

void AppendNumber(std::string& out, int number) {
    if (number >= 100) out += static_cast<char>('0' + number / 100);
    if (number >= 10) out += static_cast<char>('0' + number / 10 % 10);
    out += static_cast<char>('0' + number % 10);
}

// Whether the style has a colour of its own for each of the 16: no bold to brighten the text.
bool SixteenColours(const RenderStyle& style) { return style.palette != Palette::Terminal || style.colours >= 16; }

// The attributes besides the two colours that an attribute byte's SGR turns on.
int SgrExtras(uint8_t attribute, bool blinking, const RenderStyle& style) {
    bool high = attribute & 0x80;
    if (SixteenColours(style)) return high && blinking ? kSgrBlink : 0;
    return (attribute & 8 ? kSgrBold : 0) | (high && (blinking || style.linuxConsole) ? kSgrBlink : 0);
}

// "38;5;130" or "38;2;170;85;0" (48 for the background) for PC colour pc.
void AppendPaletteColour(std::string& out, Palette palette, int selector, int pc) {
    AppendNumber(out, selector);
    if (palette == Palette::Cube) {
        out += ";5;";
        AppendNumber(out, kCube.index[pc]);
        return;
    }
    uint32_t rgb = kVga[pc];
    out += ";2;";
    AppendNumber(out, static_cast<int>(rgb >> 16));
    out += ';';
    AppendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    AppendNumber(out, static_cast<int>(rgb & 0xFF));
}

}  // namespace

void AppendAttributeSgr(std::string& sgr, uint8_t attribute, bool blinking, const RenderStyle& style, int previous) {
    int foreground = attribute & 15;
    int background = (attribute >> 4) & 7;
    bool high = attribute & 0x80;
    int extras = SgrExtras(attribute, blinking, style);
    // Both colours are always set; the reset is needed only for an attribute to switch off.
    bool reset = previous < 0 || (SgrExtras(static_cast<uint8_t>(previous), blinking, style) & ~extras) != 0;
    const char* start = reset ? (extras & kSgrBold ? "0;1;" : "0;") : (extras & kSgrBold ? "1;" : "");
    const char* blink = extras & kSgrBlink ? ";5" : "";
    sgr += "\x1b[";
    sgr += start;
    if (style.palette != Palette::Terminal) {
        AppendPaletteColour(sgr, style.palette, 38, foreground);
        sgr += ';';
        AppendPaletteColour(sgr, style.palette, 48, high && !blinking ? background | 8 : background);
    } else if (style.colours >= 16) {
        bool brightBackground = high && !blinking;
        AppendNumber(sgr, (foreground & 8 ? 90 : 30) + Ansi(foreground & 7));
        sgr += ';';
        AppendNumber(sgr, (brightBackground ? 100 : 40) + Ansi(background));
    } else {
        // Eight colours: bold brightens the text; the Linux console shows blink as a bright background.
        AppendNumber(sgr, 30 + Ansi(foreground & 7));
        sgr += ';';
        AppendNumber(sgr, 40 + Ansi(background));
    }
    sgr += blink;
    sgr += 'm';
}

std::string AttributeSgr(uint8_t attribute, bool blinking, const RenderStyle& style, int previous) {
    std::string sgr;
    AppendAttributeSgr(sgr, attribute, blinking, style, previous);
    return sgr;
}

void ScreenRenderer::MoveTo(std::string& out, int row, int column) {
    if (row == row_ && column == column_) return;
    out += "\x1b[";
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, column + 1);
    out += 'H';
    row_ = row;
    column_ = column;
}

// A few unchanged cells between the terminal's cursor and the next changed one are cheaper
// written again than jumped over: only when they need no colour or character-set change and
// their bytes are fewer than the cursor move's. row is the terminal's row of screenRow.
bool ScreenRenderer::WriteGap(std::string& out, int screenRow, int row, int column) {
    if (row != row_ || column_ < 0 || column_ >= column) return false;
    size_t budget = 4 + Digits(row + 1) + Digits(column + 1);  // ESC [ row ; column H
    std::string gap;
    for (int c = column_; c < column; ++c) {
        const Cell& shown = shown_[screenRow][c];
        const Glyph& glyph = style_.glyphs[shown.character];
        if (shown.attribute != attribute_ || glyph.lineDrawing != lineDrawing_) return false;
        gap += glyph.Bytes();
        if (gap.size() >= budget) return false;
    }
    out += gap;
    column_ = column;
    return true;
}

void ScreenRenderer::EraseFrom(int fromRow, const RowView& view, std::string& out) {
    if (fromRow <= 0) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        row_ = column_ = 0;
    } else {
        MoveTo(out, view.TerminalRow(fromRow), 0);
        out += "\x1b[0m\x1b[J";  // from the cursor to the end, in the terminal's own colours
    }
    attribute_ = -1;
    for (int row = fromRow < 0 ? 0 : fromRow; row < kScreenRows; ++row) rowKnown_[row] = false;
}

void ScreenRenderer::Update(const CellScreen& screen, std::string& out, const RowView& view) {
    if (screen.Blinking() != shownBlinking_) valid_ = false;  // every bit-7 cell changes its look
    if (!valid_) {
        out.reserve(out.size() + kWholeScreenBytes);  // every cell again: not grown and copied on the way
        attribute_ = -1;
        row_ = column_ = -1;
        cursorVisible_ = -1;
        cursorShape_ = -1;
        lineDrawing_ = false;
        for (bool& known : rowKnown_) known = false;
        out += style_.enableLineDrawing;
        if (!style_.lineDrawingOff.empty()) out += style_.lineDrawingOff;
    }
    bool blinking = screen.Blinking();
    for (int screenRow = 0; screenRow < kScreenRows; ++screenRow) {
        if (!view.Shows(screenRow)) {
            rowKnown_[screenRow] = false;
            continue;
        }
        const Cell* cells = screen.Row(screenRow);
        bool known = rowKnown_[screenRow];
        // Most rows of a flush are as shown: one comparison of the row passes them by.
        if (known && std::memcmp(cells, shown_[screenRow], sizeof shown_[screenRow]) == 0) continue;
        int row = view.TerminalRow(screenRow);
        for (int column = 0; column < kScreenColumns; ++column) {
            Cell cell = cells[column];
            Cell& shown = shown_[screenRow][column];
            if (known && cell.character == shown.character && cell.attribute == shown.attribute) continue;
            // Most changed cells follow the one written before them: no move to weigh.
            if ((row != row_ || column != column_) && !WriteGap(out, screenRow, row, column)) MoveTo(out, row, column);
            if (cell.attribute != attribute_) {
                AppendAttributeSgr(out, cell.attribute, blinking, style_, attribute_);
                attribute_ = cell.attribute;
            }
            const Glyph& glyph = style_.glyphs[cell.character];
            if (glyph.lineDrawing != lineDrawing_) {
                out += glyph.lineDrawing ? style_.lineDrawingOn : style_.lineDrawingOff;
                lineDrawing_ = glyph.lineDrawing;
            }
            if (glyph.length == 1)
                out.push_back(glyph.data[0]);
            else
                out += glyph.Bytes();
            shown = cell;
            // After the last column the terminal waits to wrap; its cursor is not trusted then.
            if (++column_ >= kScreenColumns) row_ = column_ = -1;
        }
        rowKnown_[screenRow] = true;
    }
    valid_ = true;
    shownBlinking_ = blinking;
    if (lineDrawing_) {
        out += style_.lineDrawingOff;
        lineDrawing_ = false;
    }

    uint16_t shape = screen.CursorShape();
    int screenRow = screen.CursorRow();
    int column = screen.CursorColumn();
    int row = view.TerminalRow(screenRow);
    // On a row of the terminal's own too (the banner leaves it below itself), not on one left out.
    bool onScreen = screenRow >= 0 && screenRow < kScreenRows && screenRow != view.droppedRow &&
                    row < view.terminalRows && column >= 0 && column < kScreenColumns;
    int visible = onScreen && !(shape & kCursorHiddenBit);
    if (onScreen) MoveTo(out, row, column);
    if (visible && style_.cursorShapes) {
        // A thin cursor (a line or two at the bottom of the cell) is an underline, else a block.
        int start = (shape >> 8) & 0x1F;
        int end = shape & 0x1F;
        int wanted = end - start <= 2 ? 3 : 1;  // blinking underline / blinking block
        if (wanted != cursorShape_) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\x1b[%d q", wanted);
            out += buffer;
            cursorShape_ = wanted;
        }
    }
    if (visible != cursorVisible_) {
        out += visible ? style_.showCursor : style_.hideCursor;
        cursorVisible_ = visible;
    }
}

}  // namespace platform::host
