#pragma once
// The folder of a running program. Both programs name every file beside them (the other
// program, the settings, the batch and message files) by writing its 8.3 name over the
// file-name part of their own full path.

namespace platform {

constexpr int kFileNameRoom = 13;                       // an 8.3 name and its NUL
constexpr int kProgramPathSize = 4096 + kFileNameRoom;  // argument zero can be a long Linux path

// Copies at most `most` characters of text and a NUL to `to`, which holds most + 1. Unlike
// strncpy it writes no padding: a path buffer here is 4 KB.
void CopyText(char* to, const char* text, int most);

class ProgramFolder {
public:
    // Copies path (cut short if too long) and finds the file-name part: after the last
    // backslash, ':' or '/'; without one the files are named as bare names.
    void Set(const char* path);
    // Writes name83 (at most 12 characters) over the file-name part; returns the whole path.
    const char* File(const char* name83);
    const char* Path() const { return path_; }
    char* Text() { return path_; }

private:
    char path_[kProgramPathSize] = {};
    int fileNamePart_ = 0;
};

}  // namespace platform

// The main program's own full path (DOS view), upper-cased as the drive system folds names.
platform::ProgramFolder& ProgramPath();
void SetProgramPath(const char* path);
// ProgramPath().File(name83).
const char* ProgramFile(const char* name83);
using platform::kProgramPathSize;
