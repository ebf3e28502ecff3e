#pragma once
// DOS Find First / Find Next: wildcard pattern ("*" and "?" by the DOS rules) and an
// attribute mask; normal files always match, hidden, system and directory entries only when
// their bit is in the mask, the volume label only when its bit is.
#include <cstdint>

namespace platform {

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

struct FindData {
    char name[256] = {};  // as on disk; 8.3 on the simulated PC, any length on the host
    uint8_t attributes = 0;
    uint16_t time = 0;  // DOS packed: bits 0-4 seconds / 2, 5-10 minute, 11-15 hour
    uint16_t date = 0;  // DOS packed: bits 0-4 day, 5-8 month, 9-15 year - 1980
    uint32_t size = 0;
    // The entry holds a file's data: a regular file, or a link to one. Not a directory, a
    // volume label, a device, a pipe, a socket or a link to nothing, whatever its name.
    bool regularFile = false;
    int searchId = -1;  // the platform's handle of the running search
};

class DirectorySearch {
public:
    virtual ~DirectorySearch() = default;
    // 0 and the first entry, or 2 / 3 (path not found) / 18 (no more files).
    virtual int FindFirst(const char* pattern, uint16_t attributes, FindData& found) = 0;
    virtual int FindNext(FindData& found) = 0;  // 0 or 18 when no entry is left
    // Names first: the same entries as FindFirst, in the directory's own order, but size, date
    // and time are 0 and the read-only bit is clear (FindNext goes on in the same way). For
    // callers that want the details of a few of the names only: they ask ReadDetails for those.
    virtual int FindFirstName(const char* pattern, uint16_t attributes, FindData& found) = 0;
    // Name, size, date, time and attributes of the one entry at path (no wildcards), as a
    // FindFirst with every attribute would report them; 0, or 2 / 3 when it is not there.
    // Asks no critical-error handler: a failing device reads as a missing entry.
    virtual int ReadDetails(const char* path, FindData& found) = 0;
};

}  // namespace platform
