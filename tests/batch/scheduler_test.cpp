#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "batch/scheduler.h"
#include "platform/program_folder.h"
#include "platform/sim/sim_pc.h"
#include "settings/dates.h"
#include "settings/settings_record.h"

namespace {

std::string BatchPath(BatchSlot slot) { return std::string("C:\\KELVARIN\\") + kBatchFiles[slot].name; }

// The slots whose file was reported as 0 bytes, in order (the main program shows a notice).
std::vector<BatchSlot> reportedEmpty;
void RecordEmpty(BatchSlot slot) { reportedEmpty.push_back(slot); }

class SchedulerTest : public testing::Test {
protected:
    void SetUp() override {
        pc = std::make_unique<sim::Pc>();
        pc->Install();
        reportedEmpty.clear();
        pc->AddDirectory("C:\\KELVARIN");
        SetProgramPath("C:\\KELVARIN\\KEL_MAIN.EXE");
        ResetSettingsState();
        ResetDatesState();
        SetToday(1993, 3, 17);  // a Wednesday
    }

    void SetToday(int year, int month, int day) {
        pc->SetDate(year, month, day);
        ReadToday();
    }
    void AddBatchFiles(std::initializer_list<BatchSlot> slots) {
        for (BatchSlot slot : slots) pc->AddFile(BatchPath(slot), "@echo off\r\n");
    }
    void AddAllBatchFiles() {
        for (BatchSlot slot = 0; slot < kBatchSlotCount; ++slot) AddBatchFiles({slot});
    }
    // What the main program records when the launcher reports the slot's digit.
    void Record(char c) {
        if (c >= '0' && c <= '6') session::settings.weekdayDate = session::dates.today.stamp;
        if (c == '7') session::settings.dailyDate = session::dates.today.stamp;
        if (c == '8') session::settings.weeklyDate = session::dates.today.stamp;
        if (c == '9') session::settings.monthlyDate = session::dates.today.stamp;
    }
    // The exit code of one call: slot + 1, or 0 when nothing was chosen.
    int Decide(char c) { return DecideBatch(c, RecordEmpty); }

