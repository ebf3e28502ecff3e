#pragma once
// A modal dialog in which the user picks a file by walking drives and directories or by
// typing a name, a directory or a wildcard pattern.
#include <cstdint>

// The nine colours of the dialog, and the background that hides the Help button when no help
// topic is current.
struct SelectorColours {
    uint8_t windowFg, windowBg;
    uint8_t titleFg, titleBg;
    uint8_t passiveFg, passiveBg;
    uint8_t activeFg, activeBg;
    uint8_t hotKeyFg;
    uint8_t hideBg;
};

constexpr int kSelectorNameMax = 128;  // characters of the name buffer and the search field

// name: room for kSelectorNameMax characters and the NUL; receives the chosen file's full
// path. Returns 0..3 when a file was chosen (bit 0 hidden, bit 1 read-only), -2 when the user
// cancelled (name unchanged), -1 when memory ran out for a listing. The current drive and
// directory are as they were when it returns.
int FileSelector(char* name, const char* pattern, const SelectorColours& colours, const char* title);
