#pragma once
// The one date the program works with (the system date at start-up), its 16-bit packed
// stamp, the country's date order and the date names every date display uses.
#include <cstdint>
#include <string>

// Bits 15..9 year mod 128, 8..5 month, 4..0 day; 0 means "never".
using DateStamp = uint16_t;

constexpr DateStamp PackDateStamp(int year, int month, int day) {
    return static_cast<DateStamp>(year * 512 + month * 32 + day);
}

struct CalendarDate {
    int year = 0;  // full year
    int month = 0;
    int day = 0;
};

// The date a stamp stands for. Its seven bits of year are read as the year nearest nearYear
// (of two equally near, the earlier): a stamp stored in 2047 is 2047 again in 2048, where the
// packed values start again from low ones. false for 0 ("never") and for a stamp that names
// no real date (month 0 or above 12, a day past the month's end).
[[nodiscard]] bool DateOfStamp(DateStamp stamp, int nearYear, CalendarDate& date);

// Calendar days from `from` to `to`; negative when `to` is the earlier. Leap years by the
// Gregorian rule.
int DaysBetween(const CalendarDate& from, const CalendarDate& to);

struct TodayRecord {
    uint16_t year = 1980;  // full year, 1980..2099
    uint8_t month = 1;     // 1..12
    uint8_t day = 1;       // 1..31
    uint8_t weekday = 2;   // 0 = Sunday
    DateStamp stamp = 0;
};

// Calendar days from the stamp's date to today (negative for a date after today); false when
// the stamp names no date (never, or no real date).
[[nodiscard]] bool DaysSinceStamp(DateStamp stamp, const TodayRecord& today, int& days);

// Reads the system date into session::dates.today and returns its stamp.
DateStamp ReadToday();

// 0 month-day-year, 1 day-month-year, 2 year-month-day, 3 when the country settings could
// not be read.
constexpr int kOrderMonthDayYear = 0;
constexpr int kOrderDayMonthYear = 1;
constexpr int kOrderYearMonthDay = 2;
constexpr int kOrderUnknown = 3;

namespace session {
struct DateState {
    // Filled once by ReadToday; a run that passes midnight keeps its start-up date.
    TodayRecord today{};
    int countryDateOrder = kOrderUnknown;
    bool countryDateOrderRead = false;
};
extern DateState dates;
}  // namespace session

// The date and the country order back at their start values, until ReadToday and
// ReadCountryDateOrder fill them.
void ResetDatesState();

// Reads the country's date order into session::dates.countryDateOrder and returns it. The date line reads it
// itself the first time it is formatted, so that a run that shows no date never asks for the
// country settings (on the host, their loading is a locale category's files).
int ReadCountryDateOrder();

inline constexpr const char* WeekdayNames[7] = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
};

// Indexed by any month value a message file name can carry: 0 is the month of a name with
// '$' in the month position, 13..19 cannot be real months.
inline constexpr const char* MonthNames[20] = {
    "multimonth", "January",   "February",  "March",     "April",     "May",       "June",
    "July",       "August",    "September", "October",   "November",  "December",  "falsedata",
    "falsedata",  "falsedata", "falsedata", "falsedata", "falsedata", "falsedata",
};

// The long date line of the main screen for session::dates.today in the country's order, with its leading
// and trailing blank (" Tuesday, May 5, 1992 ").
std::string FormatDateLine();
