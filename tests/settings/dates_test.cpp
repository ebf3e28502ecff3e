#include <gtest/gtest.h>

#include <memory>

#include "platform/sim/sim_pc.h"
#include "settings/dates.h"

namespace {

struct CivilDate {
    int year, month, day;
};

int DaysIn(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Works on its own copy and carries from day to month to year, so 31 December 1992 gives 1 January
// 1993. The month must be 1 to 12, because DaysIn uses it as an index.
CivilDate NextDay(CivilDate date) {
    if (++date.day > DaysIn(date.year, date.month)) {
        date.day = 1;
        if (++date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
    return date;
}

DateStamp StampOf(CivilDate date) { return PackDateStamp(date.year, date.month, date.day); }

// A stamp is the year modulo 128 times 512, plus the month times 32, plus the day. For 1 January
// 1992 that is 72 * 512 + 32 + 1 = 0x9021. In 2048 the year part is 0 again, so later dates no
// longer compare as greater.
TEST(DateStampTest, PacksYearModulo128MonthAndDay) {
    struct Case {
        CivilDate date;
        DateStamp stamp;
    };
    const Case cases[] = {
        {{1992, 1, 1}, 0x9021},   {{1992, 5, 5}, 0x90A5}, {{1993, 3, 17}, 0x9271},
        {{2047, 12, 31}, 0xFF9F}, {{2048, 1, 1}, 0x0021},  // the stamps start again from low values
    };
    for (const Case& c : cases)
        EXPECT_EQ(StampOf(c.date), c.stamp) << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

TEST(DateStampTest, AStampIsTheDateOfItsYearNearestTheGivenOne) {
    struct Case {
        DateStamp stamp;
        int nearYear;
        bool real;
        CivilDate date;
    };
    const Case cases[] = {
        {0x9271, 1993, true, {1993, 3, 17}},
        {0x9271, 2027, true, {1993, 3, 17}},
        {0xFF9F, 2048, true, {2047, 12, 31}},  // the packed values start again in 2048
        {0x0021, 2047, true, {2048, 1, 1}},
        {PackDateStamp(1963, 6, 1), 2027, true, {1963, 6, 1}},  // 64 years either way: the earlier
        {PackDateStamp(1962, 6, 1), 2027, true, {2090, 6, 1}},
        {PackDateStamp(1992, 2, 29), 1993, true, {1992, 2, 29}},
        {PackDateStamp(1993, 2, 29), 1993, false, {}},
        {PackDateStamp(1993, 4, 31), 1993, false, {}},
        {0x901C, 1992, false, {}},  // month 0
        {PackDateStamp(1992, 13, 1), 1992, false, {}},
        {PackDateStamp(1992, 1, 0), 1992, false, {}},
        {0, 1993, false, {}},  // never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.stamp << std::dec << " near " << c.nearYear);
        CalendarDate date{-1, -1, -1};
        ASSERT_EQ(DateOfStamp(c.stamp, c.nearYear, date), c.real);
        if (!c.real) continue;
        EXPECT_EQ(date.year, c.date.year);
        EXPECT_EQ(date.month, c.date.month);
        EXPECT_EQ(date.day, c.date.day);
    }
}

TEST(DateStampTest, DaysBetweenCountsTheCalendar) {
    // Every day from 1900 to 2100 is one after the one before, across every month's end,
    // the leap days of 1904..2096 and 2000, and none in 1900 and 2100.
    CivilDate day{1900, 1, 1};
    while (day.year <= 2100) {
        CivilDate next = NextDay(day);
        ASSERT_EQ(DaysBetween({day.year, day.month, day.day}, {next.year, next.month, next.day}), 1)
            << day.year << "-" << day.month << "-" << day.day;
        ASSERT_EQ(DaysBetween({next.year, next.month, next.day}, {day.year, day.month, day.day}), -1);
        day = next;
    }
    EXPECT_EQ(DaysBetween({1992, 1, 1}, {1993, 1, 1}), 366);
    EXPECT_EQ(DaysBetween({1993, 1, 1}, {1994, 1, 1}), 365);
    EXPECT_EQ(DaysBetween({1900, 1, 1}, {2100, 1, 1}), 73049);
}

TEST(DateStampTest, DaysSinceAStampCountFromItsDateToToday) {
    TodayRecord today;
    today.year = 2048;
    today.month = 1;
    today.day = 7;
    int days = -1;
    ASSERT_TRUE(DaysSinceStamp(PackDateStamp(2047, 12, 30), today, days));
    EXPECT_EQ(days, 8);
    ASSERT_TRUE(DaysSinceStamp(PackDateStamp(2048, 1, 9), today, days));
    EXPECT_EQ(days, -2);
    EXPECT_FALSE(DaysSinceStamp(0, today, days));
}

class CalendarTest : public testing::Test {
protected:
    void SetUp() override {
        pc = std::make_unique<sim::Pc>();
        pc->Install();
    }
    std::unique_ptr<sim::Pc> pc;
};

TEST_F(CalendarTest, ReadTodayFillsTodayAndReturnsItsStamp) {
    pc->SetDate(1992, 5, 5);
    EXPECT_EQ(ReadToday(), 0x90A5);
    EXPECT_EQ(session::dates.today.year, 1992);
    EXPECT_EQ(session::dates.today.month, 5);
    EXPECT_EQ(session::dates.today.day, 5);
    // Weekdays count from 0 for Sunday, so 2 is Tuesday.
    EXPECT_EQ(session::dates.today.weekday, 2);
    EXPECT_EQ(session::dates.today.stamp, 0x90A5);
}

TEST_F(CalendarTest, TodayIsNotRefreshedWhenTheDateChanges) {
    pc->SetDate(1992, 12, 31);
    ReadToday();
    // The stored date changes only when ReadToday is called, so a run that goes past midnight
    // keeps the day it read.
    pc->SetDate(1993, 1, 1);
    EXPECT_EQ(session::dates.today.stamp, PackDateStamp(1992, 12, 31));
}

TEST_F(CalendarTest, CountryOrderIsTheFormatCodeOrThreeWhenUnreadable) {
    // Each pair is the PC's code and the expected result. -1 makes the country information
    // unreadable and gives 3, while the code 5, which is none of the three orders, gives 1.
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {-1, 3}, {5, 1}};
    for (const auto& c : cases) {
        pc->SetCountryOrder(c[0]);
        EXPECT_EQ(ReadCountryDateOrder(), c[1]) << c[0];
        EXPECT_EQ(session::dates.countryDateOrder, c[1]);
    }
}

TEST_F(CalendarTest, DateLineFollowsTheCountryOrder) {
    pc->SetDate(1992, 5, 5);
    ReadToday();
    const struct {
        int order;
        const char* line;
    } cases[] = {
        {1, " Tuesday, 5 May 1992 "},
        {2, " 1992, May 5, Tuesday "},
        {0, " Tuesday, May 5, 1992 "},
        {-1, " Tuesday, May 5, 1992 "},
    };
    // The unreadable order, stored as 3, must give the same line as order 0.
    for (const auto& c : cases) {
        pc->SetCountryOrder(c.order);
        ReadCountryDateOrder();
        EXPECT_EQ(FormatDateLine(), c.line) << c.order;
    }
}

TEST(DateNamesTest, EveryMonthValueOfAFileNameHasAName) {
    EXPECT_STREQ(MonthNames[0], "multimonth");
    EXPECT_STREQ(MonthNames[1], "January");
    EXPECT_STREQ(MonthNames[12], "December");
    // Entries 13 to 19 exist so that a month number above 12 still finds a string in the table.
    for (int month = 13; month < 20; ++month) EXPECT_STREQ(MonthNames[month], "falsedata");
    EXPECT_STREQ(WeekdayNames[0], "Sunday");
    EXPECT_STREQ(WeekdayNames[3], "Wednesday");
}

}  // namespace
