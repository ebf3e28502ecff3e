#include <gtest/gtest.h>

#include <string>

#include "critical_error/critical_error.h"
#include "help/help_topics.h"
#include "main/startup.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tests/startup/startup_fixture.h"
#include "tui/events.h"

namespace {

// Takes a string because the box-drawing characters are several bytes each in UTF-8, which the
// count-and-char constructor of std::string cannot repeat.
std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Must stay the stamp of the date that SetUp puts on the simulated clock, or the checks for a date
// recorded today fail.
const DateStamp k17March1993 = 0x9271;

TEST_F(StartupTest, ASystemYearBefore1992StopsTheProgram) {
    AddBatchFile(kDailySlot);
    pc->SetDate(1991, 12, 31);
    PushKeysLater({sim::kKeyEnter});
    EXPECT_EQ(RunMain({"BATCH", "SN"}), 0);
    EXPECT_EQ(KeysArrived(), 1u);
    EXPECT_TRUE(ShownAtKey(0, "SYSTEM DATE IS WRONG. QUIT."));
    EXPECT_EQ(session::help.currentHelpTopic, TopicOf(Topic::SystemDateWrong));
    // The settings are written also on this way out.
    EXPECT_EQ(SavedSettings().dailyDate, 0);
    EXPECT_FALSE(pc->KeysLeft());

    SetUp();
    AddBatchFile(kDailySlot);
    // The first accepted day, one after the refused 31 December 1991. Exit code 8 shows that the
    // run got as far as choosing DAILY.BAT.
    pc->SetDate(1992, 1, 1);
    EXPECT_EQ(RunMain({"BATCH", "SN"}), 8);
}

TEST_F(StartupTest, AZeroSizedBatchFileGetsItsNoticeAndTheNextOneRuns) {
    AddBatchFile(kDailySlot, "");
    AddBatchFile(kWeeklySlot);
    PushKeysLater({sim::kKeyEnter});
    EXPECT_EQ(RunMain({"BATCH", "SN"}), 9);
    EXPECT_EQ(KeysArrived(), 1u);
    EXPECT_TRUE(ShownAtKey(0, "Can't execute the 0-sized file DAILY.BAT"));
    EXPECT_FALSE(pc->KeysLeft());
}

struct BatchCase {
    const char* code;
    bool dailyBatFile;
    bool weeklyBatFile;
    bool commandLineNotice;
    int exitCode;
    int message;
    LittleEndianWord SettingsRecord::*recorded;  // the date field set to today, or none
};

TEST_F(StartupTest, BatchCodesRecordDecideAndEndWithTheirMessage) {
    const BatchCase cases[] = {
        {"SN", false, false, false, 0, kSecondCallADay, nullptr},
        {"SN", true, false, false, 8, 8, nullptr},
        {"7N", false, false, false, 0, kAllDone, &SettingsRecord::dailyDate},
        {"7N", false, true, false, 9, 9, &SettingsRecord::dailyDate},
        {"7", false, true, false, 9, 9, &SettingsRecord::dailyDate},  // no interrupt
        {"8N", false, true, false, 0, kAllDone, &SettingsRecord::weeklyDate},
        {"9N", false, false, false, 0, kAllDone, &SettingsRecord::monthlyDate},
        {"3Q", true, false, false, 0, kUserInterrupted, &SettingsRecord::weekdayDate},
        {"0N", false, false, false, 0, kAllDone, &SettingsRecord::weekdayDate},
        {"SQ", true, false, false, 0, kUserInterrupted, nullptr},
        {"XQ", true, false, true, 0, kUserInterrupted, nullptr},
        {"XN", true, false, true, 0, kCommandLineError, nullptr},
        {"", true, false, true, 0, kCommandLineError, nullptr},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code \"" << c.code << "\"" << (c.dailyBatFile ? " DAILY.BAT" : "")
                                        << (c.weeklyBatFile ? " WEEKLY.BAT" : ""));
        SetUp();
        if (c.dailyBatFile) AddBatchFile(kDailySlot);
        if (c.weeklyBatFile) AddBatchFile(kWeeklySlot);
        if (c.commandLineNotice) PushKeysLater({sim::kKeyEnter});
        EXPECT_EQ(RunMain({"BATCH", c.code}), c.exitCode);
        EXPECT_EQ(pc->RowText(11), "│" + std::string(BatchMessage(c.message)) + "║");
        EXPECT_EQ(KeysArrived(), c.commandLineNotice ? 1u : 0u);
        if (c.commandLineNotice) {
            EXPECT_TRUE(ShownAtKey(0, "UNEXPECTED COMMAND STRING ARGUMENTS"));
        }

        SettingsRecord saved = SavedSettings();
        for (auto field : {&SettingsRecord::dailyDate, &SettingsRecord::weeklyDate, &SettingsRecord::monthlyDate,
                           &SettingsRecord::weekdayDate})
            EXPECT_EQ(saved.*field, field == c.recorded ? k17March1993 : 0);
    }
}

