#include "platform/program_folder.h"

#include <cstring>

#include "platform/platform.h"

namespace platform {

void ProgramFolder::Set(const char* path) {
    std::strncpy(path_, path ? path : "", kProgramPathSize - kFileNameRoom);
    path_[kProgramPathSize - kFileNameRoom] = '\0';
    fileNamePart_ = 0;
    for (int i = 0; path_[i] != '\0'; ++i)
        if (path_[i] == '\\' || path_[i] == '/' || path_[i] == ':') fileNamePart_ = i + 1;
}

const char* ProgramFolder::File(const char* name83) {
    std::strncpy(path_ + fileNamePart_, name83, kFileNameRoom - 1);
    path_[fileNamePart_ + kFileNameRoom - 1] = '\0';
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
