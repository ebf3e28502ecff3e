#include "settings/settings.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "platform/platform.h"
#include "platform/program_folder.h"

namespace {

constexpr const char* kSettingsFileName = "KELVARIN.DAT";

// The file system may give DOS's own numbers where the C library's are meant: path not
// found is ENOENT and access denied EACCES there.
int AsSettingsError(int error) {
    if (error == platform::PathNotFound) return platform::FileNotFound;
    if (error == platform::DosAccessDenied) return platform::AccessDenied;
    return error;
}

// The whole path of a file beside the program, copied: ProgramPath's name part is rewritten
// by every user.
void NameBesideProgram(const char* name83, char* out) {
    platform::CopyText(out, ProgramFile(name83), kProgramPathSize - 1);
}

char settingsPath[kProgramPathSize];
char tempPath[kProgramPathSize];

// This run's record as it was at its load (the defaults when no file could be used) or at its
// last save: a save writes what this run changed since then over what is on disk now, so
// that a run that has been open for a while undoes nothing that another run (a login) saved
// meanwhile, neither before this run's first save nor between two of its saves.
SettingsRecord baseline;

struct SettingsField {
    size_t offset, size;
};
constexpr size_t kColourBytes = sizeof(ColourScheme);
// Each merged on its own: the five dates, every colour byte (two runs that change two colours
// keep both), and the programs' names and options, which change whole.
constexpr auto kChangeableFields = [] {
    std::array<SettingsField, 5 + kColourBytes + 4> fields{};
    size_t n = 0;
    for (size_t date : {offsetof(SettingsRecord, dailyDate), offsetof(SettingsRecord, weeklyDate),
                        offsetof(SettingsRecord, monthlyDate), offsetof(SettingsRecord, weekdayDate),
                        offsetof(SettingsRecord, lastSearchDate)})
        fields[n++] = {date, 2};
    for (size_t i = 0; i < kColourBytes; ++i) fields[n++] = {offsetof(SettingsRecord, colours) + i, 1};
    fields[n++] = {offsetof(SettingsRecord, editorName), sizeof SettingsRecord::editorName};
    fields[n++] = {offsetof(SettingsRecord, editorOptions), sizeof SettingsRecord::editorOptions};
    fields[n++] = {offsetof(SettingsRecord, viewerName), sizeof SettingsRecord::viewerName};
    fields[n++] = {offsetof(SettingsRecord, viewerOptions), sizeof SettingsRecord::viewerOptions};
    return fields;
}();

const uint8_t* BytesOf(const SettingsRecord& record) { return reinterpret_cast<const uint8_t*>(&record); }

// Whether this run changed the field since its load or last save.
bool ChangedByThisRun(const SettingsField& field) {
    return std::memcmp(BytesOf(session::settings) + field.offset, BytesOf(baseline) + field.offset, field.size) != 0;
}

bool ChangedByThisRun() {
    for (const SettingsField& field : kChangeableFields)
        if (ChangedByThisRun(field)) return true;
    return false;
}

// The file as it was read: missing or unreadable (size -1), or its first 477 bytes.
struct FileSnapshot {
    int size = -1;
    uint8_t bytes[kSettingsFileSize + 1] = {};