TEST_F(StartupTest, TheAutomaticSearchRunsWhenNothingIsDueOrWhenAskedFirst) {
    // A batch file was chosen: no search on this call.
    AddBatchFile(kDailySlot);
    EXPECT_EQ(RunMain({"BATCH", "SN"}), 8);
    EXPECT_EQ(SavedSettings().lastSearchDate, 0);

    // Nothing more due: the once-a-day search ran.
    EXPECT_EQ(RunMain({"BATCH", "7N"}), 0);
    EXPECT_EQ(SavedSettings().lastSearchDate, k17March1993);

    // The search-first flag: searched before the decision, which still chooses.
    SetUp();
    AddBatchFile(kDailySlot);
    SettingsRecord searchFirst;
    searchFirst.searchFirst = 1;
    WriteSettingsFile(searchFirst);
    EXPECT_EQ(RunMain({"BATCH", "SN"}), 8);
    EXPECT_EQ(SavedSettings().lastSearchDate, k17March1993);
    EXPECT_EQ(SavedSettings().searchFirst, 1);

    // An interrupt searches too, without a decision.
    SetUp();
    AddBatchFile(kDailySlot);
    EXPECT_EQ(RunMain({"BATCH", "7Q"}), 0);
    EXPECT_EQ(SavedSettings().lastSearchDate, k17March1993);
}

TEST_F(StartupTest, TheBannerStaysWithTheConsoleAsItWasAndTheCursorOnRow13) {
    pc->Screen().SetCursorShape(0x0B0C);
    pc->Output().SetTextColour(10);
    pc->Output().SetBackground(2);
    pc->Screen().SetModeWithoutClearing(7);
    AddBatchFile(kDailySlot);
    EXPECT_EQ(RunMain({"BATCH", "SN"}), 8);

    EXPECT_EQ(pc->RowText(1), "┌" + Repeat("─", 49) + "┬" + Repeat("─", 28) + "╖");
    EXPECT_EQ(pc->RowText(2), "│" + Repeat(" ", 16) + "KELVARIN MANAGER" + Repeat(" ", 17) + "│" + Repeat(" ", 9) +
                                  "version 2.1" + Repeat(" ", 8) + "║");
    EXPECT_EQ(pc->RowText(3), "│" + Repeat(" ", 7) + "For more information see README.DOC" + Repeat(" ", 7) + "│" +
                                  Repeat(" ", 28) + "║");
    EXPECT_EQ(pc->RowText(4), "├" + Repeat("─", 49) + "┴" + Repeat("─", 28) + "╢");
    EXPECT_EQ(pc->RowText(5),
              "│  Appointment Reminder and Autoexec.bat Enhancer ( runs only once a day! )." + Repeat(" ", 3) + "║");
    for (int row : {6, 10}) EXPECT_EQ(pc->RowText(row), "├" + Repeat("─", 78) + "╢");
    for (int row : {7, 8, 9}) EXPECT_EQ(pc->RowText(row), "│" + Repeat(" ", 78) + "║");
    EXPECT_EQ(pc->RowText(11), "│" + std::string(BatchMessage(ExitCodeOfSlot(kDailySlot))) + "║");
    EXPECT_EQ(pc->RowText(12), "╘" + Repeat("═", 78) + "╝");
    for (int row = 13; row <= 25; ++row) EXPECT_EQ(pc->RowText(row), Repeat(" ", 80)) << row;

    EXPECT_EQ(pc->CellAt(1, 1).fg, 11);
    EXPECT_EQ(pc->CellAt(1, 1).bg, 1);
    EXPECT_EQ(pc->CellAt(7, 40).bg, 1);
    EXPECT_EQ(pc->CellAt(11, 10).fg, 14);
    EXPECT_EQ(pc->CellAt(11, 10).bg, 1);
    EXPECT_EQ(pc->CellAt(13, 1).bg, 0);
    EXPECT_EQ(pc->CellAt(25, 80).bg, 0);

    EXPECT_EQ(pc->Screen().VideoMode(), 3);
    EXPECT_EQ(pc->Screen().CursorShape(), 0x0B0C);
    EXPECT_EQ(pc->Output().Row(), 13);
    EXPECT_EQ(pc->Output().Column(), 1);
    EXPECT_EQ(pc->Output().TextColour(), 10);
    EXPECT_EQ(pc->Output().Background(), 0);
    EXPECT_EQ(pc->CriticalHandler(), nullptr);
    EXPECT_EQ(pc->MouseHandler(), nullptr);
    EXPECT_EQ(pc->MouseHandlerMask(), 0);
}

TEST_F(StartupTest, TheBannerTakesItsColoursFromTheSettings) {
    SettingsRecord coloured;
    // All three differ from the 11, 1 and 14 that the default settings give in the test above, so
    // a banner that ignored the file would fail.
    coloured.colours.batchFrameFg = 15;
    coloured.colours.batchBackground = 4;
    coloured.colours.batchMessageFg = 10;
    WriteSettingsFile(coloured);
    EXPECT_EQ(RunMain({"BATCH", "9N"}), 0);
    EXPECT_EQ(pc->CellAt(1, 1).fg, 15);
    EXPECT_EQ(pc->CellAt(1, 1).bg, 4);
    EXPECT_EQ(pc->CellAt(11, 2).fg, 10);
    EXPECT_EQ(pc->CellAt(11, 2).bg, 4);
}

