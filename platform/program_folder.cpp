#include "platform/program_folder.h"

#include <cstring>

#include "platform/platform.h"

namespace platform {

void ProgramFolder::Set(const char* path) {
    // Copied up to its end only: a padding strncpy would write the whole 4 KB every start.
    size_t length = strnlen(path ? path : "", kProgramPathSize - kFileNameRoom);
    std::memcpy(path_, path ? path : "", length);
    path_[length] = '\0';
    fileNamePart_ = 0;
    for (int i = 0; path_[i] != '\0'; ++i)
        if (path_[i] == '\\' || path_[i] == '/' || path_[i] == ':') fileNamePart_ = i + 1;
}

const char* ProgramFolder::File(const char* name83) {
    size_t length = strnlen(name83, kFileNameRoom - 1);
    std::memcpy(path_ + fileNamePart_, name83, length);
    path_[fileNamePart_ + length] = '\0';
    return path_;
}

}  // namespace platform

platform::ProgramFolder& ProgramPath() {
    static platform::ProgramFolder folder;
    return folder;
}

void SetProgramPath(const char* path) {
    ProgramPath().Set(path);
    // Folding never moves a separator, so the file-name part found above stays right.
    DriveSystem().FoldToUpper(ProgramPath().Text());
}

const char* ProgramFile(const char* name83) { return ProgramPath().File(name83); }
