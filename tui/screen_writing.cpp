/*
 * Writes coloured text at screen positions counted from 1, and saves, hides and restores the
 * cursor and text settings. The positioned writers all end in WriteSpan, which sets the colours
 * and the position before drawing glyphs; OutputText instead continues at the current position in
 * the current colours. In markup a caret takes no column and switches between the normal and the
 * hot colour. SetBlinking and SetColours share toolkit::state.blinkEnabled, which decides whether
 * bright backgrounds can be shown.
 */
#include "tui/screen_writing.h"

#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "tui/events.h"
#include "tui/screen_output.h"
#include "tui/toolkit_state.h"

namespace {
constexpr uint8_t kCaret = '^';
constexpr uint16_t kHiddenStart = 0x2000;  // cursor start byte with bit 5: invisible
}  // namespace

void SetColours(int foreground, int background) {
    // Only the low three bits go to the background. Colour 9 becomes 1 here, and its brightness is
    // carried by the 16 added to the text colour below, if blinking is off.
    Text().SetBackground(background & 7);
    // A bright background (8-15) needs attribute bit 7, which only shows as brightness while
    // blinking is off; with blinking on it would blink, so the dark hue is shown instead.
    if (static_cast<int8_t>(background) > 7 && toolkit::state.blinkEnabled == 0)
        Text().SetTextColour(foreground + 16);
    else
        Text().SetTextColour(foreground);
}

void OutputSpan(std::string_view text) {
    PointerGuard guard(TokenText);
    Text().Output(text);
}

void WriteSpan(int row, int column, int foreground, int background, std::string_view text) {
    SetColours(foreground, background);
    Text().SetPosition(row, column);
    // A text put in a place is drawn there whole: a control character in it (a file name's
    // newline, a saved cell) shows as its glyph and never breaks the line over a frame.
    PointerGuard guard(TokenText);
    Text().OutputGlyphs(text);
}

void OutputText(const char* text) { OutputSpan(text); }

void WriteText(int row, int column, int foreground, int background, const char* text) {
    WriteSpan(row, column, foreground, background, text);
}

void WriteMarkup(int row, int column, int foreground, int background, int hotForeground, const char* text) {
    char buffer[kMarkupMax + 1];
    std::strncpy(buffer, text, kMarkupMax);
    // strncpy adds no terminator when the text fills the whole limit.
    buffer[kMarkupMax] = '\0';
    std::string_view rest(buffer);
    int current = foreground;
    while (!rest.empty()) {
        std::size_t caret = rest.find(static_cast<char>(kCaret));
        std::string_view piece = rest.substr(0, caret);
        if (!piece.empty()) WriteSpan(row, column, current, background, piece);
        if (caret == std::string_view::npos) break;
        // Advances by the characters drawn and not by the caret. "^F^ile" at column 5 puts a hot F
        // in column 5 and "ile" in the normal colour from column 6.
        column += static_cast<int>(piece.size());
        rest.remove_prefix(caret + 1);
        current = current == foreground ? hotForeground : foreground;
    }
}

namespace {
// Covers a row of 80 columns; the callers then write their text over it.
void BlankRow(int row, int foreground, int background) {
    static const std::string_view blanks(
        "                                                                                ", 80);
    WriteSpan(row, 1, foreground, background, blanks);
}
}  // namespace

void WriteLine(int row, int column, int foreground, int background, const char* text) {
    BlankRow(row, foreground, background);
    WriteSpan(row, column, foreground, background, text);
}

void WriteCentred(int row, int foreground, int background, const char* text) {
    BlankRow(row, foreground, background);
    int length = static_cast<int>(std::strlen(text));
    // A text of 10 characters starts at column 36 and leaves 35 blanks on each side. Carets are
    // counted because WriteSpan draws them.
    WriteSpan(row, (81 - length) / 2 + 1, foreground, background, text);
}

void WritePath(int row, int left, int right, int foreground, int background, const char* path) {
    char buffer[kMarkupMax + 2];
    int width = right - left + 1;
    if (width > kMarkupMax) width = kMarkupMax;
    if (width < 0) width = 0;
    int blanks = AbbreviatePath(buffer, path, width);
    int length = width - blanks;
    // The rest of the field is filled with blanks, so a shorter path wipes out a longer one drawn
    // there before.
    std::memset(buffer + length, ' ', blanks);
    buffer[width] = '\0';
    WriteSpan(row, left, foreground, background, std::string_view(buffer, width));
}

