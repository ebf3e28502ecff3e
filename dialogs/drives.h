#pragma once
// The file-system services behind the file selector: the drive list, removable-drive tests,
// the phantom drive of a one-floppy machine, directory listings in one memory block, and the
// interpreter of a typed file specification. All of it works on the current drive and
// directory.
#include <cstdint>

#include "platform/memory_block.h"

struct DriveList {
    char letters[26] = {};  // in the order A..Z
    int count = 0;
    int current = 0;  // index of the current drive in letters
};

void ListDrives(DriveList& list);

// drive 1 = A:. 0 when it can be read now; 53 no such drive, 80h no drive map, or the BIOS
// status of the last failed verify.
int TestDriveReady(int drive);

// prompt 1: ask for the diskette first. 3 prompt cancelled, 2 nothing to do, else the new
// logical floppy (0 A:, 1 B:).
int SelectPhantomFloppy(char letter, int prompt);

constexpr uint16_t kDirectoryListAttributes = 0x10;
constexpr uint16_t kFileListAttributes = 0x27;  // read-only, hidden, system, archive
constexpr uint16_t kDirectoryEntrySize = 13;    // an 8.3 name and its NUL
constexpr uint16_t kFileEntrySize = 24;         // a 13-byte name field, size, date, time, attributes
constexpr uint16_t kNameFieldSize = 13;

// One listing. While it is read, block.size counts the bytes still free; afterwards it is the
// block's size. Entries lie back to back from the block's start, each entrySize bytes. A name
// that does not fit its entry's name field (the host's long names) is kept whole at the end of
// the block instead: its name field then starts with a NUL and holds the name's 32-bit offset
// in the block. So a listing of 8.3 names holds exactly as many entries as the block allows
// entries, and long names cost only their own length.
struct DirectoryBlock {
    MemoryBlock block;
    int16_t last = -1;  // index of the last entry, -1 when empty
    uint16_t entrySize = 0;
    uint16_t attributes = 0;  // kDirectoryListAttributes or kFileListAttributes
};

// The fields of a file entry after its name.
struct FileEntryInfo {
    uint32_t size;
    uint16_t date;  // DOS packed; the year field is year - 1980, so 2000 and later are kept whole
    uint16_t time;
    uint8_t attributes;
};

// The entry at index in a listing: its name (NUL-terminated), and for a file listing its info.
const char* EntryName(const DirectoryBlock& record, int index);
FileEntryInfo EntryInfo(const DirectoryBlock& record, int index);

// 0 with the listing sorted by name, -1 when memory ran out (the block stays with the record).
int ReadDirectoryBlock(DirectoryBlock& record, const char* pattern);
void ReleaseDirectoryBlock(DirectoryBlock& record);

// The bits of ApplySearchSpec's answer (below 4: a file was chosen, bit 0 hidden, bit 1 read-only).
constexpr int kSpecDirectory = 0x04;
constexpr int kSpecNothing = 0x08;
constexpr int kSpecPattern = 0x10;
constexpr int kSpecNoPath = 0x20;
constexpr int kSpecDriveError = 0x40;
constexpr int kSpecNotApplied = 0x80;  // the selector's own: nothing applied on this pass

constexpr int kSpecMax = 128;      // characters of a spec, a pattern and the chosen output
constexpr int kFullPathMax = 260;  // characters of an expanded path

// spec is folded to upper case in place; pattern (room for kSpecMax + 1) gets a new pattern
// on kSpecPattern; chosen (room for kSpecMax + 1) gets the file's full path on an answer
// below 4. A file whose full path is longer than kSpecMax cannot be chosen and answers
// kSpecNothing.
int ApplySearchSpec(char* spec, char* pattern, char* chosen);
