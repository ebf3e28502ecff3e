#pragma once
// The ten user batch files beside the programs, one row each: what the scheduler tests, what
// the main program records and shows, what the launcher runs and reports. Shared by the
// launcher and the main program.
#include "settings/settings_record.h"

// An index 0..9 into kBatchFiles. The weekday slots are numbered like today's weekday
// (0 = Sunday).
using BatchSlot = int;

constexpr int kBatchSlotCount = 10;

// The four kinds, in the order the scheduler tries them: one file of each kind can run in one
// login.
enum class BatchKind { Daily, Weekly, Weekday, Monthly };
constexpr BatchKind kBatchKinds[] = {BatchKind::Daily, BatchKind::Weekly, BatchKind::Weekday, BatchKind::Monthly};
constexpr int kBatchKindCount = sizeof kBatchKinds / sizeof kBatchKinds[0];

struct BatchFile {
    const char* name;  // 8.3 in upper case; the Wednesday file has eight letters before the dot
    BatchKind kind;
    // What the launcher passes back to the main program once the file has run ('0' + slot).
    char digit;
    // When it last ran; the seven weekday files share one date.
    LittleEndianWord SettingsRecord::*lastRun;
    // 0: due on any day but the one recorded; else at least this many days after it.
    int intervalDays;
    // The banner's message line while the file runs, 78 characters.
    const char* bannerMessage;
};

inline constexpr BatchFile kBatchFiles[kBatchSlotCount] = {
    {"SUNDAY.BAT", BatchKind::Weekday, '0', &SettingsRecord::weekdayDate, 0,
     "  SUNDAY.BAT (runs each Sunday computer is powered on) is being executed now. "},
    {"MONDAY.BAT", BatchKind::Weekday, '1', &SettingsRecord::weekdayDate, 0,
     "  MONDAY.BAT (runs each Monday computer is powered on) is being executed now. "},
    {"TUESDAY.BAT", BatchKind::Weekday, '2', &SettingsRecord::weekdayDate, 0,
     " TUESDAY.BAT (runs each Tuesday computer is powered on) is being executed now."},
    {"WEDNSDAY.BAT", BatchKind::Weekday, '3', &SettingsRecord::weekdayDate, 0,
     "  WEDNSDAY.BAT (runs each Wednesday computer is powered on) is being executed."},
    {"THURSDAY.BAT", BatchKind::Weekday, '4', &SettingsRecord::weekdayDate, 0,
     "  THURSDAY.BAT (runs each Thursday computer is powered on) is being executed. "},
    {"FRIDAY.BAT", BatchKind::Weekday, '5', &SettingsRecord::weekdayDate, 0,
     "  FRIDAY.BAT (runs each Friday computer is powered on) is being executed now. "},
    {"SATURDAY.BAT", BatchKind::Weekday, '6', &SettingsRecord::weekdayDate, 0,
     "  SATURDAY.BAT (runs each Saturday computer is powered on) is being executed. "},
    {"DAILY.BAT", BatchKind::Daily, '7', &SettingsRecord::dailyDate, 0,
     "    DAILY.BAT (runs once a day) batch file is being executed now.    Wait!    "},
    {"WEEKLY.BAT", BatchKind::Weekly, '8', &SettingsRecord::weeklyDate, 7,
     "   WEEKLY.BAT (runs a week after the last execution) is being executed now.   "},
    {"MONTHLY.BAT", BatchKind::Monthly, '9', &SettingsRecord::monthlyDate, 30,
     "  MONTHLY.BAT (runs 30 days after the last execution) is being executed now.  "},
};

constexpr BatchSlot kDailySlot = 7;
constexpr BatchSlot kWeeklySlot = 8;
constexpr BatchSlot kMonthlySlot = 9;

// The slot of a kind's file; the weekday kind's is today's, which the caller knows.
constexpr BatchSlot SlotOfKind(BatchKind kind, int weekday) {
    for (BatchSlot slot = 0; slot < kBatchSlotCount; ++slot)
        if (kBatchFiles[slot].kind == kind && (kind != BatchKind::Weekday || slot == weekday)) return slot;
    return -1;
}

// The launcher's protocol: the main program's exit code names the slot to run (slot + 1; 0 is
// "nothing more"), and the launcher reports the slot's digit on the next call.
constexpr int ExitCodeOfSlot(BatchSlot slot) { return slot + 1; }
constexpr bool IsSlotExitCode(int exitCode) { return exitCode >= 1 && exitCode <= kBatchSlotCount; }
constexpr BatchSlot SlotOfExitCode(int exitCode) { return exitCode - 1; }
// -1 for any character that is no slot's digit.
constexpr BatchSlot SlotOfDigit(char digit) {
    for (BatchSlot slot = 0; slot < kBatchSlotCount; ++slot)
        if (kBatchFiles[slot].digit == digit) return slot;
    return -1;
}

static_assert(SlotOfKind(BatchKind::Daily, 0) == kDailySlot && SlotOfKind(BatchKind::Weekly, 0) == kWeeklySlot &&
              SlotOfKind(BatchKind::Monthly, 0) == kMonthlySlot && SlotOfKind(BatchKind::Weekday, 3) == 3);
static_assert(SlotOfDigit('0') == 0 && SlotOfDigit('9') == 9 && SlotOfDigit('S') == -1);
