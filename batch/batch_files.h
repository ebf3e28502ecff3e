#pragma once
// The ten user batch files beside the programs, shared by the launcher and the main program.
// The weekday slots are numbered like session::dates.today.weekday (0 = Sunday).

// An index 0..9 into BatchFileNames.
using BatchSlot = int;

constexpr int kBatchSlotCount = 10;
constexpr BatchSlot kDailySlot = 7;
constexpr BatchSlot kWeeklySlot = 8;
constexpr BatchSlot kMonthlySlot = 9;

// 8.3 names in upper case; the Wednesday file has eight letters before the dot.
inline constexpr const char* BatchFileNames[kBatchSlotCount] = {
    "SUNDAY.BAT", "MONDAY.BAT",   "TUESDAY.BAT", "WEDNSDAY.BAT", "THURSDAY.BAT",
    "FRIDAY.BAT", "SATURDAY.BAT", "DAILY.BAT",   "WEEKLY.BAT",   "MONTHLY.BAT",
};
