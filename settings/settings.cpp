#include "settings/settings.h"

#include <cstddef>
#include <cstring>

#include "platform/platform.h"
#include "platform/program_folder.h"

namespace {

constexpr const char* kSettingsFileName = "KELVARIN.DAT";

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
    platform::CopyText(out, ProgramFile(name83), kProgramPathSize - 1);
}

char settingsPath[kProgramPathSize];
char tempPath[kProgramPathSize];

// The record as this run loaded it (the defaults when no file could be used): a save writes
// what this run changed since then over what is on disk now, so that a run that has been
// open for a while does not undo what another run (a login) saved meanwhile.
SettingsRecord loadedSettings;

struct SettingsField {
    size_t offset, size;
};
constexpr SettingsField kChangeableFields[] = {
    {offsetof(SettingsRecord, dailyDate), 2},
    {offsetof(SettingsRecord, weeklyDate), 2},
    {offsetof(SettingsRecord, monthlyDate), 2},
    {offsetof(SettingsRecord, weekdayDate), 2},
    {offsetof(SettingsRecord, lastSearchDate), 2},
    {offsetof(SettingsRecord, colours), sizeof(ColourScheme)},
    {offsetof(SettingsRecord, editorName), sizeof SettingsRecord::editorName},
    {offsetof(SettingsRecord, editorOptions), sizeof SettingsRecord::editorOptions},
    {offsetof(SettingsRecord, viewerName), sizeof SettingsRecord::viewerName},
    {offsetof(SettingsRecord, viewerOptions), sizeof SettingsRecord::viewerOptions},
};

// Whether this run changed the field since its load.
bool ChangedSinceLoad(const SettingsField& field) {
    const uint8_t* mine = reinterpret_cast<const uint8_t*>(&session::settings);
    const uint8_t* loaded = reinterpret_cast<const uint8_t*>(&loadedSettings);
    return std::memcmp(mine + field.offset, loaded + field.offset, field.size) != 0;
}

// The file as it is now, opened in mode; false when it is missing, unreadable, short, of
// another version or with a bad checksum. exact: it is these 476 bytes and no more.
bool ReadCurrentFile(platform::OpenMode mode, SettingsRecord& onDisk, bool& exact) {
    platform::Files& files = FileSystem();
    int handle = -1;
    if (files.Open(settingsPath, mode, handle) != 0) return false;
    uint8_t buffer[kSettingsFileSize + 1];
    int done = 0;
    int error = files.Read(handle, buffer, sizeof buffer, done);
    files.Close(handle);
    if (error != 0 || done < kSettingsFileSize) return false;
    std::memcpy(&onDisk, buffer, kSettingsFileSize);
    exact = done == kSettingsFileSize;
    return onDisk.version == kSettingsVersion && onDisk.checksum == SettingsChecksum(onDisk);
}

// Writes the record to a new temporary file, flushed, and renames it over the settings
// file, so that the file on disk is always one whole record, old or new; 0 or the error.
int ReplaceSettingsFile(const SettingsRecord& record) {
    platform::Files& files = FileSystem();
    int handle = -1;
    int error = files.CreateTemporary(settingsPath, tempPath, sizeof tempPath, handle);
    if (error != 0) return AsSettingsError(error);
    int done = 0;
    int writeError = files.Write(handle, &record, kSettingsFileSize, done);
    if (writeError != 0 || done != kSettingsFileSize) error = platform::kBadFile;
    if (error == 0) error = AsSettingsError(files.Commit(handle));
    int closeError = files.Close(handle);
    if (error == 0) error = AsSettingsError(closeError);
    if (error == 0) error = AsSettingsError(files.Rename(tempPath, settingsPath));
    if (error != 0) files.Delete(tempPath);
    return error;
}

// Under the folder's lock: the record to write (this run's changes over the file as it is
// now, or this run's whole record when the file on disk is not a valid one), and nothing
// written when that is what the file already holds. 0 or the error.
int SaveUnderLock() {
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

    SettingsRecord onDisk;
    bool exact = false;
    if (!ReadCurrentFile(platform::OpenMode::Read, onDisk, exact)) return ReplaceSettingsFile(session::settings);
    SettingsRecord merged = onDisk;
    uint8_t* out = reinterpret_cast<uint8_t*>(&merged);
    const uint8_t* mine = reinterpret_cast<const uint8_t*>(&session::settings);
    for (const SettingsField& field : kChangeableFields)
        if (ChangedSinceLoad(field)) std::memcpy(out + field.offset, mine + field.offset, field.size);
    merged.checksum = SettingsChecksum(merged);
    if (exact && std::memcmp(&merged, &onDisk, kSettingsFileSize) == 0) return 0;  // nothing to save
    return ReplaceSettingsFile(merged);
}

// Nothing of this run's record to save, and the file on disk one whole valid record: true
// when no save is needed at all. Then neither the lock nor a write can change anything (the
// merge would give the file as it is), and one open for reading and writing both asks for the
// write access that a read-only file refuses and reads the record. Anything else is the whole
// save's to decide, under the lock.
bool NothingToSave() {
    for (const SettingsField& field : kChangeableFields)
        if (ChangedSinceLoad(field)) return false;
    SettingsRecord onDisk;
    bool exact = false;
    return ReadCurrentFile(platform::OpenMode::ReadWrite, onDisk, exact) && exact;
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
    loadedSettings = session::settings;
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
        std::memcpy(&session::settings, buffer, kSettingsFileSize);
        loadedSettings = session::settings;
        RefreshWorkingColours();
        if (SettingsChecksum(session::settings) != buffer[1]) error = platform::kBadFile;
    }
    files.Close(handle);
    return error;
}

int SaveSettings() {
    NameBesideProgram(kSettingsFileName, settingsPath);
    session::settings.checksum = SettingsChecksum(session::settings);
    if (NothingToSave()) return 0;
    platform::Files& files = FileSystem();
    // Without the lock (a folder that cannot be read, or another save that does not end) the
    // save goes on: the merge still keeps what the other run wrote before this read.
    int lock = -1;
    bool locked = files.LockFolder(settingsPath, lock) == 0;
    int error = SaveUnderLock();
    if (locked) files.Close(lock);
    // The caller shows the notice once the lock is given up: the notice waits for the user.
    return error;
}
