#include "dialogs/drives.h"

#include <cstring>

#include "help/help_topics.h"
#include "help/message_box.h"
#include "platform/dos_error.h"
#include "platform/platform.h"

namespace {

constexpr int kNoSuchDrive = 53;  // the answer for a drive that does not exist
constexpr int kNoDriveMap = 0x80;
constexpr uint8_t kVerifyTimeout = 3;  // the BIOS status that is not worth a retry
constexpr int kVerifyTries = 3;
constexpr uint8_t kFloppyUnset = 0xFF;
// Find First over every entry but the volume label and directories.
constexpr uint16_t kAnyFileAttributes = 0x27;

constexpr char kPhantomPrompt[] = "Insert diskette for drive A:";
constexpr int kPhantomLetterAt = 26;
static_assert(kPhantomPrompt[kPhantomLetterAt] == 'A');
constexpr char kDriveMissing[] = "Drive doesn't exist";
constexpr char kCommandError[] = "Command error";
constexpr char kDirectoryMissing[] = "Directory doesn't exist";

// Bits 6-7 of the equipment word count the floppy drives less one, but only while bit 0 says
// that there are any: a machine without floppies has no phantom drive.
int FloppyCount() {
    uint16_t equipment = DriveSystem().EquipmentWord();
    if ((equipment & 1) == 0) return 0;
    return ((equipment >> 6) & 3) + 1;
}

uint8_t SingleFloppy() {
    platform::Drives& drives = DriveSystem();
    if (drives.SingleFloppyByte() == kFloppyUnset) drives.SetSingleFloppyByte(0);
    return drives.SingleFloppyByte();
}

char UpperLetter(char letter) {
    return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// Selects the drive of a letter; false when the letter names no drive DOS has.
bool SelectDriveLetter(char letter) {
    letter = UpperLetter(letter);
    if (letter < 'A' || letter > 'Z') return false;
    platform::Drives& drives = DriveSystem();
    drives.SelectDrive(letter - 'A');
    return drives.CurrentDrive() == letter - 'A';
}

bool HasWildcard(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

// The pattern part of a name: all of it, but at most three characters after its first dot.
void CopyPattern(const char* name, char* pattern) {
    int length = 0;
    int afterDot = -1;
    for (const char* c = name; *c != '\0' && length < kSpecMax; ++c) {
        if (afterDot >= 0) {
            if (afterDot == 3) break;
            ++afterDot;
        } else if (*c == '.') {
            afterDot = 0;
        }
        pattern[length++] = *c;
    }
    pattern[length] = '\0';
}

char* BlockBytes(const DirectoryBlock& record) { return static_cast<char*>(record.block.address); }

char* EntryAt(const DirectoryBlock& record, int index) {
    return BlockBytes(record) + static_cast<std::size_t>(index) * record.entrySize;
}

bool IsFileListing(const DirectoryBlock& record) { return record.attributes != kDirectoryListAttributes; }

// A name field that starts with a NUL refers to a long name kept at the block's end.
bool IsPooled(const char* entry) { return entry[0] == '\0'; }

uint32_t PoolOffset(const char* entry) {
    uint32_t offset;
    std::memcpy(&offset, entry + 1, sizeof offset);
    return offset;
}

void SetPoolOffset(char* entry, uint32_t offset) { std::memcpy(entry + 1, &offset, sizeof offset); }

const char* NameOf(const DirectoryBlock& record, const char* entry) {
    return IsPooled(entry) ? BlockBytes(record) + PoolOffset(entry) : entry;
}

void StoreEntry(DirectoryBlock& record, int index, const platform::FindData& found, uint32_t poolOffset) {
    char* entry = EntryAt(record, index);
    std::memset(entry, 0, record.entrySize);
    std::size_t length = std::strlen(found.name);
    char* name = entry;
    if (length >= kNameFieldSize) {
        name = BlockBytes(record) + poolOffset;
        SetPoolOffset(entry, poolOffset);
    }
    std::memcpy(name, found.name, length + 1);
    if (IsFileListing(record)) {
        DriveSystem().FoldToLower(name);
        std::memcpy(entry + kNameFieldSize, &found.size, 4);
        std::memcpy(entry + kNameFieldSize + 4, &found.date, 2);
        std::memcpy(entry + kNameFieldSize + 6, &found.time, 2);
        std::memcpy(entry + kNameFieldSize + 8, &found.attributes, 1);
    } else {
        DriveSystem().FoldToUpper(name);
    }
}

// Moves the long names from the block's end to just after the last entry, so that the block
// can shrink to its contents.
void PackPool(DirectoryBlock& record, uint32_t poolStart, uint32_t capacity) {
    uint32_t entriesEnd = static_cast<uint32_t>(record.last + 1) * record.entrySize;
    uint32_t shift = poolStart - entriesEnd;
    if (shift == 0 || poolStart == capacity) return;
    std::memmove(BlockBytes(record) + entriesEnd, BlockBytes(record) + poolStart, capacity - poolStart);
    for (int i = 0; i <= record.last; ++i) {
        char* entry = EntryAt(record, i);
        if (IsPooled(entry)) SetPoolOffset(entry, PoolOffset(entry) - shift);
    }
}

// An exchange sort in place, as strcmp orders the names; the swap needs one entry of the
// general heap, and without it the listing stays as read.
void SortEntries(DirectoryBlock& record) {
    int last = record.last;
    if (last < 1) return;
    char* spare = static_cast<char*>(MemoryArena().HeapAllocate(record.entrySize));
    if (spare == nullptr) return;
    for (int i = 0; i < last; ++i) {
        for (int j = i + 1; j <= last; ++j) {
            char* a = EntryAt(record, i);
            char* b = EntryAt(record, j);
            if (std::strcmp(NameOf(record, a), NameOf(record, b)) > 0) {
                std::memcpy(spare, a, record.entrySize);
                std::memcpy(a, b, record.entrySize);
                std::memcpy(b, spare, record.entrySize);
            }
        }
    }
    MemoryArena().HeapFree(spare);
}

}  // namespace

void ListDrives(DriveList& list) {
    platform::Drives& drives = DriveSystem();
    uint8_t single = SingleFloppy();
    bool oneFloppy = FloppyCount() == 1;
    int noted = drives.CurrentDrive();
    list.count = 0;
    list.current = 0;
    for (int drive = 0; drive < 26; ++drive) {
        if (oneFloppy && drive < 2 && drive != single) continue;
        drives.SelectDrive(drive);
        if (drives.CurrentDrive() != drive) continue;
        if (drive == noted) list.current = list.count;
        list.letters[list.count++] = static_cast<char>('A' + drive);
    }
    drives.SelectDrive(noted);
}

int TestDriveReady(int drive) {
    platform::Drives& drives = DriveSystem();
    int answer = 0;
    int error = drives.IsRemovable(drive, answer);
    if (error == 15) return kNoSuchDrive;
    if (error == 0 && answer == 1) return 0;
    int map = 0;
    if (drives.LogicalDriveMap(drive, map) != 0) return kNoDriveMap;
    if (map == 2 && FloppyCount() == 1) map = 1;
    int unit = map != 0 ? map - 1 : drive - 1;
    uint8_t status = 0;
    for (int tries = 0; tries < kVerifyTries; ++tries) {
        status = drives.VerifySector(unit);
        if (status == 0 || status == kVerifyTimeout) return status;
        drives.ResetDiskSystem();
    }
    return status;
}

int SelectPhantomFloppy(char letter, int prompt) {
    letter = UpperLetter(letter);
    uint8_t single = SingleFloppy();
    if (letter != 'A' && letter != 'B') return 2;
    // Only a machine with exactly one floppy drive has a phantom drive; without any there is
    // no diskette to ask for.
    if (FloppyCount() != 1) return 2;
    uint8_t wanted = static_cast<uint8_t>(letter - 'A');
    if (single == wanted) return 2;
    if (prompt != 0) {
        HelpTopic saved = session::help.currentHelpTopic;
        session::help.currentHelpTopic = TopicOf(Topic::DosPhantomDrive);
        char text[sizeof kPhantomPrompt];
        std::memcpy(text, kPhantomPrompt, sizeof text);
        text[kPhantomLetterAt] = letter;
        int answer = AskOkCancel(text);
        session::help.currentHelpTopic = saved;
        if (answer == 27) return 3;
    }
    DriveSystem().SetSingleFloppyByte(wanted);
    return wanted;
}

const char* EntryName(const DirectoryBlock& record, int index) { return NameOf(record, EntryAt(record, index)); }

FileEntryInfo EntryInfo(const DirectoryBlock& record, int index) {
    const char* entry = EntryAt(record, index) + kNameFieldSize;
    FileEntryInfo info{};
    std::memcpy(&info.size, entry, 4);
    std::memcpy(&info.date, entry + 4, 2);
    std::memcpy(&info.time, entry + 6, 2);
    std::memcpy(&info.attributes, entry + 8, 1);
    return info;
}

void ReleaseDirectoryBlock(DirectoryBlock& record) {
    ReleaseBlock(record.block);
    record.last = -1;
}

int ReadDirectoryBlock(DirectoryBlock& record, const char* pattern) {
    record.last = -1;
    if (record.block.address != nullptr) ReleaseBlock(record.block);
    record.entrySize = IsFileListing(record) ? kFileEntrySize : kDirectoryEntrySize;
    if (ObtainLargestBlock(record.block) == nullptr) return -1;
    uint32_t capacity = record.block.size;
    uint32_t poolStart = capacity;  // long names grow down from the block's end
    platform::FindData found;
    int error = DirSearch().FindFirst(pattern, record.attributes, found);
    for (; error == 0; error = DirSearch().FindNext(found)) {
        if (record.attributes == kDirectoryListAttributes && (found.attributes & platform::kAttrDirectory) == 0) {
            continue;
        }
        if (std::strcmp(found.name, ".") == 0) continue;
        // Room is asked for only by an entry that is kept: a full block still takes the
        // skipped entries (".", files in a directory listing) that come after its last one.
        // Asking before the filters would answer "out of memory" (and end the selector) for a
        // listing that fits, whenever the folder's order puts a file after the directory that
        // filled the block.
        std::size_t length = std::strlen(found.name);
        uint32_t needed = record.entrySize + (length >= kNameFieldSize ? static_cast<uint32_t>(length + 1) : 0);
        if (record.block.size < needed) return -1;
        if (length >= kNameFieldSize) poolStart -= static_cast<uint32_t>(length + 1);
        int index = record.last + 1;
        StoreEntry(record, index, found, poolStart);
        record.last = static_cast<int16_t>(index);
        record.block.size -= needed;
    }
    if (record.last == -1) {
        ReleaseBlock(record.block);
        return 0;
    }
    SortEntries(record);
    PackPool(record, poolStart, capacity);
    uint32_t used = static_cast<uint32_t>(record.last + 1) * record.entrySize + (capacity - poolStart);
    if (ResizeBlock(record.block, used) != 0) return -1;
    return 0;
}

int ApplySearchSpec(char* spec, char* pattern, char* chosen) {
    platform::Drives& drives = DriveSystem();
    drives.FoldToUpper(spec);
    if (std::strchr(spec, ':') != nullptr) {
        if (SelectPhantomFloppy(spec[0], 1) == 3) return kSpecNoPath;
        if (std::strlen(spec) == 2 && !SelectDriveLetter(spec[0])) {
            ShowNotice(kDriveMissing);
            return kSpecDriveError;
        }
    }
    char full[kFullPathMax + 1];
    if (drives.ExpandPath(spec, full, sizeof full) != 0) return kSpecNoPath;
    drives.FoldToUpper(full);
    char* lastSlash = std::strrchr(full, '\\');
    if (lastSlash == nullptr) {
        ShowNotice(kCommandError);
        return kSpecDriveError;
    }
    if (!SelectDriveLetter(full[0])) {
        ShowNotice(kDriveMissing);
        return kSpecDriveError;
    }
    if (drives.ChangeDirectory(full) == 0) return kSpecDirectory;
    if (drives.ExtendedError() == platform::FailedOnCriticalError) return kSpecDriveError;
    if (TestDriveReady(UpperLetter(full[0]) - 'A' + 1) != 0) return kSpecDriveError;

    int noted = 0;
    const char* name = lastSlash + 1;
    if (HasWildcard(name)) {
        CopyPattern(name, pattern);
        noted |= kSpecPattern;
    }
    platform::FindData found;
    if (DirSearch().FindFirst(full, kAnyFileAttributes, found) == 0) {
        if ((noted & kSpecPattern) == 0) {
            if (std::strlen(full) > static_cast<std::size_t>(kSpecMax)) {
                noted |= kSpecNothing;  // the name field cannot hold its path
            } else {
                if (found.attributes & platform::kAttrHidden) noted |= 1;
                if (found.attributes & platform::kAttrReadOnly) noted |= 2;
                std::strcpy(chosen, full);
            }
        }
    } else {
        noted |= kSpecNothing;
    }
    // The directory part; the root keeps its backslash.
    if (lastSlash == std::strchr(full, '\\')) {
        lastSlash[1] = '\0';
    } else {
        *lastSlash = '\0';
    }
    if (drives.ChangeDirectory(full) != 0) {
        ShowNotice(kDirectoryMissing);
        noted |= kSpecNothing;
    }
    return noted;
}
