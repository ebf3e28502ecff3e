#include "settings/dates.h"

#include <cstdio>

#include "platform/platform.h"

namespace session {
DateState dates;
}  // namespace session

void ResetDatesState() { session::dates = session::DateState{}; }

namespace {

constexpr int kStampYears = 128;  // seven bits of year

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar: the count starts after
// a leap day, so that each year's days are one run.
long DayNumber(const CalendarDate& date) {
    long year = date.month <= 2 ? date.year - 1 : date.year;
    long era = (year >= 0 ? year : year - 399) / 400;
    long yearOfEra = year - era * 400;
    long monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    long dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

}  // namespace

bool DateOfStamp(DateStamp stamp, int nearYear, CalendarDate& date) {
    int lowBits = stamp >> 9;
    int month = (stamp >> 5) & 0x0F;
    int day = stamp & 0x1F;
    int back = ((nearYear - lowBits) % kStampYears + kStampYears) % kStampYears;
    int year = back > kStampYears / 2 ? nearYear - back + kStampYears : nearYear - back;
    if (stamp == 0 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    date = CalendarDate{year, month, day};
    return true;
}

int DaysBetween(const CalendarDate& from, const CalendarDate& to) {
    return static_cast<int>(DayNumber(to) - DayNumber(from));
}

bool DaysSinceStamp(DateStamp stamp, const TodayRecord& today, int& days) {
    CalendarDate date;
    if (!DateOfStamp(stamp, today.year, date)) return false;
    days = DaysBetween(date, CalendarDate{today.year, today.month, today.day});
    return true;
}

DateStamp ReadToday() {
    platform::SystemDate date = SystemCalendar().GetDate();
    session::dates.today.year = static_cast<uint16_t>(date.year);
    session::dates.today.month = static_cast<uint8_t>(date.month);
    session::dates.today.day = static_cast<uint8_t>(date.day);
    session::dates.today.weekday = static_cast<uint8_t>(date.weekday);
    // The year wraps at 16 bits to year mod 128: May 5, 1992 gives 72 * 512 + 5 * 32 + 5 = 37029.
    session::dates.today.stamp = PackDateStamp(date.year, date.month, date.day);
    return session::dates.today.stamp;
}

int ReadCountryDateOrder() {
    int format = SystemCalendar().CountryDateFormat();
    // A negative answer becomes kOrderUnknown; otherwise the two low bits decide, so 5 counts as
    // 1.
    session::dates.countryDateOrder = format < 0 ? kOrderUnknown : (format & 3);
    // Set even when the order is unknown, so FormatDateLine does not ask again until a reset.
    session::dates.countryDateOrderRead = true;
    return session::dates.countryDateOrder;
}

std::string FormatDateLine() {
    if (!session::dates.countryDateOrderRead) ReadCountryDateOrder();
    // The remainders keep both indexes inside their tables.
    const char* weekday = WeekdayNames[session::dates.today.weekday % 7];
    const char* month = MonthNames[session::dates.today.month % 20];
    // Longest: " Wednesday, September 30, 2099 " and a year that fills more than four places.
    char line[64];
    switch (session::dates.countryDateOrder) {
    case kOrderDayMonthYear:
        std::snprintf(line, sizeof line, " %s, %d %s %4d ", weekday, session::dates.today.day, month,
                      session::dates.today.year);
        break;
    case kOrderYearMonthDay:
        std::snprintf(line, sizeof line, " %4d, %s %d, %s ", session::dates.today.year, month, session::dates.today.day,
                      weekday);
        break;
    // Month-day-year, also used when the order is unknown.
    default:
        std::snprintf(line, sizeof line, " %s, %s %d, %4d ", weekday, month, session::dates.today.day,
                      session::dates.today.year);
        break;
    }
    return line;
}