    std::unique_ptr<sim::Pc> pc;
};

TEST_F(SchedulerTest, OneBootRunsEachKindOnceInOrder) {
    AddAllBatchFiles();
    std::vector<int> answers;
    char c = 'S';
    for (int call = 0; call < 5; ++call) {
        Record(c);
        int answer = Decide(c);
        answers.push_back(answer);
        if (answer == 0) break;
        c = static_cast<char>('0' + answer - 1);
    }
    EXPECT_EQ(answers, (std::vector<int>{8, 9, 4, 10, 0}));
    for (DateStamp date : {session::settings.dailyDate, session::settings.weeklyDate, session::settings.weekdayDate,
                           session::settings.monthlyDate})
        EXPECT_EQ(date, 0x9271);
}

TEST_F(SchedulerTest, TheFirstCallOfASecondBootStopsAtAKindAlreadyRunToday) {
    AddAllBatchFiles();
    session::settings.dailyDate = session::dates.today.stamp;
    EXPECT_EQ(Decide('S'), 0);  // stops at once, WEEKLY.BAT due or not
    EXPECT_EQ(Decide('7'), 9);  // a later call of the same boot goes on

    SetUp();
    AddBatchFiles({kMonthlySlot});  // no DAILY.BAT, no WEEKLY.BAT
    session::settings.weekdayDate = session::dates.today.stamp;
    EXPECT_EQ(Decide('S'), 0);  // MONTHLY.BAT is due but the boot is a second one
    EXPECT_EQ(Decide('3'), 10);
}

TEST_F(SchedulerTest, MissingFilesAreSkippedWithoutAWord) {
    // No keys are waiting: a notice would end the test with InputExhausted.
    EXPECT_EQ(Decide('S'), 0);
    AddBatchFiles({kMonthlySlot});
    EXPECT_EQ(Decide('S'), 10);
    EXPECT_EQ(session::settings.dailyDate, 0);  // the scheduler records nothing itself
}

TEST_F(SchedulerTest, TheWeekdaySlotIsTodaysFile) {
    AddBatchFiles({1, 3});
    EXPECT_EQ(Decide('7'), 4);  // Wednesday: WEDNSDAY.BAT, slot 3
    SetToday(1993, 3, 15);      // Monday
    EXPECT_EQ(Decide('7'), 2);
    SetToday(1993, 3, 16);  // Tuesday, no TUESDAY.BAT
    EXPECT_EQ(Decide('7'), 0);
}

struct DueCase {
    const char* name;
    BatchSlot slot;
    CalendarDate lastRun, today;
    bool due;
};

TEST_F(SchedulerTest, WeeklyAndMonthlyFilesAreDueByCalendarDays) {
    const DueCase cases[] = {
        {"a week inside a month", kWeeklySlot, {1993, 3, 17}, {1993, 3, 24}, true},
        {"six days across February's end", kWeeklySlot, {1993, 2, 25}, {1993, 3, 3}, false},
        {"seven days across February's end", kWeeklySlot, {1993, 2, 25}, {1993, 3, 4}, true},
        {"one day across New Year", kWeeklySlot, {1992, 12, 31}, {1993, 1, 1}, false},
        {"one day across New Year", kMonthlySlot, {1992, 12, 31}, {1993, 1, 1}, false},
        {"29 days, January to March", kMonthlySlot, {1993, 1, 31}, {1993, 3, 1}, false},
        {"30 days inside March", kMonthlySlot, {1993, 3, 1}, {1993, 3, 31}, true},
        {"eight days across 2048", kWeeklySlot, {2047, 12, 30}, {2048, 1, 7}, true},
        {"eight days across 2048", kMonthlySlot, {2047, 12, 30}, {2048, 1, 7}, false},
        {"30 days across 2048", kMonthlySlot, {2047, 12, 30}, {2048, 1, 29}, true},
        {"years after 2048", kWeeklySlot, {2047, 12, 30}, {2051, 6, 1}, true},
        // The month ends of a leap and a common year.
        {"29 Feb 1992, six days", kWeeklySlot, {1992, 2, 29}, {1992, 3, 6}, false},
        {"29 Feb 1992, seven days", kWeeklySlot, {1992, 2, 29}, {1992, 3, 7}, true},
        {"28 Feb 1993, seven days", kWeeklySlot, {1993, 2, 28}, {1993, 3, 7}, true},
        {"31 Jan 1992, 29 days", kMonthlySlot, {1992, 1, 31}, {1992, 2, 29}, false},
        {"31 Jan 1992, 30 days", kMonthlySlot, {1992, 1, 31}, {1992, 3, 1}, true},
        {"31 Jan 1993, 30 days", kMonthlySlot, {1993, 1, 31}, {1993, 3, 2}, true},
        {"30 Apr 1993, 29 days", kMonthlySlot, {1993, 4, 30}, {1993, 5, 29}, false},
        {"30 Apr 1993, 30 days", kMonthlySlot, {1993, 4, 30}, {1993, 5, 30}, true},
        {"31 Dec 1993, 30 days", kMonthlySlot, {1993, 12, 31}, {1994, 1, 30}, true},
        {"never run", kMonthlySlot, {0, 0, 0}, {1993, 3, 17}, true},
    };
    for (const DueCase& c : cases) {
        SCOPED_TRACE(testing::Message() << kBatchFiles[c.slot].name << ", " << c.name);
        SetUp();
        AddBatchFiles({c.slot});
        session::settings.*kBatchFiles[c.slot].lastRun =
            c.lastRun.year == 0 ? DateStamp{0} : PackDateStamp(c.lastRun.year, c.lastRun.month, c.lastRun.day);
        SetToday(c.today.year, c.today.month, c.today.day);
        EXPECT_EQ(Decide('7'), c.due ? ExitCodeOfSlot(c.slot) : 0);
    }
}

TEST_F(SchedulerTest, AClockSetBackRunsDailyAndWeekdayFilesButWaitsForTheOthers) {
    AddAllBatchFiles();
    DateStamp later = PackDateStamp(1993, 4, 2);
    session::settings.dailyDate = later;
    session::settings.weeklyDate = later;
    session::settings.weekdayDate = later;
    session::settings.monthlyDate = later;
    EXPECT_EQ(Decide('S'), 8);  // DAILY.BAT: any other date is due
    session::settings.dailyDate = session::dates.today.stamp;
    EXPECT_EQ(Decide('7'), 4);  // WEEKLY.BAT not due, the weekday file is
    session::settings.weekdayDate = session::dates.today.stamp;
    EXPECT_EQ(Decide('3'), 0);  // nor MONTHLY.BAT

    SetToday(1993, 4, 8);  // six days after 2 April: not yet
    session::settings.dailyDate = session::settings.weekdayDate = session::dates.today.stamp;
    EXPECT_EQ(Decide('7'), 0);
    SetToday(1993, 4, 9);
    session::settings.dailyDate = session::settings.weekdayDate = session::dates.today.stamp;
    EXPECT_EQ(Decide('7'), 9);
}

TEST_F(SchedulerTest, AZeroSizedEntryIsReportedAndTheNextKindIsTried) {
    AddAllBatchFiles();
    pc->AddFile(BatchPath(kDailySlot), "");
    EXPECT_EQ(Decide('S'), 9);
    EXPECT_EQ(reportedEmpty, std::vector<BatchSlot>{kDailySlot});

    // It is reported again at every test of the slot.
    session::settings.weeklyDate = session::dates.today.stamp;
    EXPECT_EQ(Decide('8'), 4);
    EXPECT_EQ(reportedEmpty, (std::vector<BatchSlot>{kDailySlot, kDailySlot}));
}

TEST_F(SchedulerTest, EntriesOfEveryKindAreFound) {
    pc->AddFile(BatchPath(kDailySlot), "rem\r\n",
                platform::kAttrHidden | platform::kAttrSystem | platform::kAttrReadOnly);
    EXPECT_EQ(Decide('S'), 8);

    // A directory of the name has the size 0.
    SetUp();
    pc->AddDirectory(BatchPath(kWeeklySlot));
    EXPECT_EQ(Decide('S'), 0);
    EXPECT_EQ(reportedEmpty, std::vector<BatchSlot>{kWeeklySlot});
}

}  // namespace
