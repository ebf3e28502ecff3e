#include "settings/dates.h"

#include <cstdio>

#include "platform/platform.h"

TodayRecord Today;
int CountryDateOrder = kOrderUnknown;

DateStamp ReadToday() {
    platform::SystemDate date = SystemCalendar().GetDate();
    Today.year = static_cast<uint16_t>(date.year);
    Today.month = static_cast<uint8_t>(date.month);
    Today.day = static_cast<uint8_t>(date.day);
    Today.weekday = static_cast<uint8_t>(date.weekday);
    Today.stamp = PackDateStamp(date.year, date.month, date.day);
    return Today.stamp;
}

int ReadCountryDateOrder() {
    int format = SystemCalendar().CountryDateFormat();
    CountryDateOrder = format < 0 ? kOrderUnknown : (format & 3);
    return CountryDateOrder;
}

std::string FormatDateLine() {
    const char* weekday = WeekdayNames[Today.weekday % 7];
    const char* month = MonthNames[Today.month % 20];
    // Longest: " Wednesday, September 30, 2099 " and a year that fills more than four places.
    char line[64];
    switch (CountryDateOrder) {
    case kOrderDayMonthYear:
        std::snprintf(line, sizeof line, " %s, %d %s %4d ", weekday, Today.day, month, Today.year);
        break;
    case kOrderYearMonthDay:
        std::snprintf(line, sizeof line, " %4d, %s %d, %s ", Today.year, month, Today.day, weekday);
        break;
    default:
        std::snprintf(line, sizeof line, " %s, %s %d, %4d ", weekday, month, Today.day, Today.year);
        break;
    }
    return line;
}
