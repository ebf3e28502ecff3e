#pragma once
// The directory scan that sorts message files into today's message and the specific-date and
// multi-date catalogues, and the DOS memory blocks the catalogues live in.
#include <cstdint>

#include "appointments/names.h"
#include "platform/memory_block.h"

// A block of conventional memory; the file selector keeps its lists in these too.

enum class ScanMode { Search = 0, Appointments = 1 };

constexpr uint16_t kCatalogueEmpty = 0xFFFF;   // last index of an empty catalogue
constexpr uint16_t kCatalogueCapacity = 8190;  // records in one catalogue
// The most a catalogue's block takes: exactly 8,190 records.
constexpr uint16_t kCatalogueParagraphs = (kCatalogueCapacity * sizeof(AppointmentEntry) + 15) / 16;
static_assert(kCatalogueParagraphs * 16 / sizeof(AppointmentEntry) == kCatalogueCapacity);

struct AppointmentCatalogue {
    MemoryBlock block;
    uint32_t freeBytes = 0;
    uint16_t lastIndex = kCatalogueEmpty;
    AppointmentEntry* Records() const { return static_cast<AppointmentEntry*>(block.address); }
    int Count() const { return lastIndex == kCatalogueEmpty ? 0 : lastIndex + 1; }
};

constexpr uint32_t kNoTodaysMessage = 0xFFFFFFFFu;

// The message dated exactly today (Search mode only), kept with its name as found.
struct TodaysMessageRecord {
    char name[kAppointmentNameLength + 1] = {};
    uint32_t size = kNoTodaysMessage;  // all bits set: there is no today's message
    uint16_t date = 0;                 // DOS packed date of last write
    uint8_t attributes = 0;
    bool Exists() const { return size != kNoTodaysMessage; }
};

// The attribute byte of a record whose size and attributes are not read yet (no file has all
// eight bits); CompleteRecord reads them.
constexpr uint8_t kDetailsPending = 0xFF;
// Reads the size and attributes of a record that has them pending, by the record's own name.
void CompleteRecord(AppointmentEntry& entry);

// 0 nothing found, 1 memory ran out (or a catalogue was full), 2 something found.
int ScanAppointments(ScanMode mode);

// Sets the message windows' focus: today's line when it exists in Search mode, else the left
// list when it has records, else the right list.
void ChooseInitialFocus(ScanMode mode);

// Empties both catalogues and frees their blocks.
void ReleaseCatalogues();
