#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_files.h"
#include "launcher/launcher.h"
#include "platform/sim/sim_pc.h"

namespace {

const std::string kFolder = "C:\\KELVARIN\\";
const std::string kMainProgram = kFolder + "KEL_MAIN.EXE";

class LauncherTest : public testing::Test {
protected:
    void SetUp() override {
        pc = std::make_unique<sim::Pc>();
        pc->Install();
        pc->SetProgramPath(kFolder + "KELVARIN.EXE");
        pc->SetVariable("COMSPEC", "C:\\COMMAND.COM");
        pc->AddFile("C:\\COMMAND.COM", "MZ");
        pc->AddFile(kMainProgram, "MZ");
        for (const BatchFile& file : kBatchFiles) pc->AddFile(kFolder + file.name, "@echo off\r\n");
    }

    // KEL_MAIN answers in turn; batch files end with their own code (ignored).
    void ScriptAnswers(std::vector<int> answers, int batchExitCode = 0) {
        mainAnswers.assign(answers.begin(), answers.end());
        pc->ScriptProgram([this, batchExitCode](const sim::ProgramRun& run, int& exitCode) {
            exitCode = batchExitCode;
            if (run.program == kMainProgram) {
                calls.push_back(run.arguments.size() == 2 && run.arguments[0] == "BATCH" ? run.arguments[1] : "?");
                exitCode = mainAnswers.empty() ? 0 : mainAnswers.front();
                if (!mainAnswers.empty()) mainAnswers.pop_front();
            } else {
                calls.push_back(run.program.substr(kFolder.size()));
                if (onBatchFile) onBatchFile();
            }
            return 0;
        });
    }

