#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "main/startup.h"
#include "settings/settings_record.h"
#include "tests/startup/startup_fixture.h"

namespace {

// The launcher and the main program together on one simulated PC: every KEL_MAIN start
// runs the real main program, every batch file start is only recorded.
class BootTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        pc->SetProgramPath(kFolder + "KELVARIN.EXE");
        pc->SetVariable("COMSPEC", "C:\\COMMAND.COM");
        pc->AddFile("C:\\COMMAND.COM", "MZ");
        for (BatchSlot slot = 0; slot < kBatchSlotCount; ++slot) AddBatchFile(slot);
        pc->ScriptProgram([this](const sim::ProgramRun& run, int& exitCode) {
            // The size test comes first because size() - 12 is unsigned and would wrap on a path
            // shorter than the 12 characters of KEL_MAIN.EXE.
            if (run.program.size() >= 12 && run.program.compare(run.program.size() - 12, 12, "KEL_MAIN.EXE") == 0) {
                exitCode = RunMain({run.arguments.at(0).c_str(), run.arguments.at(1).c_str()});
            } else {
                batchFilesRun.push_back(run.program.substr(kFolder.size()));
                exitCode = 0;
            }
            return 0;
        });
    }
    std::vector<std::string> batchFilesRun;
};

TEST_F(BootTest, AWednesdayBootRunsFourFilesOnceAndASecondBootNone) {
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(batchFilesRun, (std::vector<std::string>{"DAILY.BAT", "WEEKLY.BAT", "WEDNSDAY.BAT", "MONTHLY.BAT"}));
    EXPECT_EQ(pc->RowText(11), "│" + std::string(BatchMessage(kAllDone)) + "║");
    SettingsRecord saved = SavedSettings();
    EXPECT_EQ(saved.dailyDate, 0x9271);
    EXPECT_EQ(saved.weeklyDate, 0x9271);
    EXPECT_EQ(saved.weekdayDate, 0x9271);
    EXPECT_EQ(saved.monthlyDate, 0x9271);
    EXPECT_EQ(pc->StandardOutput(), "");

    batchFilesRun.clear();
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_TRUE(batchFilesRun.empty());
    EXPECT_EQ(pc->RowText(11), "│" + std::string(BatchMessage(kSecondCallADay)) + "║");
}

TEST_F(BootTest, BothShiftKeysDuringABatchFileEndTheSequence) {
    pc->ScriptProgram([this](const sim::ProgramRun& run, int& exitCode) {
        if (run.program.find("KEL_MAIN.EXE") != std::string::npos) {
            exitCode = RunMain({run.arguments.at(0).c_str(), run.arguments.at(1).c_str()});
        } else {
            batchFilesRun.push_back(run.program.substr(kFolder.size()));
            pc->SetShiftFlags(platform::kShiftLeft | platform::kShiftRight);
            pc->SetShiftFlags(0);
            exitCode = 0;
        }
        return 0;
    });
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(batchFilesRun, std::vector<std::string>{"DAILY.BAT"});
    EXPECT_EQ(pc->RowText(11), "│" + std::string(BatchMessage(kUserInterrupted)) + "║");
    EXPECT_EQ(SavedSettings().dailyDate, 0x9271);
    EXPECT_EQ(SavedSettings().weeklyDate, 0);
}

}  // namespace
