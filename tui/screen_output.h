#pragma once
// Writers for pieces of text that may hold any byte (screen cells read back, parts of a
// markup string): the toolkit's own, beside the NUL-terminated writers of screen_writing.h.
#include <string_view>

// At the text position; '\n' moves to the start of the next row.
void OutputSpan(std::string_view text);
// At the row and column; every byte is drawn as its glyph, '\n' too.
void WriteSpan(int row, int column, int foreground, int background, std::string_view text);
