#pragma once
// The appointment screens' program-wide values: what the last scan found, the lists over it,
// the make-file dialog's choices and both screens' focus, and the working name buffer. They
// survive from command to command; the mouse hit-tests move the focus, so it cannot be local.
#include "appointments/scan.h"
#include "tui/lists.h"

namespace appointments {

struct AppointmentsState {
    // The search pattern or the message name made last ("MM-DD-YY.APT" at start). Only
    // positions 0, 1, 3, 4, 6 and 7 ever change; callers use it at once.
    char nameTemplate[kAppointmentNameLength + 1] = "MM-DD-YY.APT";

    // The scan's result: the message dated exactly today (Search mode only) and the two
    // catalogues, each in a block of conventional memory.
    TodaysMessageRecord todaysMessage{};
    AppointmentCatalogue specificDateCatalogue{};
    AppointmentCatalogue multiDateCatalogue{};

    // The message windows: 0 today's line, 1 left list, 2 right list, 3 Esc button, 4 F1
    // button; the next scan repairs it. The lists over the catalogues (left specific-date,
    // right multi-date) keep their selected and top indexes from scan to scan.
    int messagesFocus = 0;
    ListRecord specificDateList{nullptr, kCatalogueEmpty, 0, 0};
    ListRecord multiDateList{nullptr, kCatalogueEmpty, 0, 0};

    // The make-file dialog: 0 Month list, 1 Day list, 2 Year list, 3 OK, 4 Esc, 5 F1. A list's
    // selected index is the choice: month 0..12, day 0..31, year 0..98 (1991 + choice; 0 = any).
    int makeFileFocus = 0;
    ListRecord monthList{nullptr, 12, 0, 0};
    ListRecord dayList{nullptr, 31, 0, 0};
    ListRecord yearList{nullptr, 98, 0, 0};
};
extern AppointmentsState state;

}  // namespace appointments

// The appointment screens' values at their start values. The catalogues' blocks are not
// freed here (they may belong to a machine that is gone): ReleaseCatalogues frees them.
void ResetAppointmentsState();
