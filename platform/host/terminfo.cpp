#include "platform/host/terminfo.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/host/input_decoder.h"
#include "platform/host/terminfo_file.h"

namespace platform::host {

namespace {

// Where ncurses looks when the environment names no folder (its compiled list, and the
// folder an empty item of a list stands for), known when the build found ncurses' config.
#if defined(KEL_TERMINFO_DIRS) && defined(KEL_TERMINFO_DEFAULT)
constexpr bool kFilesReadable = true;
constexpr std::string_view kCompiledFolders = KEL_TERMINFO_DIRS;
constexpr std::string_view kDefaultFolder = KEL_TERMINFO_DEFAULT;
#else
constexpr bool kFilesReadable = false;
constexpr std::string_view kCompiledFolders, kDefaultFolder;
#endif

// The longest TERM that setupterm takes.
constexpr size_t kMaxTermName = 512;

// The capabilities by terminfo name, from the entry file or from ncurses.
class CapabilitySource {
public:
    virtual std::string String(const char* name) const = 0;  // empty: not there
    virtual int Number(const char* name) const = 0;          // not above 0: not there

protected:
    ~CapabilitySource() = default;
};

class NcursesCapabilities final : public CapabilitySource {
public:
    std::string String(const char* name) const override {
        char* value = tigetstr(const_cast<char*>(name));
        if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
        return value;
    }
    int Number(const char* name) const override { return tigetnum(const_cast<char*>(name)); }
};

// A name as tigetstr and tigetnum take it: a standard capability by its index, any other as an
// extended one. (No extended number is read.)
class FileCapabilities final : public CapabilitySource {
public:
    explicit FileCapabilities(const TerminfoFile& entry) : entry_(entry) {}
    std::string String(const char* name) const override {
        if (const StandardCapability* row = FindStandardCapability(name, CapabilityKind::String)) {
            return std::string(entry_.String(row->index));
        }
        return std::string(entry_.ExtendedString(name));
    }
    int Number(const char* name) const override {
        const StandardCapability* row = FindStandardCapability(name, CapabilityKind::Number);
        return row ? entry_.Number(row->index) : -1;
    }

private:
    const TerminfoFile& entry_;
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
TerminalInfo Describe(std::string name, const CapabilitySource* source) {
    TerminalInfo info;
    info.name = std::move(name);
    info.known = source != nullptr;
    bool xtermFamily = StartsWith(info.name, "xterm") || StartsWith(info.name, "tmux") ||
                       StartsWith(info.name, "screen") || StartsWith(info.name, "rxvt");
    if (!info.known) {
        // No entry: the xterm forms, which the decoder knows anyway, and eight colours.
        info.mouse = xtermFamily;
        if (xtermFamily) {
            info.enterAlternateScreen = "\x1b[?1049h";
            info.leaveAlternateScreen = "\x1b[?1049l";
            info.keypadOff = "\x1b[?1l\x1b>";
        }
        return info;
    }
    int colours = source->Number("colors");
    info.colours = colours > 0 ? colours : 8;
    info.mouse = !source->String("kmous").empty() || xtermFamily;
    std::string ss = source->String("Ss");
    if (!ss.empty() || StartsWith(info.name, "xterm")) {
        info.cursorShapes = true;
        info.cursorShapeReset = source->String("Se");
        if (info.cursorShapeReset.empty()) info.cursorShapeReset = "\x1b[0 q";
    }
    std::string civis = source->String("civis"), cnorm = source->String("cnorm");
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
        if (!bytes.empty()) info.keys.emplace_back(bytes, NamedKeyCode(key.key));
    }
    return info;
}

// The bytes of one entry file: a few KB on the stack hold every usual entry.
class EntryBuffer {
public:
    char* Room(size_t size) {
        if (size <= sizeof small_) return small_;
        if (size > largeSize_) {
            large_ = std::make_unique_for_overwrite<char[]>(size);
            largeSize_ = size;
        }
        return large_.get();
    }

private:
    char small_[4096];
    std::unique_ptr<char[]> large_;
    size_t largeSize_ = 0;
};

TerminfoRead ReadEntryFile(const char* path, EntryBuffer& buffer, TerminfoFile& entry) {
    // Where ncurses' access() or fopen() fails, this open fails alike; where this one fails
    // without waiting (a lease held) or is interrupted, ncurses' would wait or try again.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == EWOULDBLOCK || errno == EINTR ? TerminfoRead::Doubtful : TerminfoRead::NotEntry;
    TerminfoRead result = TerminfoRead::Doubtful;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        // Left to ncurses.
    } else if (!S_ISREG(info.st_mode)) {
        // A folder or a device gives ncurses no entry either (and a FIFO would keep it waiting).
        result = TerminfoRead::NotEntry;
    } else if (info.st_size > 0) {
        // The size as fstat says, with no read for the end: an entry file is not written to
        // while it is read. A size of nothing stays Doubtful: a pseudo-file may say so and
        // still hold bytes.
        size_t want = std::min(static_cast<size_t>(info.st_size), kTerminfoReadLimit);
        char* bytes = buffer.Room(want);
        size_t got = 0;
        ssize_t count = 1;
        while (got < want && count > 0) {
            count = read(fd, bytes + got, want - got);
            if (count > 0) got += static_cast<size_t>(count);
            if (count < 0 && errno == EINTR) count = 1;
        }
        if (count >= 0) result = entry.Parse({bytes, got});
    }
    close(fd);
    return result;
}

std::string_view OrDefault(std::string_view folder) { return folder.empty() ? kDefaultFolder : folder; }

// ncurses' search for DIR/<first character>/<name> over a list of folders, one by one.
class EntrySearch {
public:
    enum class Outcome { Searching, Found, AskNcurses };

