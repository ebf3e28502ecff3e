#pragma once
// Appointment message names "MM-DD-YY.APT" and the catalogue record parsed from them.
// A "$" in a date position means "any". A record keeps the name the directory search found:
// names that differ only where parsing reads "any" (00-05-93.APT, 1$-05-93.APT and
// $$-05-93.APT) give equal dates, and every action on a record is meant for its own file.
#include <cstdint>

constexpr int kAppointmentNameLength = 12;  // "MM-DD-YY.APT"

struct AppointmentEntry {
    uint8_t year = 0;                            // calendar year - 1990; 0 = any year
    uint8_t month = 0;                           // 1..12 (a name may also give 0 and 13..19); 0 = any month
    uint8_t day = 0;                             // 1..31 (a name may also give 0 and 32..39); 0 = any day
    uint8_t attributes = 0;                      // DOS attribute byte as the directory search reported it
    uint32_t size = 0;                           // bytes
    char name[kAppointmentNameLength + 1] = {};  // as found, without a path
};

enum class NameClass { Invalid = 0, SpecificDate = 1, MultiDate = 2 };

// The working name buffer the calls below write is appointments::state.nameTemplate
// (appointments/appointments_state.h).

// Writes "?" into the six date positions of appointments::state.nameTemplate: ??-??-??.APT.
void MakeSearchPattern();

// Parses a name as the directory search reports it (no path). The entry, with the name, is
// filled only when the class is not Invalid.
NameClass ParseAppointmentName(const char* name, uint32_t size, uint8_t attributes, AppointmentEntry& entry);

// Writes the name of the entry's dates into appointments::state.nameTemplate (a new message's
// name); returns the entry's attributes. For a found file that may be another name than its
// own: 00-05-93.APT composes to $$-05-93.APT.
uint8_t ComposeAppointmentName(const AppointmentEntry& entry);

// (12 x year + month) x 31 + day: an ordering key, equal dates give equal keys.
uint32_t DateKey(const AppointmentEntry& entry);

// Exchange sort, ascending by DateKey, over records[0..lastIndex]; equal keys are never
// exchanged with each other, so their order is what the exchanges make of the found order.
// A catalogue without equal keys has one ascending order only, and gets it by a quicker sort.
void SortCatalogue(AppointmentEntry* records, uint16_t lastIndex);
