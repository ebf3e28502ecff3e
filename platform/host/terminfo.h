#pragma once
// What the terminal database says about the terminal on /dev/tty. Kept apart because
// <term.h> defines macros with everyday names (lines, columns, ...).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::host {

struct TerminalInfo {
    std::string name;    // TERM
    bool known = false;  // the database has an entry for it
    int colours = 8;
    bool mouse = false;            // xterm mouse reporting (kmous, or a terminal family that has it)
    bool cursorShapes = false;     // DECSCUSR
    std::string cursorShapeReset;  // Se, or CSI 0 SP q
    std::string hideCursor = "\x1b[?25l";
    std::string showCursor = "\x1b[?25h";
    // smcup and rmcup; either empty when the terminal has no alternate screen.
    std::string enterAlternateScreen, leaveAlternateScreen;
    std::string keypadOff;  // rmkx: the keypad and the cursor keys back in their normal mode
    std::string lineDrawingOn, lineDrawingOff, acsc;
    // enacs: where smacs only shifts to G1 (Ctrl+N), this designates the line-drawing set
    // into G1 first; without it G1 may hold plain letters and every frame shows as "lqqk".
    std::string enableLineDrawing;
    std::vector<std::pair<std::string, uint16_t>> keys;  // key strings and their BIOS codes
};

// What ncurses' database says about TERM for the terminal on fd (setupterm, then a look-up of
// each capability this program uses); ncurses' terminal is freed again, the record holds copies.
TerminalInfo ReadTerminalInfo(int fd);

}  // namespace platform::host
