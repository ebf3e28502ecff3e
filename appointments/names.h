#pragma once
// Appointment message names "MM-DD-YY.APT" and the 8-byte catalogue record parsed from them.
// A "$" in a date position means "any"; a catalogue keeps only the parsed record and rebuilds
// the name from it whenever it acts on the file.
#include <cstdint>

#pragma pack(push, 1)
struct AppointmentEntry {
    uint8_t year = 0;        // calendar year - 1990; 0 = any year
    uint8_t month = 0;       // 1..12 (a name may also give 0 and 13..19); 0 = any month
    uint8_t day = 0;         // 1..31 (a name may also give 0 and 32..39); 0 = any day
    uint8_t attributes = 0;  // DOS attribute byte as the directory search reported it
    uint32_t size = 0;       // bytes
};
#pragma pack(pop)
static_assert(sizeof(AppointmentEntry) == 8, "a catalogue of 8,190 records fits one 65,520-byte block");

enum class NameClass { Invalid = 0, SpecificDate = 1, MultiDate = 2 };

constexpr int kAppointmentNameLength = 12;  // "MM-DD-YY.APT"

// The working name buffer the calls below write is appointments::state.nameTemplate
// (appointments/appointments_state.h).

// Writes "?" into the six date positions of appointments::state.nameTemplate: ??-??-??.APT.
void MakeSearchPattern();

// Parses a name as the directory search reports it (no path). The entry is filled only when
// the class is not Invalid.
NameClass ParseAppointmentName(const char* name, uint32_t size, uint8_t attributes, AppointmentEntry& entry);

// Writes the entry's name into appointments::state.nameTemplate; returns the entry's attributes.
uint8_t ComposeAppointmentName(const AppointmentEntry& entry);

// (12 x year + month) x 31 + day: an ordering key, equal dates give equal keys.
uint32_t DateKey(const AppointmentEntry& entry);

// Exchange sort, ascending by DateKey, over records[0..lastIndex]; equal keys are never
// exchanged with each other, so their order is what the exchanges make of the found order.
// A catalogue without equal keys has one ascending order only, and gets it by a quicker sort.
void SortCatalogue(AppointmentEntry* records, uint16_t lastIndex);
