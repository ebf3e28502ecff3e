// Ctrl+C in the main program (the platform's interrupt request): the run ends cleanly, the
// settings are saved, and the screen is the one its mode leaves.
#include <gtest/gtest.h>

#include <string>

#include "main/startup.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tests/startup/startup_fixture.h"

namespace {

const DateStamp k17March1993 = 0x9271;

std::string BannerMessage(int result) { return "│" + std::string(BatchMessage(result)) + "║"; }

struct InterruptCase {
    const char* name;
    std::initializer_list<const char*> words;
    bool settingsFile;    // false: the run starts with its missing-file notice
    bool messageDue;      // a message file for today: the search's list waits
    bool saved;           // KELVARIN.DAT written at the exit
    DateStamp dailyDate;  // what it holds then
};

TEST_F(StartupTest, AnInterruptRequestEndsTheRunAndSavesTheSettings) {
    const InterruptCase cases[] = {
        // Called back after DAILY.BAT: the date is recorded, then the list of messages waits.
        {"batch, at the message list", {"BATCH", "7N"}, true, true, true, k17March1993},
        {"interactive, at the message list", {}, true, true, true, 0},
        // Before the settings are loaded there is nothing of the run to keep: the file stays
        // missing (DAILY.BAT is not chosen), and its notice comes again next time.
        {"batch, at the missing-file notice", {"BATCH", "SN"}, false, false, false, 0},
        {"interactive, at the missing-file notice", {}, false, false, false, 0},
    };
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddBatchFile(kDailySlot);
        if (!c.settingsFile) pc->RemoveFile(kDatPath);
        if (c.messageDue) pc->AddFile(kFolder + "03-17-93.APT", "Dentist at 10:30");
        pc->RequestInterruptAt(pc->Ticks() + 100);
        bool batch = c.words.size() != 0;

        EXPECT_EQ(RunMain(c.words), 0);
        EXPECT_EQ(pc->InterruptsDelivered(), 1);
        ASSERT_EQ(pc->FileExists(kDatPath), c.saved);
        if (c.saved) {
            EXPECT_EQ(SavedSettings().dailyDate, c.dailyDate);
        }
        if (batch) {
            EXPECT_EQ(pc->RowText(11), BannerMessage(kUserInterrupted));
        } else {
            for (int row = 1; row <= 25; ++row) EXPECT_EQ(pc->RowText(row), std::string(80, ' ')) << row;
        }
        // Shutdown put everything back, the request handler too.
        EXPECT_EQ(pc->InterruptHandler(), nullptr);
        EXPECT_EQ(pc->CriticalHandler(), nullptr);
        EXPECT_EQ(pc->MouseHandler(), nullptr);
        EXPECT_EQ(pc->Output().Row(), batch ? 13 : 1);  // below the banner, or the cleared display's top
        EXPECT_FALSE(pc->FileExists(kFolder + "KELVARIN.$00"));
    }
}

TEST_F(StartupTest, ASecondInterruptDuringTheSavesNoticeEndsTheExitOnce) {
    // The save at exit cannot write a read-only file: its notice waits for an Ok, and the
    // second Ctrl+C there ends the program without a second save or a second Shutdown.
    const std::string before = pc->FileContents(kDatPath);
    pc->SetFileAttributes(kDatPath, platform::kAttrReadOnly);
    pc->AddFile(kFolder + "03-17-93.APT", "Dentist at 10:30");
    pc->RequestInterruptAt(pc->Ticks() + 100);
    pc->RequestInterruptAt(pc->Ticks() + 200);
    EXPECT_EQ(RunMain({"BATCH", "7N"}), 0);
    EXPECT_EQ(pc->InterruptsDelivered(), 2);
    EXPECT_FALSE(pc->MouseEventsLeft());
    EXPECT_EQ(pc->FileContents(kDatPath), before);
    EXPECT_FALSE(pc->FileExists(kFolder + "KELVARIN.$00"));
    EXPECT_EQ(pc->InterruptHandler(), nullptr);
    EXPECT_EQ(pc->CriticalHandler(), nullptr);
    EXPECT_EQ(pc->Output().Row(), 13);
    // The banner drawn by the first request stays under the notice's place.
    EXPECT_EQ(pc->RowText(1).substr(0, 3), "┌");
}

}  // namespace
