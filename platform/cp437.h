#pragma once
// Code page 437, the PC's character set, to and from Unicode.
#include <string>
#include <string_view>

namespace platform {

extern const char32_t kCp437ToUnicode[256];
// Writes the UTF-8 form of code (below 10000h) into out; returns its length in bytes.
int EncodeUtf8(char32_t code, char* out);
// Every byte as its code page 437 glyph in UTF-8 (00h as a blank).
std::string Cp437ToUtf8(std::string_view text);
// The code page 437 character of a Unicode code point, or -1 when there is none.
int UnicodeToCp437(char32_t code);

}  // namespace platform
