/*
 * Translates between DOS-view paths and host paths, matches names against DOS wildcards, and turns
 * errno values and date formats into DOS numbers. HostToDos makes a path absolute and normalizes
 * it on the way out; DosToHost only swaps separators on the way back, so a relative path stays
 * relative and ".." is kept. The one piece of file-level state is the program folder pair, which
 * must be set before paths under that folder are translated. Both ways of matching a pattern rest
 * on SplitAtLastDot and MatchPart, so they share the rules for "?" and "*".
 */
#include "platform/host/dos_view.h"
#include "platform/dos_error.h"

#include <cerrno>

namespace platform::host {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

struct Parts {
    std::string_view base, extension;
    // Tells "A." from "A": both have an empty extension, but only the first has a dot.
    bool dot = false;
};

// "." and ".." are whole names; a leading dot (.profile) starts the extension, as the last dot.
Parts SplitAtLastDot(std::string_view name) {
    if (name == "." || name == "..") return Parts{name, {}, false};
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return Parts{name, {}, false};
    return Parts{name.substr(0, dot), name.substr(dot + 1), true};
}

bool MatchPart(std::string_view pattern, std::string_view part) {
    size_t i = 0;
    for (; i < pattern.size(); ++i) {
        char p = pattern[i];
        if (p == '*') return true;
        if (p == '?') {
            if (i >= part.size()) continue;  // "?" also matches the end of the part
            continue;
        }
        if (i >= part.size() || part[i] != p) return false;
    }
    return part.size() <= pattern.size();
}

// Only a folder whose DOS view does not come back by itself is kept: its host path and
// that DOS view without the drive.
std::string programFolderHost;
std::string programFolderDos;

}  // namespace

void SetProgramFolder(std::string_view hostFolder) {
    programFolderHost.clear();
    programFolderDos.clear();
    if (hostFolder.find('\\') == std::string_view::npos) return;
    programFolderHost.assign(hostFolder);
    // HostToDos yields at least "C:\", so dropping the two drive characters leaves a path that
    // starts with "\", the form DosToHost compares after removing its own drive.
    programFolderDos = HostToDos(hostFolder, "/").substr(2);
}

bool DosToHost(std::string_view dos, std::string& host) {
    if (HasDrive(dos)) {
        if (dos[0] != 'C' && dos[0] != 'c') return false;
        dos.remove_prefix(2);
    }
    std::string_view folder = programFolderDos;
    // The match must end at a separator or at the end of the path: with the folder \opt\a\b, the
    // path \opt\a\bc is not inside it.
    bool inProgramFolder = !folder.empty() && dos.substr(0, folder.size()) == folder &&
                           (dos.size() == folder.size() || IsSeparator(dos[folder.size()]));
    if (inProgramFolder) dos.remove_prefix(folder.size());
    host.assign(dos);
    for (char& c : host)
        if (c == '\\') c = '/';
    // Put in after the separator loop, which would otherwise turn the backslash in the folder's
    // real name into "/".
    if (inProgramFolder) host.insert(0, programFolderHost);
    return true;
}