    // One whole record of this version with a good checksum; exact: and no more bytes.
    bool Valid() const {
        SettingsRecord record;
        std::memcpy(&record, bytes, kSettingsFileSize);
        return size >= kSettingsFileSize && record.version == kSettingsVersion &&
               record.checksum == SettingsChecksum(record);
    }
    bool Exact() const { return size == kSettingsFileSize; }
    bool operator==(const FileSnapshot& other) const {
        return size == other.size && (size < 0 || std::memcmp(bytes, other.bytes, static_cast<size_t>(size)) == 0);
    }
};

// The file as it is now, opened in mode.
FileSnapshot ReadCurrentFile(platform::OpenMode mode) {
    platform::Files& files = FileSystem();
    FileSnapshot snapshot;
    int handle = -1;
    if (files.Open(settingsPath, mode, handle) != 0) return snapshot;
    int done = 0;
    int error = files.Read(handle, snapshot.bytes, sizeof snapshot.bytes, done);
    files.Close(handle);
    if (error == 0) snapshot.size = done;
    return snapshot;
}

// What another save changes on disk between this save's read and its rename is never lost:
// the save reads again and merges again, a few times at most (the lock makes that rare: a
// save goes on without it only when the lock cannot be had at all, or after a long wait).
constexpr int kChangedMeanwhile = -1;
constexpr int kMostMerges = 4;

// Writes the record over the settings file where it lies: flushed, and cut to the record's
// length (a write of nothing ends the file there). A crash midway may leave a torn record,
// which the checksum tells at the next load. 0 or the error.
int WriteOverTheFile(const SettingsRecord& record) {
    platform::Files& files = FileSystem();
    int handle = -1;
    int error = files.Open(settingsPath, platform::OpenMode::Write, handle);
    if (error != 0) return AsSettingsError(error);
    int done = 0;
    int writeError = files.Write(handle, &record, kSettingsFileSize, done);
    if (writeError != 0 || done != kSettingsFileSize) error = platform::BadFile;
    if (error == 0) error = AsSettingsError(files.Write(handle, &record, 0, done));
    if (error == 0) error = AsSettingsError(files.Commit(handle));
    int closeError = files.Close(handle);
    return error == 0 ? AsSettingsError(closeError) : error;
}

// Writes the record to a new temporary file, flushed, and renames it over the settings
// file, so that the file on disk is always one whole record, old or new; where a new file
// cannot be what the old one is, the old one is written in place. kChangedMeanwhile when
// the file is no longer what was read (and force is not set); 0 or the error.
int ReplaceSettingsFile(const SettingsRecord& record, const FileSnapshot& read, bool force) {
    platform::Files& files = FileSystem();
    int handle = -1;
    int error = files.CreateTemporary(settingsPath, tempPath, sizeof tempPath, handle);
    if (error == platform::WriteInPlace) return WriteOverTheFile(record);
    if (error != 0) return AsSettingsError(error);
    int done = 0;
    int writeError = files.Write(handle, &record, kSettingsFileSize, done);
    if (writeError != 0 || done != kSettingsFileSize) error = platform::BadFile;
    if (error == 0) error = AsSettingsError(files.Commit(handle));
    int closeError = files.Close(handle);
    if (error == 0) error = AsSettingsError(closeError);
    if (error == 0 && !force && !(ReadCurrentFile(platform::OpenMode::Read) == read)) error = kChangedMeanwhile;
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
    // for write access to the old file first (it is neither truncated nor changed).
    int handle = -1;
    int error = files.Open(settingsPath, platform::OpenMode::Write, handle);
    if (error == 0) {
        files.Close(handle);
    } else if (AsSettingsError(error) != platform::FileNotFound) {
        return AsSettingsError(error);
    }

    for (int merge = 1;; ++merge) {
        FileSnapshot onDisk = ReadCurrentFile(platform::OpenMode::Read);
        SettingsRecord record = session::settings;
        if (onDisk.Valid()) {
            std::memcpy(&record, onDisk.bytes, kSettingsFileSize);
            uint8_t* out = reinterpret_cast<uint8_t*>(&record);
            for (const SettingsField& field : kChangeableFields)
                if (ChangedByThisRun(field))
                    std::memcpy(out + field.offset, BytesOf(session::settings) + field.offset, field.size);
            record.checksum = SettingsChecksum(record);
            if (onDisk.Exact() && std::memcmp(&record, onDisk.bytes, kSettingsFileSize) == 0) return 0;
        }
        error = ReplaceSettingsFile(record, onDisk, merge == kMostMerges);
        if (error != kChangedMeanwhile) return error;
    }
}

// Nothing of this run's record to save, and the file on disk one whole valid record: true
// when no save is needed at all. Then neither the lock nor a write can change anything (the
// merge would give the file as it is), and one open for reading and writing both asks for the
// write access that a read-only file refuses and reads the record. Anything else is the whole
// save's to decide, under the lock.
bool NothingToSave() {
    if (ChangedByThisRun()) return false;
    FileSnapshot onDisk = ReadCurrentFile(platform::OpenMode::ReadWrite);
    return onDisk.Valid() && onDisk.Exact();
}

// One save, the lock taken and given up; 0 or the error.
int SaveOnce() {
    if (NothingToSave()) return 0;
    platform::Files& files = FileSystem();
    // Without the lock (a folder without a lock file to be had, a file system without locks,
    // or another save that does not end) the save goes on: the merge still keeps what the
    // other run wrote before this read, and a change it writes before this rename.
    int lock = -1;
    bool locked = files.LockFolder(settingsPath, lock) == 0;
    int error = SaveUnderLock();
    if (locked) files.Close(lock);
    if (error == 0) baseline = session::settings;
    return error;
}

// A device failure that a save met: the save answers Fail for it at once and puts the one
// question to the user after it has given up the lock.
struct DeviceFailure {
    bool met = false;
    uint16_t deviceError = 0, errorCode = 0, deviceAttributes = 0;
};
DeviceFailure deferredFailure;

int DeferDeviceFailure(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes) {
    if (!deferredFailure.met) deferredFailure = DeviceFailure{true, deviceError, errorCode, deviceAttributes};
    return platform::kAnswerFail;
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
    baseline = session::settings;
    int handle = -1;
    int error = files.Open(settingsPath, platform::OpenMode::Read, handle);
    if (error != 0) return AsSettingsError(error);
    static uint8_t buffer[kSettingsFileSize];
    int done = 0;
    int readError = files.Read(handle, buffer, kSettingsFileSize, done);
    if (readError != 0 || done != kSettingsFileSize) {
        error = platform::BadFile;
    } else if (buffer[0] != kSettingsVersion) {
        error = platform::IncorrectVersion;
    } else {
        // A bad checksum does not undo the load: the values read stay in use.
        std::memcpy(&session::settings, buffer, kSettingsFileSize);
        baseline = session::settings;
        RefreshWorkingColours();
        if (SettingsChecksum(session::settings) != buffer[1]) error = platform::BadFile;
    }
    files.Close(handle);
    return error;
}

int SaveSettings() {
    NameBesideProgram(kSettingsFileName, settingsPath);
    session::settings.checksum = SettingsChecksum(session::settings);
    platform::CriticalErrors* critical = platform::Current().criticalErrors;
    if (!critical) return SaveOnce();
    // Whatever the save does inside (the lock, the temporary file, the rename, the leftovers),
    // a failing device asks the user once, and never while the lock is held: the save is one
    // call to the user, and Retry repeats all of it, merging again.
    for (;;) {
        deferredFailure = DeviceFailure{};
        platform::CriticalErrorHandler previous = critical->Install(DeferDeviceFailure);
        int error = SaveOnce();
        critical->Install(previous);
        if (!deferredFailure.met) return error;
        if (critical->Ask(deferredFailure.deviceError, deferredFailure.errorCode, deferredFailure.deviceAttributes) !=
            platform::kAnswerRetry)
            return error;
    }
}
