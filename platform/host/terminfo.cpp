#include "platform/host/terminfo.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/input_decoder.h"

namespace platform::host {

namespace {

std::string Capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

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

}  // namespace

TerminalInfo ReadTerminalInfo(int fd) {
    TerminalInfo info;
    const char* term = std::getenv("TERM");
    info.name = term ? term : "";
    int error = 0;
    info.known = !info.name.empty() && setupterm(nullptr, fd, &error) == OK;
    bool xtermFamily = StartsWith(info.name, "xterm") || StartsWith(info.name, "tmux") ||
                       StartsWith(info.name, "screen") || StartsWith(info.name, "rxvt");
    if (!info.known) {
        // No entry: the xterm forms, which the decoder knows anyway, and eight colours.
        info.mouse = xtermFamily;
        if (xtermFamily) info.leaveAlternateScreen = "\x1b[?1049l";
        return info;
    }
    int colours = tigetnum(const_cast<char*>("colors"));
    info.colours = colours > 0 ? colours : 8;
    info.mouse = !Capability("kmous").empty() || xtermFamily;
    std::string ss = Capability("Ss");
    if (!ss.empty() || StartsWith(info.name, "xterm")) {
        info.cursorShapes = true;
        info.cursorShapeReset = Capability("Se");
        if (info.cursorShapeReset.empty()) info.cursorShapeReset = "\x1b[0 q";
    }
    std::string civis = Capability("civis"), cnorm = Capability("cnorm");
    if (!civis.empty() && !cnorm.empty()) {
        info.hideCursor = civis;
        info.showCursor = cnorm;
    }
    info.leaveAlternateScreen = Capability("rmcup");
    info.lineDrawingOn = Capability("smacs");
    info.lineDrawingOff = Capability("rmacs");
    info.acsc = Capability("acsc");
    info.enableLineDrawing = Capability("enacs");
    for (const KeyCapability& key : kKeyCapabilities) {
        std::string bytes = Capability(key.name);
        if (!bytes.empty()) info.keys.emplace_back(bytes, NamedKeyCode(key.key));
    }
    return info;
}

}  // namespace platform::host