    std::unique_ptr<sim::Pc> pc;
    std::deque<int> mainAnswers;
    std::vector<std::string> calls;  // the code of each KEL_MAIN call, the name of each batch file
    std::function<void()> onBatchFile;
};

using Calls = std::vector<std::string>;

TEST_F(LauncherTest, RunsTheNamedBatchFilesAndReportsEachWithItsDigit) {
    ScriptAnswers({8, 9, 4, 10, 0});
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(calls, (Calls{"SN", "DAILY.BAT", "7N", "WEEKLY.BAT", "8N", "WEDNSDAY.BAT", "3N", "MONTHLY.BAT", "9N"}));
    EXPECT_EQ(pc->StandardOutput(), "");
    EXPECT_EQ(pc->KeyboardHookInstalled(), nullptr);

    // Batch files run by their full path, through the command interpreter.
    ASSERT_EQ(pc->Runs().size(), 9u);
    EXPECT_EQ(pc->Runs()[1].program, kFolder + "DAILY.BAT");
    EXPECT_TRUE(pc->Runs()[1].throughCommandInterpreter);
    EXPECT_EQ(pc->Runs()[1].commandInterpreter, "C:\\COMMAND.COM");
}

TEST_F(LauncherTest, AnAnswerOfZeroAtOnceEndsQuietly) {
    ScriptAnswers({0});
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(calls, Calls{"SN"});
    EXPECT_EQ(pc->StandardOutput(), "");
}

TEST_F(LauncherTest, AnswersAboveTenAndAFifthBatchFileAreAbnormalEnds) {
    const char* const kAbnormal = "\n\aAbnormal program termination\n\n";
    ScriptAnswers({11});
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(calls, Calls{"SN"});
    EXPECT_EQ(pc->StandardOutput(), kAbnormal);
    EXPECT_EQ(pc->KeyboardHookInstalled(), nullptr);

    SetUp();
    calls.clear();
    ScriptAnswers({137});  // a child killed by signal 9
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(calls, Calls{"SN"});

    SetUp();
    calls.clear();
    ScriptAnswers({8, 8, 8, 8, 8, 0});
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(calls,
              (Calls{"SN", "DAILY.BAT", "7N", "DAILY.BAT", "7N", "DAILY.BAT", "7N", "DAILY.BAT", "7N", "DAILY.BAT"}));
    EXPECT_EQ(pc->StandardOutput(), kAbnormal);
}

TEST_F(LauncherTest, ABatchFilesOwnExitCodeIsIgnored) {
    ScriptAnswers({8, 0}, 3);
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(calls, (Calls{"SN", "DAILY.BAT", "7N"}));
}

TEST_F(LauncherTest, BothShiftKeysOrTheInterruptKeyAskForQFromThenOn) {
    ScriptAnswers({8, 9, 0});
    onBatchFile = [this] {
        pc->SetShiftFlags(platform::kShiftLeft | platform::kShiftRight);
        pc->SetShiftFlags(platform::kShiftLeft);  // the first key let go: still seen
        pc->SetShiftFlags(0);
    };
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(calls, (Calls{"SN", "DAILY.BAT", "7Q", "WEEKLY.BAT", "8Q"}));

    SetUp();
    calls.clear();
    ScriptAnswers({8, 0});
    onBatchFile = [this] { pc->SendInterruptKey(); };
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(calls, (Calls{"SN", "DAILY.BAT", "7Q"}));

    // One Shift key alone is no interrupt.
    SetUp();
    calls.clear();
    ScriptAnswers({8, 0});
    onBatchFile = [this] { pc->SetShiftFlags(platform::kShiftRight); };
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(calls, (Calls{"SN", "DAILY.BAT", "7N"}));
}

TEST_F(LauncherTest, TheHookChainsToThePreviousOne) {
    static int chained = 0;
    chained = 0;
    pc->Keyboard().InstallHook([](uint8_t, bool) { ++chained; });
    ScriptAnswers({8, 0});
    onBatchFile = [this] { pc->SetShiftFlags(platform::kShiftRight); };
    LauncherMain();
    EXPECT_EQ(chained, 1);
    EXPECT_NE(pc->KeyboardHookInstalled(), nullptr);  // the previous hook is back
}

TEST_F(LauncherTest, AFailedStartIsReportedByItsErrorNumber) {
    const struct {
        int error;
        const char* message;
    } cases[] = {
        {2, "Can't find the KEL_MAIN.EXE."}, {7, "Not enough space for environment."},
        {8, "Invalid KEL_MAIN.EXE."},        {12, "Not enough memory."},
        {22, "General program error."},      {5, "KEL_MAIN.EXE - unrecognized error."},
    };
    for (const auto& c : cases)
        for (bool batchFile : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.error << (batchFile ? " batch file" : " KEL_MAIN"));
            SetUp();
            int start = 0;
            pc->ScriptProgram([&](const sim::ProgramRun&, int& exitCode) {
                exitCode = 8;  // DAILY.BAT
                return start++ == (batchFile ? 1 : 0) ? c.error : 0;
            });
            EXPECT_EQ(LauncherMain(), 1);
            EXPECT_EQ(pc->StandardOutput(), std::string("\n\n\n") + c.message + "\n\n\n\n");
            EXPECT_EQ(pc->KeyboardHookInstalled(), nullptr);
            EXPECT_EQ(start, batchFile ? 2 : 1);
        }
}

TEST_F(LauncherTest, MissingProgramsAreNotFound) {
    pc->RemoveFile(kMainProgram);
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(pc->StandardOutput(), "\n\n\nCan't find the KEL_MAIN.EXE.\n\n\n\n");

    // Without COMSPEC a batch file cannot be started: "Invalid".
    SetUp();
    pc->UnsetVariable("COMSPEC");
    pc->QueueProgramAnswer(0, 8);
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(pc->StandardOutput(), "\n\n\nInvalid KEL_MAIN.EXE.\n\n\n\n");
}

TEST_F(LauncherTest, NoTerminalOrALockHeldElsewhereEndsAtOnceAndStartsNothing) {
    pc->SetHasTerminal(false);
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_TRUE(pc->Runs().empty());
    EXPECT_EQ(pc->StandardOutput(), "");

    SetUp();
    pc->SetRunLockHeld(true);
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_TRUE(pc->Runs().empty());
    EXPECT_EQ(pc->StandardOutput(), "");
    EXPECT_EQ(pc->KeyboardHookInstalled(), nullptr);

    SetUp();
    ScriptAnswers({0});
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(pc->RunLockTaken(), 1);
}

}  // namespace
