#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "batch/scheduler.h"
#include "help/help_topics.h"
#include "main/program_state.h"
#include "main/startup.h"
#include "platform/sim/sim_pc.h"
#include "settings/dates.h"
#include "settings/settings_record.h"

namespace {

std::string BatchPath(BatchSlot slot) { return std::string("C:\\KELVARIN\\") + kBatchFiles[slot].name; }

// The screen as it stood when a key arrived: the zero-size notice is only on the screen
// while it waits for its Ok.
std::vector<std::string> screenAtKey;
sim::Pc* currentPc = nullptr;
void CaptureScreen(uint8_t, bool) {
    screenAtKey.clear();
    for (int row = 1; row <= 25; ++row) screenAtKey.push_back(currentPc->RowText(row));
}
bool ScreenShowed(const std::string& text) {
    for (const std::string& row : screenAtKey)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

class SchedulerTest : public testing::Test {
protected:
    void SetUp() override {
        pc = std::make_unique<sim::Pc>();
        pc->Install();
        currentPc = pc.get();
        screenAtKey.clear();
        pc->AddDirectory("C:\\KELVARIN");
        SetProgramPath("C:\\KELVARIN\\KEL_MAIN.EXE");
        ResetProgramState();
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
    int Decide(char c) { return DecideBatch(c, ShowEmptyBatchFileNotice); }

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
    int storedYear, storedMonth, storedDay;
    int notYear, notMonth, notDay;  // the last day it is not due
    int dueYear, dueMonth, dueDay;  // the first day it is
};

TEST_F(SchedulerTest, WeeklyAndMonthlyFilesFollowTheStampArithmetic) {
    const DueCase weekly[] = {
        {"10 Jan", 1992, 1, 10, 1992, 1, 17, 1992, 1, 18},
        {"28 Jan", 1992, 1, 28, 1992, 2, 3, 1992, 2, 4},
        {"28 Dec", 1992, 12, 28, 1992, 12, 31, 1993, 1, 1},
    };
    const DueCase monthly[] = {
        {"10 Jan", 1992, 1, 10, 1992, 2, 8, 1992, 2, 9},
        {"25 Feb", 1992, 2, 25, 1992, 3, 23, 1992, 3, 24},
        {"28 Dec", 1992, 12, 28, 1992, 12, 31, 1993, 1, 1},
    };
    struct Kind {
        BatchSlot slot;
        const DueCase* cases;
        LittleEndianWord SettingsRecord::*date;
    };
    const Kind kinds[] = {
        {kWeeklySlot, weekly, &SettingsRecord::weeklyDate},
        {kMonthlySlot, monthly, &SettingsRecord::monthlyDate},
    };
    for (const Kind& kind : kinds)
        for (int i = 0; i < 3; ++i) {
            const DueCase& c = kind.cases[i];
            SCOPED_TRACE(testing::Message() << kBatchFiles[kind.slot].name << " " << c.name);
            SetUp();
            AddBatchFiles({kind.slot});
            session::settings.*kind.date = PackDateStamp(c.storedYear, c.storedMonth, c.storedDay);
            SetToday(c.notYear, c.notMonth, c.notDay);
            EXPECT_EQ(Decide('7'), 0);
            SetToday(c.dueYear, c.dueMonth, c.dueDay);
            EXPECT_EQ(Decide('7'), kind.slot + 1);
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

    SetToday(1993, 4, 9);  // 2 April + 7 days: not yet
    session::settings.dailyDate = session::settings.weekdayDate = session::dates.today.stamp;
    EXPECT_EQ(Decide('7'), 0);
    SetToday(1993, 4, 10);
    session::settings.dailyDate = session::settings.weekdayDate = session::dates.today.stamp;
    EXPECT_EQ(Decide('7'), 9);
}

TEST_F(SchedulerTest, AZeroSizedEntryGivesItsNoticeAndTheNextKindIsTried) {
    AddAllBatchFiles();
    pc->AddFile(BatchPath(kDailySlot), "");
    session::help.currentHelpTopic = TopicOf(Topic::MainMenu);
    pc->Keyboard().InstallHook(CaptureScreen);
    pc->PushKeyAt(pc->Ticks() + 100, sim::kKeyEnter);
    EXPECT_EQ(Decide('S'), 9);
    EXPECT_FALSE(pc->KeysLeft());
    EXPECT_TRUE(ScreenShowed("Can't execute the 0-sized file DAILY.BAT"));
    EXPECT_EQ(session::help.currentHelpTopic, nullptr);  // an Ok button and no Help

    // It comes again at every test of the slot.
    session::settings.weeklyDate = session::dates.today.stamp;
    pc->PushKeyAt(pc->Ticks() + 100, sim::kKeyEnter);
    EXPECT_EQ(Decide('8'), 4);
    EXPECT_FALSE(pc->KeysLeft());
}

TEST_F(SchedulerTest, EntriesOfEveryKindAreFound) {
    pc->AddFile(BatchPath(kDailySlot), "rem\r\n",
                platform::kAttrHidden | platform::kAttrSystem | platform::kAttrReadOnly);
    EXPECT_EQ(Decide('S'), 8);

    // A directory of the name has the size 0.
    SetUp();
    pc->AddDirectory(BatchPath(kWeeklySlot));
    pc->Keyboard().InstallHook(CaptureScreen);
    pc->PushKeyAt(pc->Ticks() + 100, sim::kKeyEnter);
    EXPECT_EQ(Decide('S'), 0);
    EXPECT_TRUE(ScreenShowed("Can't execute the 0-sized file WEEKLY.BAT"));
}

}  // namespace
