#pragma once
// Writing strings into the text screen (1-based rows and columns), the caret markup that
// switches between the normal and the hot foreground, fitting texts and paths into fields,
// and the cursor and text state a dialog saves and puts back.
#include <cstdint>

struct TextState {
    uint16_t textColour;        // current foreground, 0-31
    uint32_t backgroundColour;  // current background, 0-7
    uint16_t row;               // text position
    uint16_t column;
    uint16_t cursorShape;  // the shape before the dialog hid the cursor
};

// Markup strings are at most this many characters; PadMarkup's result buffer is one more.
constexpr int kMarkupMax = 161;

// Foreground 0-31 (16-31 blinking), background 0-15 (8-15 bright while blinking is off).
void SetColours(int foreground, int background);
// Writes at the current text position under the pointer guard; never wraps past the edge
// while wrapping is off. '\n' moves to the start of the next row.
void OutputText(const char* text);
// These write at a place: every byte is drawn as its glyph, a control character too.
void WriteText(int row, int column, int foreground, int background, const char* text);
void WriteMarkup(int row, int column, int foreground, int background, int hotForeground, const char* text);
// Blanks the whole row, then writes the text from the column (no markup).
void WriteLine(int row, int column, int foreground, int background, const char* text);
// Blanks the whole row, then writes the text centred.
void WriteCentred(int row, int foreground, int background, const char* text);
// Writes the path shortened or padded to exactly right - left + 1 columns.
void WritePath(int row, int left, int right, int foreground, int background, const char* path);

// The number of characters that are not carets.
int VisibleLength(const char* text);
// A blank, width - 2 visible characters of the text (cut or padded), a blank; markup kept.
// The result lives in one static buffer until the next call.
const char* PadMarkup(const char* text, int width);
// At most width characters of the path into destination (width + 1 bytes), with "..." in the
// middle when it must be shortened; returns the blanks still needed to fill the width.
int AbbreviatePath(char* destination, const char* path, int width);

// Makes the cursor invisible; returns the previous shape.
uint16_t HideCursor();
void SetCursorShape(uint16_t shape);
// The video mode in the low byte, the active display page in the high byte.
uint16_t GetVideoMode();
void SetBlinking(int on);
// Fills the state and hides the cursor.
void SaveTextState(TextState& state);
void RestoreTextState(const TextState& state);
