/*
 * Turns the TERM variable and ncurses' database entry for it into one plain TerminalInfo record.
 * ReadTerminalInfo makes ncurses load the entry, Describe queries it by capability name through
 * Capabilities, and ncurses' terminal is then deleted. The look-ups go through ncurses' global
 * current terminal, so they must all happen between setupterm and del_curterm. Without an entry
 * the record is filled from the terminal's name and the defaults of TerminalInfo.
 */
#include "platform/host/terminfo.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/input_decoder.h"

namespace platform::host {

namespace {

// The capabilities by terminfo name, of the terminal setupterm set up.
class Capabilities {
public:
    std::string String(const char* name) const {
        // tigetstr gives null for an absent capability and (char*)-1 for a name that is no string
        // capability. Both become empty, so callers need only test empty().
        char* value = tigetstr(const_cast<char*>(name));
        if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
        return value;
    }
    int Number(const char* name) const { return tigetnum(const_cast<char*>(name)); }  // not above 0: not there
};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

struct KeyCapability {
    const char* name;
    NamedKey key;
};

constexpr KeyCapability kKeyCapabilities[] = {
    {"kcuu1", NamedKey::Up},   {"kcud1", NamedKey::Down}, {"kcub1", NamedKey::Left},   {"kcuf1", NamedKey::Right},
    {"khome", NamedKey::Home}, {"kend", NamedKey::End},   {"kpp", NamedKey::PgUp},     {"knp", NamedKey::PgDn},
    {"kich1", NamedKey::Ins},  {"kdch1", NamedKey::Del},  {"kf1", NamedKey::F1},       {"kf2", NamedKey::F2},
    {"kf3", NamedKey::F3},     {"kf4", NamedKey::F4},     {"kf5", NamedKey::F5},       {"kf6", NamedKey::F6},
    {"kf7", NamedKey::F7},     {"kf8", NamedKey::F8},     {"kf9", NamedKey::F9},       {"kf10", NamedKey::F10},
    {"kf11", NamedKey::F11},   {"kf12", NamedKey::F12},   {"kcbt", NamedKey::BackTab},
};

// The record from the capabilities of a known terminal (source), or for a TERM without an entry.
TerminalInfo Describe(std::string name, const Capabilities* source) {
    TerminalInfo info;
    info.name = std::move(name);
    info.known = source != nullptr;
    bool xtermFamily = StartsWith(info.name, "xterm") || StartsWith(info.name, "tmux") ||
                       StartsWith(info.name, "screen") || StartsWith(info.name, "rxvt");
    if (!info.known) {
        // No entry: the xterm forms, which the decoder knows anyway, and eight colours.
        info.mouse = xtermFamily;
        // TERM=xterm-foo without an entry gets mouse and the alternate screen; TERM=foo gets
        // neither. Cursor shapes stay off for both.
        if (xtermFamily) {
            info.enterAlternateScreen = "\x1b[?1049h";
            info.leaveAlternateScreen = "\x1b[?1049l";
            info.keypadOff = "\x1b[?1l\x1b>";
        }
        return info;
    }
    int colours = source->Number("colors");
    // tigetnum is negative for a missing number, so -1 becomes 8 here, as 0 does.
    info.colours = colours > 0 ? colours : 8;
    info.mouse = !source->String("kmous").empty() || xtermFamily;
    std::string ss = source->String("Ss");
    // A name starting with xterm counts as having cursor shapes even when its entry lacks Ss; the
    // other families need Ss.
    if (!ss.empty() || StartsWith(info.name, "xterm")) {
        info.cursorShapes = true;
        info.cursorShapeReset = source->String("Se");
        if (info.cursorShapeReset.empty()) info.cursorShapeReset = "\x1b[0 q";
    }
    std::string civis = source->String("civis"), cnorm = source->String("cnorm");
    // Taken only as a pair: with one missing, both defaults stay, so hiding and showing always
    // come from the same source.
    if (!civis.empty() && !cnorm.empty()) {
        info.hideCursor = civis;
        info.showCursor = cnorm;
    }
    info.enterAlternateScreen = source->String("smcup");
    info.leaveAlternateScreen = source->String("rmcup");
    info.keypadOff = source->String("rmkx");
    info.lineDrawingOn = source->String("smacs");
    info.lineDrawingOff = source->String("rmacs");
    info.acsc = source->String("acsc");
    info.enableLineDrawing = source->String("enacs");
    for (const KeyCapability& key : kKeyCapabilities) {
        std::string bytes = source->String(key.name);
        // An absent key adds no row, so no empty byte string gets into the list.
        if (!bytes.empty()) info.keys.emplace_back(bytes, NamedKeyCode(key.key));
    }
    return info;
}

}  // namespace

TerminalInfo ReadTerminalInfo(int fd) {
    const char* term = std::getenv("TERM");
    std::string name = term ? term : "";
    // Returns before setupterm, so there is no ncurses terminal to free on this path.
    if (name.empty()) return Describe(name, nullptr);
    int error = 0;
    // With a non-null error pointer setupterm returns ERR on failure; with a null one it would
    // print a message and exit the program.
    bool known = setupterm(name.c_str(), fd, &error) == OK;
    Capabilities source;
    TerminalInfo info = Describe(name, known ? &source : nullptr);
    // The record holds copies. setupterm keeps a terminal even for one it refuses (hard copy).
    if (cur_term != nullptr) del_curterm(cur_term);
    return info;
}

}  // namespace platform::host
