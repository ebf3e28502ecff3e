/*
 * Checks the 16-bit date stamp, the subtraction of days from it, and the functions that read the
 * simulated PC's date and country order into session::dates. The stamp tests need no PC: they
 * compare the packed arithmetic with a small real calendar kept here, stepped a day at a time. The
 * calendar tests install a fresh PC, set its date or country order, and read them before looking
 * at the stored values or the formatted line.
 */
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

TEST(DateStampTest, MinusDaysBorrowsAsIfEveryMonthHad32Days) {
    // The subtraction is done on the packed number: 3 March less 7 days borrows 32 from the month,
    // 3 + 32 - 7 = 28, and gives 28 February. The real date would be 25 February.
    EXPECT_EQ(StampMinusDays(PackDateStamp(1992, 3, 3), 7), PackDateStamp(1992, 2, 28));
    // Month 0, day 28: below every real date of 1992 and above every date of 1991.
    EXPECT_EQ(StampMinusDays(PackDateStamp(1992, 1, 3), 7), 0x901C);
    EXPECT_GT(StampMinusDays(PackDateStamp(1992, 1, 3), 7), PackDateStamp(1991, 12, 31));
    EXPECT_LT(StampMinusDays(PackDateStamp(1992, 1, 3), 7), PackDateStamp(1992, 1, 1));
}

// The first day on which "today minus k is greater than the stored stamp" holds, counted in
// real days after the stored date.
int FirstPassingDay(CivilDate stored, int k) {
    CivilDate day = stored;
    // The limit of 400 days covers more than a year, so that each stored date meets a year step. A
    // result of -1 means that the test did not pass in that time.
    for (int days = 1; days < 400; ++days) {
        day = NextDay(day);
        if (StampMinusDays(StampOf(day), k) > StampOf(stored)) return days;
    }
    return -1;
}

TEST(DateStampTest, SevenAndThirtyDayTestsFollowThePackedArithmetic) {
    struct Case {
        CivilDate stored;
        int weeklyAfter;   // real days until the 7-day test first passes
        int monthlyAfter;  // and the 30-day test
    };
    const Case cases[] = {
        {{1992, 1, 10}, 8, 30},  // 18 January, 9 February
        {{1992, 1, 28}, 7, 30},  // 4 February, 27 February
        {{1992, 2, 25}, 5, 28},  // 1 March, 24 March
        {{1992, 4, 28}, 6, 29},  // 4 May, 27 May
        {{1992, 12, 28}, 4, 4},  // both on 1 January 1993: the year step adds 129
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.year << "-" << c.stored.month << "-" << c.stored.day);
        // For 28 January, 4 February less 7 gives 4 + 32 - 7 = day 29 of month 1, which is above
        // 28, so the test passes after 7 days. Within a month it takes 8, since the result must be
        // greater than the stored day, not equal to it.
        EXPECT_EQ(FirstPassingDay(c.stored, 7), c.weeklyAfter);
        EXPECT_EQ(FirstPassingDay(c.stored, 30), c.monthlyAfter);
    }
}

TEST(DateStampTest, NeverIsPassedByBothTestsFrom1920To2047) {
    for (int year : {1920, 1980, 1992, 2047})
        for (int month : {1, 12}) {
            // Stamp 0 stands for a date never set. The lowest stamp of a real date is 33, for 1
            // January 1920, and even that less 30 leaves 3, so the unsigned value does not wrap
            // below zero.
            DateStamp today = PackDateStamp(year, month, 1);
            EXPECT_GT(StampMinusDays(today, 7), DateStamp{0}) << year;
            EXPECT_GT(StampMinusDays(today, 30), DateStamp{0}) << year;
        }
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
