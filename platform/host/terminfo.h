#pragma once
// What the terminal database says about the terminal on /dev/tty. Kept apart because
// <term.h> defines macros with everyday names (lines, columns, ...).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// What the database says about TERM for the terminal on fd. The entry's file is read here
// when that gives a clear answer: ncurses' setupterm costs a login-time call most of its
// system calls and page faults. Whenever this reading finds no entry or has a doubt, ncurses
// reads it as before, so the record is the same either way.
TerminalInfo ReadTerminalInfo(int fd);

// The two readings apart, for a TERM name (the tests hold them side by side):
// the entry file found in ncurses' folders in ncurses' order and read here; nothing when it
// finds no entry, or when the answer is ncurses' to give (see terminfo.cpp).
std::optional<TerminalInfo> ReadTerminalInfoFromFile(std::string_view term);
// ncurses alone: setupterm and its look-ups; its terminal is freed again.
TerminalInfo ReadTerminalInfoByNcurses(const std::string& term, int fd);
// Whether this build knows ncurses' own folders; without them ncurses reads every entry.
bool TerminfoFilesReadable();

}  // namespace platform::host
