/*
 * Stores the system calendar's answers in session::dates and builds the display line from them.
 * ReadToday has to run before FormatDateLine, or the line shows the start values; the country
 * order is fetched on first use.
 */
#include "settings/dates.h"

#include <cstdio>

#include "platform/platform.h"

namespace session {
DateState dates;
}  // namespace session

void ResetDatesState() { session::dates = session::DateState{}; }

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