TEST_F(StartupTest, TheHandlersAreInstalledForTheRunOnly) {
    // A year before 1992 is a short way to a run that waits exactly once: its notice holds the
    // program with the handlers installed, the Enter takes the picture, and the run then ends.
    pc->SetDate(1991, 6, 1);
    PushKeysLater({sim::kKeyEnter});
    EXPECT_EQ(RunMain({}), 0);
    EXPECT_EQ(AtKey(0).criticalHandler, &CriticalErrorHandler);
    EXPECT_EQ(AtKey(0).mouseHandler, &MouseHandler);
    EXPECT_EQ(AtKey(0).mouseMask, 0xFE);  // the buttons and the wheel
    EXPECT_NE(AtKey(0).interruptHandler, nullptr);
    EXPECT_EQ(pc->CriticalHandler(), nullptr);
    EXPECT_EQ(pc->MouseHandler(), nullptr);
    EXPECT_EQ(pc->MouseHandlerMask(), 0);
    EXPECT_EQ(pc->InterruptHandler(), nullptr);

    SetUp();
    // With no mouse buttons reported, the mouse handler is left out but the critical error handler
    // is still installed.
    pc->SetMouseButtons(0);
    pc->SetDate(1991, 6, 1);
    PushKeysLater({sim::kKeyEnter});
    EXPECT_EQ(RunMain({}), 0);
    EXPECT_EQ(AtKey(0).mouseHandler, nullptr);
    EXPECT_EQ(AtKey(0).criticalHandler, &CriticalErrorHandler);
}

TEST_F(StartupTest, AMissingSettingsFileIsReportedAndWrittenAtExit) {
    pc->RemoveFile(kDatPath);
    PushKeysLater({sim::kKeyEnter});
    // The missing file does not cancel the batch code: after the notice the run carries on from
    // defaults, records the daily date and writes a complete new file.
    EXPECT_EQ(RunMain({"BATCH", "7N"}), 0);
    EXPECT_TRUE(ShownAtKey(0, "KELVARIN.DAT FILE DOESN'T EXIST"));
    EXPECT_EQ(SavedSettings().dailyDate, k17March1993);
    EXPECT_EQ(SavedSettings().version, kSettingsVersion);
}

TEST_F(StartupTest, TheSettingsAreSavedBeforeShutdownPutsTheConsoleBack) {
    // A read-only file: the save's notice at exit comes while the handlers are still in
    // place, over the banner, and the file stays as it was.
    const std::string before = pc->FileContents(kDatPath);
    pc->SetFileAttributes(kDatPath, platform::kAttrReadOnly);
    PushKeysLater({sim::kKeyEnter});
    EXPECT_EQ(RunMain({"BATCH", "9N"}), 0);
    ASSERT_EQ(KeysArrived(), 1u);
    EXPECT_TRUE(ShownAtKey(0, "CANNOT SAVE PARAMETERS. PERMISSION DENIED."));
    EXPECT_TRUE(ShownAtKey(0, "KELVARIN MANAGER"));
    EXPECT_EQ(AtKey(0).criticalHandler, &CriticalErrorHandler);
    EXPECT_EQ(AtKey(0).mouseHandler, &MouseHandler);
    EXPECT_EQ(pc->FileContents(kDatPath), before);
    EXPECT_EQ(pc->RowText(11), "│" + std::string(BatchMessage(kAllDone)) + "║");
    EXPECT_EQ(pc->CriticalHandler(), nullptr);
    EXPECT_EQ(pc->Output().Row(), 13);
}

TEST_F(StartupTest, AnyOtherCommandLineGivesItsNoticeThenTheMainMenu) {
    // Batch mode needs exactly the word BATCH in capitals and one code after it. These lines break
    // that in turn: wrong case, no code, a word too many, and a code without BATCH.
    const std::initializer_list<const char*> lines[] = {
        {"batch", "SN"},
        {"BATCH"},
        {"BATCH", "SN", "X"},
        {"SN"},
    };
    for (const auto& words : lines) {
        SCOPED_TRACE(*words.begin());
        SetUp();
        // Gives a batch decision something to choose, so that exit code 0 instead of 8 shows that
        // none was made.
        AddBatchFile(kDailySlot);
        // The notice, the main menu's empty search, then Esc in the menu.
        PushKeysLater({sim::kKeyEnter, sim::kKeyEnter, sim::kKeyEsc});
        EXPECT_EQ(RunMain(words), 0);
        EXPECT_TRUE(ShownAtKey(0, "UNEXPECTED COMMAND STRING ARGUMENTS"));
        EXPECT_EQ(SavedSettings().dailyDate, 0);  // no batch decision, nothing recorded
        // An interactive run leaves the cleared display with the text position at its top.
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(pc->RowText(row), Repeat(" ", 80)) << row;
        EXPECT_EQ(pc->Output().Row(), 1);
        EXPECT_EQ(pc->Output().Column(), 1);
    }
}

}  // namespace