// Works on the text alone and does not resolve symbolic links. "/a//b/./../c" gives "/a/c", and a
// ".." at the root is dropped.
std::string NormalizeHostPath(std::string_view absolute) {
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at <= absolute.size()) {
        size_t end = absolute.find('/', at);
        if (end == std::string_view::npos) end = absolute.size();
        std::string_view part = absolute.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string result;
    for (std::string_view part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

std::string HostToDos(std::string_view host, std::string_view cwd) {
    std::string absolute;
    if (host.empty() || host[0] != '/') {
        absolute.assign(cwd);
        absolute += '/';
    }
    absolute += host;
    std::string dos = "C:" + NormalizeHostPath(absolute);
    for (char& c : dos)
        if (c == '/') c = '\\';
    return dos;
}

std::string HostWord(std::string_view word) {
    std::string host;
    // "C:x" has no separator after the colon and stays as it is, as does "D:\x", which DosToHost
    // refuses.
    if (HasDrive(word) && word.size() > 2 && IsSeparator(word[2]) && DosToHost(word, host)) return host;
    return std::string(word);
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        // Trailing blanks leave end equal to at, and no empty word is added.
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
    Parts p = SplitAtLastDot(pattern);
    Parts n = SplitAtLastDot(name);
    if (!MatchPart(p.base, n.base)) return false;
    // "*" therefore takes "README" but not "A.TXT", while "*.*" takes both, since "*" also matches
    // an empty extension.
    if (!p.dot) return n.extension.empty();
    return MatchPart(p.extension, n.extension);
}

DosPattern::DosPattern(std::string_view pattern) : text_(pattern) {
    Parts p = SplitAtLastDot(text_);
    fixed_ = p.dot && !p.extension.empty() && p.base.find('*') == std::string_view::npos &&
             p.extension.find_first_of("*?") == std::string_view::npos;
    if (!fixed_) return;
    baseLength_ = p.base.size();
    // "?" matches the end of the base too, so the base may stop after its last fixed character.
    size_t lastFixed = p.base.find_last_not_of('?');
    shortest_ = (lastFixed == std::string_view::npos ? 0 : lastFixed + 1) + text_.size() - baseLength_;
    longest_ = text_.size();
}

bool DosPattern::Matches(std::string_view name) const {
    if (!fixed_) return MatchesDosPattern(text_, name);
    if (name.size() < shortest_ || name.size() > longest_) return false;
    std::string_view pattern = text_;
    size_t tail = pattern.size() - baseLength_;
    // shortest_ is at least tail, so the length test above keeps this subtraction from wrapping
    // below zero.
    if (name.substr(name.size() - tail) != pattern.substr(baseLength_)) return false;
    return MatchPart(pattern.substr(0, baseLength_), name.substr(0, name.size() - tail));
}

int DosErrorOfErrno(int error) {
    switch (error) {
    case 0: return NoError;
    case ENOENT: return FileNotFound;
    case ENOTDIR: return PathNotFound;
    case EBADF: return BadHandle;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return AccessDenied;
    case EINVAL:
    case ENAMETOOLONG: return InvalidArgument;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return NoSpace;
    case EXDEV: return NotSameDevice;
    // An errno without a case, such as EEXIST, keeps its own number.
    default: return error;
    }
}

int DateOrderOfFormat(std::string_view format) {
    int day = -1, month = -1, year = -1, position = 0;
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        // Consuming the character after "%" here also keeps "%%d" from being read as a day.
        char c = format[++i];
        if (c == 'E' || c == 'O' || c == '-' || c == '_' || c == '0' || c == '^' || c == '#') {
            if (i + 1 >= format.size()) break;
            c = format[++i];
        }
        switch (c) {
        case 'd':
        case 'e':
            // Only the first day counts, and positions matter only relative to each other:
            // "%d.%m.%Y" gives day 0, month 1, year 2, hence order 1.
            if (day < 0) day = position++;
            break;
        case 'm':
        case 'b':
        case 'B':
        case 'h':
            if (month < 0) month = position++;
            break;
        case 'y':
        case 'Y':
        case 'C':
        case 'g':
        case 'G':
            if (year < 0) year = position++;
            break;
        case 'D':
            month = position++;
            day = position++;
            year = position++;
            break;  // %m/%d/%y
        case 'F':
            year = position++;
            month = position++;
            day = position++;
            break;  // %Y-%m-%d
        default: break;
        }
    }
    if (day < 0 || month < 0 || year < 0) return -1;
    if (month < day && day < year) return 0;
    if (day < month && month < year) return 1;
    if (year < month && month < day) return 2;
    // All three fields are present, but in an order without a number, such as year, day, month.
    return -1;
}

}  // namespace platform::host
