#pragma once
// The DOS view of the host: one drive, C:, whose root is the host's root. C:\home\ann\k is
// /home/ann/k; "/" is a separator wherever "\" is. Pure helpers, tested from strings.
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

// The host path of a DOS-view path ("C:\x", "c:/x", "\x", "x\y", "/usr/bin/less"); false for
// another drive letter. A relative path stays relative (to the current directory).
bool DosToHost(std::string_view dos, std::string& host);
// The programs' own folder (an absolute host path). Its DOS view is the path with "\" for
// "/", which a backslash in one of its names makes ambiguous: from then on DosToHost turns
// that DOS view, and any path under it, back into this folder's real path, so that the
// programs' own files (the settings, the lock, the main program, the batch files and the
// messages) are the ones beside them. Pure helpers otherwise; "" forgets it.
void SetProgramFolder(std::string_view hostFolder);
// "C:" and the absolute host path with "\" separators; a relative path is taken against cwd.
std::string HostToDos(std::string_view host, std::string_view cwd);
// "." and ".." taken out of an absolute host path; "/" for the root.
std::string NormalizeHostPath(std::string_view absolute);
// A word that is a DOS-view absolute path (C:\..., C:/...) as its host path; others unchanged.
std::string HostWord(std::string_view word);
// A DOS command-line piece split at blanks, as a DOS program's start-up code splits its tail.
std::vector<std::string> SplitWords(std::string_view text);

// DOS Find First rules on a host name of any length: the pattern and the name are each cut at
// their last dot; "?" matches one character or the end of its part, "*" the rest of its part
// (what follows a "*" in the same part is ignored); a pattern without a dot matches names
// without one. Case-sensitive, as Linux names are.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// A Find First pattern taken apart once for a whole search; Matches answers as
// MatchesDosPattern does, for every name. A pattern of fixed form (no "*", a plain extension:
// "??-??-??.APT") first refuses a name by its length and its extension, which is most names
// of a folder, and then compares the base alone: the extension's dot is the name's last.
class DosPattern {
public:
    explicit DosPattern(std::string_view pattern = {});
    bool Matches(std::string_view name) const;

private:
    std::string text_;
    bool fixed_ = false;
    size_t shortest_ = 0;  // the names it can match: their length, the extension's dot included
    size_t longest_ = 0;
    size_t baseLength_ = 0;  // text_ is the base, then the dot and the extension
};

// The classic error number of an errno value: 2, 3, 9, 13, 22, 24, 28, or the value itself.
int DosErrorOfErrno(int error);

// The country date order (0 MDY, 1 DMY, 2 YMD, -1 unreadable) of a strftime date format.
int DateOrderOfFormat(std::string_view format);

}  // namespace platform::host