    EntrySearch(std::string_view name, EntryBuffer& buffer, TerminfoFile& entry)
        : name_(name), buffer_(buffer), entry_(entry) {}

    Outcome outcome() const { return outcome_; }

    // The folder in one or two parts (an item of $HOME and "/.terminfo"); true when the search
    // is over.
    bool Try(std::string_view folder, std::string_view folderEnd = {}) {
        if (outcome_ != Outcome::Searching) return true;
        // A path longer than this goes to ncurses, which has limits of its own.
        char path[1024];
        if (folder.size() + folderEnd.size() + name_.size() + 4 > sizeof path) {
            outcome_ = Outcome::AskNcurses;
            return true;
        }
        char* at = std::copy(folder.begin(), folder.end(), path);
        at = std::copy(folderEnd.begin(), folderEnd.end(), at);
        *at++ = '/';
        *at++ = name_[0];
        *at++ = '/';
        at = std::copy(name_.begin(), name_.end(), at);
        *at = '\0';
        switch (ReadEntryFile(path, buffer_, entry_)) {
        case TerminfoRead::Entry: outcome_ = Outcome::Found; break;
        case TerminfoRead::NotEntry: break;
        case TerminfoRead::Doubtful: outcome_ = Outcome::AskNcurses; break;
        }
        return outcome_ != Outcome::Searching;
    }

    // Each folder of a list split at ':', an empty item standing for the default folder. The
    // last item ends with lastEnd: ncurses splits "$HOME/.terminfo" as well.
    bool TryList(std::string_view list, std::string_view lastEnd = {}) {
        for (size_t colon = list.find(':'); colon != std::string_view::npos; colon = list.find(':')) {
            if (Try(OrDefault(list.substr(0, colon)))) return true;
            list.remove_prefix(colon + 1);
        }
        return Try(lastEnd.empty() ? OrDefault(list) : list, lastEnd);
    }

private:
    std::string_view name_;
    EntryBuffer& buffer_;
    TerminfoFile& entry_;
    Outcome outcome_ = Outcome::Searching;
};

// A name that ncurses refuses to look up (or cannot): it never becomes a path here.
bool NameForFiles(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= kMaxTermName &&
           name.find_first_of("/:") == std::string_view::npos;
}

// Run with raised privileges, ncurses ignores the environment and checks each file against the
// real ids; the ids at the start come with the process, at no system call's cost.
bool Privileged() {
    return getauxval(AT_SECURE) != 0 || getauxval(AT_UID) != getauxval(AT_EUID) ||
           getauxval(AT_GID) != getauxval(AT_EGID);
}

// A folder list that holds an entry itself (ncurses' "hex:" and "b64:" forms).
bool HoldsEntry(std::string_view list) {
    return list.find("hex:") != std::string_view::npos || list.find("b64:") != std::string_view::npos;
}

}  // namespace

bool TerminfoFilesReadable() { return kFilesReadable; }

std::optional<TerminalInfo> ReadTerminalInfoFromFile(std::string_view term) {
    if (!kFilesReadable || !NameForFiles(term) || Privileged()) return std::nullopt;
    // A one-character CC makes ncurses rewrite the command character of every string.
    const char* cc = std::getenv("CC");
    if (cc != nullptr && std::strlen(cc) == 1) return std::nullopt;
    const char* terminfo = std::getenv("TERMINFO");
    const char* home = std::getenv("HOME");
    const char* terminfoDirs = std::getenv("TERMINFO_DIRS");
    for (const char* list : {terminfo, home, terminfoDirs}) {
        if (list && HoldsEntry(list)) return std::nullopt;
    }

    EntryBuffer buffer;
    TerminfoFile entry;
    EntrySearch search(term, buffer, entry);
    // ncurses' order; a variable set to nothing adds no folder.
    bool over = terminfo && *terminfo && search.TryList(terminfo);
    over = over || (home && search.TryList(home, "/.terminfo"));
    over = over || (terminfoDirs && *terminfoDirs && search.TryList(terminfoDirs));
    if (!over) search.TryList(kCompiledFolders.empty() ? kDefaultFolder : kCompiledFolders);
    if (search.outcome() != EntrySearch::Outcome::Found) return std::nullopt;
    // setupterm refuses a generic or a hard-copy terminal; that answer is ncurses' own.
    const StandardCapability* generic = FindStandardCapability("gn", CapabilityKind::Boolean);
    const StandardCapability* hardCopy = FindStandardCapability("hc", CapabilityKind::Boolean);
    if (entry.Boolean(generic->index) || entry.Boolean(hardCopy->index)) return std::nullopt;
    FileCapabilities source(entry);
    return Describe(std::string(term), &source);
}

TerminalInfo ReadTerminalInfoByNcurses(const std::string& term, int fd) {
    if (term.empty()) return Describe(term, nullptr);
    int error = 0;
    bool known = setupterm(term.c_str(), fd, &error) == OK;
    NcursesCapabilities source;
    TerminalInfo info = Describe(term, known ? &source : nullptr);
    // The record holds copies. setupterm keeps a terminal even for one it refuses (hard copy).
    if (cur_term != nullptr) del_curterm(cur_term);
    return info;
}

TerminalInfo ReadTerminalInfo(int fd) {
    const char* term = std::getenv("TERM");
    std::string name = term ? term : "";
    if (std::optional<TerminalInfo> info = ReadTerminalInfoFromFile(name)) return std::move(*info);
    return ReadTerminalInfoByNcurses(name, fd);
}

}  // namespace platform::host
