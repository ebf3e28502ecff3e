#include "settings/settings.h"

#include <cstring>

#include "platform/platform.h"
#include "platform/program_folder.h"

namespace {

constexpr const char* kSettingsFileName = "KELVARIN.DAT";
// The new record is written beside the old one and renamed over it, so that the file on
// disk is always one whole record, old or new, whatever happens during a save.
constexpr const char* kSettingsTempName = "KELVARIN.$$$";

// The file system may give DOS's own numbers where the C library's are meant: path not
// found is ENOENT and access denied EACCES there.
int AsSettingsError(int error) {
    if (error == platform::kPathNotFound) return platform::kFileNotFound;
    if (error == platform::kDosAccessDenied) return platform::kAccessDenied;
    return error;
}

// The whole path of a file beside the program, copied: ProgramPath's name part is rewritten
// by every user.
void NameBesideProgram(const char* name83, char* out) {
    std::strncpy(out, ProgramFile(name83), kProgramPathSize - 1);
    out[kProgramPathSize - 1] = '\0';
}

char settingsPath[kProgramPathSize];
char tempPath[kProgramPathSize];

// Writes the record to the temporary file and flushes it to the disk; 0 or the error.
int WriteTempFile(const char* path) {
    platform::Files& files = FileSystem();
    int handle = -1;
    int error = files.Create(path, handle);
    if (error != 0) return AsSettingsError(error);
    int done = 0;
    int writeError = files.Write(handle, &Settings, kSettingsFileSize, done);
    if (writeError != 0 || done != kSettingsFileSize) error = platform::kBadFile;
    if (error == 0) error = AsSettingsError(files.Commit(handle));
    int closeError = files.Close(handle);
    if (error == 0) error = AsSettingsError(closeError);
    return error;
}

}  // namespace

uint8_t SettingsChecksum(const SettingsRecord& record) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    unsigned sum = 0;
    for (int i = 2; i < kSettingsFileSize; ++i) sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

int LoadSettings() {
    NameBesideProgram(kSettingsFileName, settingsPath);
    platform::Files& files = FileSystem();
    int handle = -1;
    int error = files.Open(settingsPath, platform::OpenMode::Read, handle);
    if (error != 0) return AsSettingsError(error);
    static uint8_t buffer[kSettingsFileSize];
    int done = 0;
    int readError = files.Read(handle, buffer, kSettingsFileSize, done);
    if (readError != 0 || done != kSettingsFileSize) {
        error = platform::kBadFile;
    } else if (buffer[0] != kSettingsVersion) {
        error = platform::kIncorrectVersion;
    } else {
        // A bad checksum does not undo the load: the values read stay in use.
        std::memcpy(&Settings, buffer, kSettingsFileSize);
        RefreshWorkingColours();
        if (SettingsChecksum(Settings) != buffer[1]) error = platform::kBadFile;
    }
    files.Close(handle);
    return error;
}

int SaveSettings() {
    NameBesideProgram(kSettingsFileName, settingsPath);
    NameBesideProgram(kSettingsTempName, tempPath);
    Settings.checksum = SettingsChecksum(Settings);
    platform::Files& files = FileSystem();

    // A read-only KELVARIN.DAT must stay as it is, though a rename could replace it: ask
    // for write access to the old file first (it is neither truncated nor changed). A folder
    // that is not writable cannot hold the new file, so that save is refused with 13 even
    // when KELVARIN.DAT itself is writable: writing over it in place would give up the one
    // whole record, old or new, that the rename keeps.
    int handle = -1;
    int error = files.Open(settingsPath, platform::OpenMode::Write, handle);
    if (error == 0) {
        files.Close(handle);
    } else if (AsSettingsError(error) != platform::kFileNotFound) {
        return AsSettingsError(error);
    }

    error = WriteTempFile(tempPath);
    if (error == 0) error = AsSettingsError(files.Rename(tempPath, settingsPath));
    if (error != 0) files.Delete(tempPath);
    return error;
}
