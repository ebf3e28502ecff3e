#pragma once
// Writers for pieces of text that may hold any byte (screen cells read back, parts of a
// markup string): the toolkit's own, beside the NUL-terminated writers of screen_writing.h.
#include <string_view>

void OutputSpan(std::string_view text);
void WriteSpan(int row, int column, int foreground, int background, std::string_view text);