int VisibleLength(const char* text) {
    int count = 0;
    for (; *text; ++text)
        if (static_cast<uint8_t>(*text) != kCaret) ++count;
    return count;
}

const char* PadMarkup(const char* text, int width) {
    // The result is overwritten by the next call, so it must be used or copied before then.
    static char result[kMarkupMax + 1];
    int out = 0;
    result[out++] = ' ';
    int placed = 0;
    // Keep room for the closing blank and the terminator whatever the width and the carets.
    while (placed < width - 2 && out < kMarkupMax - 1) {
        if (*text) {
            // Carets are copied but not counted: "^F^ile" at width 8 gives 10 bytes that fill 8
            // columns. Text beyond width - 2 visible characters is cut off.
            if (static_cast<uint8_t>(*text) != kCaret) ++placed;
            result[out++] = *text++;
        } else {
            result[out++] = ' ';
            ++placed;
        }
    }
    result[out++] = ' ';
    result[out] = '\0';
    return result;
}

// destination needs room for width + 1 bytes. The result is the number of columns left unused,
// which WritePath fills with blanks.
int AbbreviatePath(char* destination, const char* path, int width) {
    int length = static_cast<int>(std::strlen(path));
    if (length <= width) {
        std::memcpy(destination, path, length + 1);
        return width - length;
    }
    // Keep the drive and the first directory, then "..." and as much of the end as fits.
    int kept = 0;
    int backslashes = 0;
    while (kept < width && backslashes < 2) {
        if (path[kept] == '\\') ++backslashes;
        destination[kept] = path[kept];
        ++kept;
    }
    if (backslashes < 2) {
        // With fewer than two backslashes in the first width characters there is no directory to
        // keep, so the path is simply cut.
        std::memcpy(destination, path, width);
    } else {
        // Dots fill the whole remainder first, so that fewer than three columns still get as many
        // as fit. For width 20, C:\WORK\REPORTS\SUMMARY.TXT keeps 8 characters, and a tail of 9
        // gives C:\WORK\...MMARY.TXT.
        std::memset(destination + kept, '.', width - kept);
        int tail = width - kept - 3;
        if (tail > 0) std::memcpy(destination + kept + 3, path + length - tail, tail);
    }
    destination[width] = '\0';
    return 0;
}

uint16_t HideCursor() {
    uint16_t shape = Screen().CursorShape();
    // Only the start byte is replaced: 0x0607 becomes 0x2007. The old shape is returned for
    // SetCursorShape, so nested calls work if each restores its own value.
    Screen().SetCursorShape(static_cast<uint16_t>(kHiddenStart | (shape & 0x00FF)));
    return shape;
}

void SetCursorShape(uint16_t shape) { Screen().SetCursorShape(shape); }

// The mode is in the low byte and the page in the high byte: mode 3 on page 1 gives 0x0103.
uint16_t GetVideoMode() { return static_cast<uint16_t>(Screen().VideoMode() | (Screen().ActivePage() << 8)); }

void SetBlinking(int on) {
    toolkit::state.blinkEnabled = on ? 1 : 0;
    Screen().SetBlinking(on != 0);
}

void SaveTextState(TextState& state) {
    // Saving also hides the cursor, which stays hidden until RestoreTextState puts the shape back.
    state.cursorShape = HideCursor();
    state.textColour = static_cast<uint16_t>(Text().TextColour());
    state.backgroundColour = static_cast<uint32_t>(Text().Background());
    state.row = static_cast<uint16_t>(Text().Row());
    state.column = static_cast<uint16_t>(Text().Column());
}

void RestoreTextState(const TextState& state) {
    Text().SetPosition(state.row, state.column);
    // The saved values came straight from Text(), so they go back the same way; SetColours would
    // apply its bright background rule to them a second time.
    Text().SetBackground(static_cast<int>(state.backgroundColour));
    Text().SetTextColour(state.textColour);
    Screen().SetCursorShape(state.cursorShape);
}
