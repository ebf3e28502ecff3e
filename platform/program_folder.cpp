/*
 * Keeps the program's path in one buffer and writes file names over its tail, so each File call
 * changes the text behind pointers returned earlier.
 */
#include "platform/program_folder.h"

#include <cstring>

#include "platform/platform.h"

namespace platform {

void CopyText(char* to, const char* text, int most) {
    size_t length = strnlen(text, static_cast<size_t>(most));
    std::memcpy(to, text, length);
    to[length] = '\0';
}

void ProgramFolder::Set(const char* path) {
    // Keeps 13 bytes free at the end, so even 4096 characters ending in a separator leave room for
    // a 12-character name and its NUL.
    CopyText(path_, path ? path : "", kProgramPathSize - kFileNameRoom);
    fileNamePart_ = 0;
    for (int i = 0; path_[i] != '\0'; ++i)
        if (path_[i] == '\\' || path_[i] == '/' || path_[i] == ':') fileNamePart_ = i + 1;
}

const char* ProgramFolder::File(const char* name83) {
    CopyText(path_ + fileNamePart_, name83, kFileNameRoom - 1);
    return path_;
}

}  // namespace platform

platform::ProgramFolder& ProgramPath() {
    static platform::ProgramFolder folder;
    return folder;
}

// The drive service must be installed before this runs.
void SetProgramPath(const char* path) {
    ProgramPath().Set(path);
    // Folding never moves a separator, so the file-name part found above stays right.
    DriveSystem().FoldToUpper(ProgramPath().Text());
}

const char* ProgramFile(const char* name83) { return ProgramPath().File(name83); }
