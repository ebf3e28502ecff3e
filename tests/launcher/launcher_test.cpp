/*
 * Runs LauncherMain on a simulated PC and compares what it started, printed and logged with fixed
 * expectations. A test scripts the exit codes that KEL_MAIN.EXE hands back; the launcher turns
 * each code into a batch file or an end, and the script notes each start in calls. The usual path
 * is KEL_MAIN, batch file, KEL_MAIN again, until an answer of 0. The fixture's members are shared
 * by the script and the test body, and a test with several scenarios calls SetUp again for a fresh
 * PC but must reset the other members itself.
 */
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

// Ends with a backslash, so that a file name can be appended directly and ScriptOf can cut the
// folder off by its length.
const std::string kFolder = "C:\\KELVARIN\\";
const std::string kMainProgram = kFolder + "KEL_MAIN.EXE";
const std::string kLog = kFolder + "KELVARIN.LOG";

class LauncherTest : public testing::Test {
protected:
    // Tests also call this in mid-test. It replaces the PC, and with it the files, output, log and
    // script, but leaves calls, mainAnswers and onBatchFile as they were. Install comes after the
    // assignment, when the old PC is already destroyed.
    void SetUp() override {
        pc = std::make_unique<sim::Pc>();
        pc->Install();
        pc->SetProgramPath(kFolder + "KELVARIN.EXE");
        pc->SetVariable("COMSPEC", "C:\\COMMAND.COM");
        pc->AddFile("C:\\COMMAND.COM", "MZ");
        pc->AddFile(kMainProgram, "MZ");
        // The batch files' contents do not matter here: the script decides how each one ends.
        for (const BatchFile& file : kBatchFiles) pc->AddFile(kFolder + file.name, "@echo off\r\n");
    }

    // KEL_MAIN answers in turn; batch files end with their own code (ignored).
    void ScriptAnswers(std::vector<int> answers, int batchExitCode = 0) {
        // Assigning drops answers that an earlier scenario left over, so each scenario starts with
        // its own list.
        mainAnswers.assign(answers.begin(), answers.end());
        pc->ScriptProgram(ScriptOf(batchExitCode));
    }
    // The returned function gives two results: the return value is the start error, 0 for a
    // program that started, and exitCode is what the program ended with. It captures the fixture
    // and not the answers, so it uses mainAnswers and onBatchFile as they are when a program runs.
    std::function<int(const sim::ProgramRun&, int&)> ScriptOf(int batchExitCode = 0) {
        return [this, batchExitCode](const sim::ProgramRun& run, int& exitCode) {
            exitCode = batchExitCode;
            if (run.program == kMainProgram) {
                // A KEL_MAIN call should have exactly two arguments, BATCH and a code such as SN
                // or 7N. Another shape is noted as "?", which makes the comparison of calls fail
                // instead of reading past the arguments.
                calls.push_back(run.arguments.size() == 2 && run.arguments[0] == "BATCH" ? run.arguments[1] : "?");
                // When the answers run out the answer is 0, which ends the login; front() on an
                // empty deque would be undefined.
                exitCode = mainAnswers.empty() ? 0 : mainAnswers.front();
                if (!mainAnswers.empty()) mainAnswers.pop_front();
            } else {
                // The folder is 12 characters long, so C:\KELVARIN\DAILY.BAT is noted as
                // DAILY.BAT.
                calls.push_back(run.program.substr(kFolder.size()));
                // Calling an empty std::function throws, and most tests set none. It runs while
                // the batch file is still the running program, so keys and signals sent from it
                // fall within that run.
                if (onBatchFile) onBatchFile();
            }
            return 0;
        };
    }

    // KELVARIN.LOG's lines without their date and time (the simulated PC's 15 March 1993,
    // 00:00:54 at the start).
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        // A log that was never created gives the same empty list as an empty one.
        if (!pc->FileExists(kLog)) return lines;
        std::string text = pc->FileContents(kLog);
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            // For a last line without a newline, end is npos and the length is huge; substr then
            // stops at the end of the text.
            std::string line = text.substr(at, end - at);
            EXPECT_EQ(line.compare(0, 11, "1993-03-15 "), 0) << line;
            // The date, a space, the time and a space are 10 + 1 + 8 + 1 = 20 characters. A line
            // no longer than that, such as a bare "kept", is returned whole.
            lines.push_back(line.size() > 20 ? line.substr(20) : line);
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    std::unique_ptr<sim::Pc> pc;
    // Taken from the front, one for each KEL_MAIN run.
    std::deque<int> mainAnswers;
    std::vector<std::string> calls;  // the code of each KEL_MAIN call, the name of each batch file
    std::function<void()> onBatchFile;
};

using Calls = std::vector<std::string>;
using Lines = std::vector<std::string>;

// The answers 8, 9, 4 and 10 choose the four batch files, and the next call carries the answer
// less one: 8 runs DAILY.BAT and then passes 7N. The first call has S in place of a digit.
TEST_F(LauncherTest, RunsTheNamedBatchFilesAndReportsEachWithItsDigit) {
    ScriptAnswers({8, 9, 4, 10, 0});
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(calls, (Calls{"SN", "DAILY.BAT", "7N", "WEEKLY.BAT", "8N", "WEDNSDAY.BAT", "3N", "MONTHLY.BAT", "9N"}));
    EXPECT_EQ(pc->StandardOutput(), "");
    EXPECT_EQ(pc->KeyboardHookInstalled(), nullptr);

    // Batch files run by their full path, through the command interpreter.
    ASSERT_EQ(pc->Runs().size(), 9u);
    // Run 0 is the first KEL_MAIN, so run 1 is DAILY.BAT; the nine runs are five of KEL_MAIN and
    // four batch files.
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
    // 10 still names MONTHLY.BAT, so 11 is the first answer out of range.
    ScriptAnswers({11});
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(calls, Calls{"SN"});
    EXPECT_EQ(pc->StandardOutput(), kAbnormal);
    EXPECT_EQ(pc->KeyboardHookInstalled(), nullptr);
    EXPECT_EQ(LogLines(), Lines{"Abnormal program termination: KEL_MAIN.EXE ended with exit status 11"});

    SetUp();
    calls.clear();
    pc->ScriptProgram([this](const sim::ProgramRun& run, int&) {
        calls.push_back(run.arguments.size() == 2 ? run.arguments[1] : "?");
        // exitCode stays untouched: the signal is what ends the child, and the 0 returned below
        // means that it did start.
        pc->EndChildBySignal(9);
        return 0;
    });
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(calls, Calls{"SN"});
    EXPECT_EQ(LogLines(), Lines{"Abnormal program termination: KEL_MAIN.EXE ended by signal SIGKILL"});

    // A fifth batch file, the last failed: its line comes before the message.
    SetUp();
    calls.clear();
    // Five answers of 8 ask for five batch files. The fifth still runs, but KEL_MAIN is not called
    // after it, so the final 0 is never taken.
    ScriptAnswers({8, 8, 8, 8, 8, 0}, 1);
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(calls,
              (Calls{"SN", "DAILY.BAT", "7N", "DAILY.BAT", "7N", "DAILY.BAT", "7N", "DAILY.BAT", "7N", "DAILY.BAT"}));
    std::string below;
    for (int i = 0; i < 5; ++i) below += "DAILY.BAT ended with exit status 1.\n";
    EXPECT_EQ(pc->StandardOutput(), below + kAbnormal);
    Lines log = LogLines();
    // Five lines for the batch files and one for the abnormal end.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log.back(), "Abnormal program termination: more than 4 batch files in one login");
}

// Exit code 3 changes neither the next code, still 7N, nor the launcher's own result of 0.
TEST_F(LauncherTest, ABatchFilesOwnExitCodeIsIgnored) {
    ScriptAnswers({8, 0}, 3);
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(calls, (Calls{"SN", "DAILY.BAT", "7N"}));
}

// How each batch file of a login ends: its exit code, or a signal, after some ticks.
struct BatchEnding {
    int exitCode;
    // 0 means no signal, and exitCode then decides.
    int signal;
    // The expected seconds are cut to tenths, not rounded: at the PC timer's more exact 18.2065
    // ticks a second, 91 ticks are 4.998 s and show as 4.9, and 1820 ticks are 99.96 s and show as
    // 99.9.
    uint32_t ticks;  // 18.2 a second
};

TEST_F(LauncherTest, EveryBatchFileIsLoggedAndTheFailedOnesAreNamedAfterTheSequence) {
    const struct {
        const char* name;
        std::vector<BatchEnding> endings;  // DAILY, WEEKLY, WEDNSDAY, MONTHLY in turn
        Lines log;
        std::string below;  // what follows the final banner
    } cases[] = {
        {"all with 0",
         {{0, 0, 0}, {0, 0, 91}, {0, 0, 0}, {0, 0, 0}},
         {"DAILY.BAT ended with exit status 0 after 0.0 s", "WEEKLY.BAT ended with exit status 0 after 4.9 s",
          "WEDNSDAY.BAT ended with exit status 0 after 0.0 s", "MONTHLY.BAT ended with exit status 0 after 0.0 s"},
         ""},
        {"one exit status, one signal",
         {{0, 0, 0}, {3, 0, 1820}, {0, 0, 0}, {0, 9, 10}},
         {"DAILY.BAT ended with exit status 0 after 0.0 s", "WEEKLY.BAT ended with exit status 3 after 99.9 s",
          "WEDNSDAY.BAT ended with exit status 0 after 0.0 s", "MONTHLY.BAT ended by signal SIGKILL after 0.5 s"},
         "WEEKLY.BAT ended with exit status 3.\nMONTHLY.BAT ended by signal SIGKILL.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        calls.clear();
        size_t next = 0;
        const std::vector<BatchEnding>& endings = c.endings;
        ScriptAnswers({8, 9, 4, 10, 0});
        int batchExitCode = 0;
        onBatchFile = [&] {
            // at() throws if more batch files run than the case has endings, so an extra run
            // cannot pass unnoticed.
            const BatchEnding& ending = endings.at(next++);
            pc->AdvanceTicks(ending.ticks);
            if (ending.signal) pc->EndChildBySignal(ending.signal);
            batchExitCode = ending.exitCode;
        };
        // Replaces the script that ScriptAnswers installed but goes on using its answers. The
        // inner script must run first: it calls onBatchFile, which sets batchExitCode, and it
        // writes its own 0 to exitCode, which is then overwritten for batch files.
        pc->ScriptProgram([&, script = ScriptOf()](const sim::ProgramRun& run, int& exitCode) {
            int error = script(run, exitCode);
            if (run.program != kMainProgram) exitCode = batchExitCode;
            return error;
        });
        EXPECT_EQ(LauncherMain(), 0);
        EXPECT_EQ(calls,
                  (Calls{"SN", "DAILY.BAT", "7N", "WEEKLY.BAT", "8N", "WEDNSDAY.BAT", "3N", "MONTHLY.BAT", "9N"}));
        EXPECT_EQ(LogLines(), c.log);
        EXPECT_EQ(pc->StandardOutput(), c.below);
        EXPECT_EQ(pc->PlainOutput(), c.below);  // in the terminal's own colours
    }
}

TEST_F(LauncherTest, CtrlCDuringABatchFileIsLogged) {
    ScriptAnswers({8, 9, 0});
    int runs = 0;
    onBatchFile = [&] {
        // Only the first batch file is interrupted. The second one's log line therefore has no
        // note of an interruption, yet the call after it still carries Q.
        if (++runs > 1) return;
        pc->SendInterruptKey();
        pc->EndChildBySignal(2);
    };
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(calls, (Calls{"SN", "DAILY.BAT", "7Q", "WEEKLY.BAT", "8Q"}));
    EXPECT_EQ(LogLines(), (Lines{"DAILY.BAT ended by signal SIGINT after 0.0 s (interrupted by the user)",
                                 "WEEKLY.BAT ended with exit status 0 after 0.0 s"}));
    EXPECT_EQ(pc->StandardOutput(), "DAILY.BAT ended by signal SIGINT.\n");
    // When it started, in local time: the simulated PC's 1000 ticks after midnight.
    EXPECT_EQ(pc->FileContents(kLog).substr(0, 30), "1993-03-15 00:00:54 DAILY.BAT ");
}

TEST_F(LauncherTest, TheLogKeepsItsLastLinesAndOneThatCannotBeWrittenStopsNothing) {
    auto filled = [](int lines) {
        std::string text;
        for (int i = 1; i <= lines; ++i) text += "1993-03-15 00:00:00 line " + std::to_string(i) + "\n";
        return text;
    };
    const struct {
        const char* name;
        int linesBefore;
        size_t linesAfter;
        const char* firstAfter;
    } cases[] = {
        {"just below the trim", 1199, 1200, "line 1"},
        {"past it", 1200, 1000, "line 202"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pc->AddFile(kLog, filled(c.linesBefore));
        ScriptAnswers({8, 0});
        EXPECT_EQ(LauncherMain(), 0);
        Lines lines = LogLines();
        ASSERT_EQ(lines.size(), c.linesAfter);
        EXPECT_EQ(lines.front(), c.firstAfter);
        EXPECT_EQ(lines.back(), "DAILY.BAT ended with exit status 0 after 0.0 s");
    }

    // Either way the log cannot be written, and the batch files still run, are reported on the
    // screen and lead to a result of 0.
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder named KELVARIN.LOG" : "a read-only log");
        SetUp();
        calls.clear();
        if (folder)
            pc->AddDirectory(kLog);
        else
            pc->AddFile(kLog, "kept\n", platform::kAttrReadOnly);
        ScriptAnswers({8, 9, 0}, 3);
        EXPECT_EQ(LauncherMain(), 0);
        EXPECT_EQ(calls, (Calls{"SN", "DAILY.BAT", "7N", "WEEKLY.BAT", "8N"}));
        EXPECT_EQ(pc->StandardOutput(), "DAILY.BAT ended with exit status 3.\nWEEKLY.BAT ended with exit status 3.\n");
        if (!folder) {
            EXPECT_EQ(pc->FileContents(kLog), "kept\n");
        }
    }
}

TEST_F(LauncherTest, BothShiftKeysOrTheInterruptKeyAskForQFromThenOn) {
    ScriptAnswers({8, 9, 0});
    // All keys are up again before the batch file ends, so the Q in the next call shows that the
    // press was remembered and not read from the keys' state afterwards.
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
    // No signal ends the child here: the key alone is enough for Q.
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
    // The hook captures nothing, so the counter is static, and it keeps its value if the test is
    // repeated in one process.
    chained = 0;
    pc->Keyboard().InstallHook([](uint8_t, bool) { ++chained; });
    ScriptAnswers({8, 0});
    onBatchFile = [this] { pc->SetShiftFlags(platform::kShiftRight); };
    LauncherMain();
    // One change of the Shift keys during the batch file reaches the earlier hook exactly once,
    // while the launcher's own hook is in place.
    EXPECT_EQ(chained, 1);
    EXPECT_NE(pc->KeyboardHookInstalled(), nullptr);  // the previous hook is back
}

TEST_F(LauncherTest, AFailedStartIsReportedByItsErrorNumberAndTheChildsName) {
    const struct {
        int error;
        const char* mainProgram;
        const char* batchFile;
    } cases[] = {
        {2, "Can't find the KEL_MAIN.EXE.", "Can't find the DAILY.BAT."},
        {7, "Not enough space for environment.", "Not enough space for environment."},
        {8, "Invalid KEL_MAIN.EXE.", "Invalid DAILY.BAT."},
        {12, "Not enough memory.", "Not enough memory."},
        {22, "General program error.", "General program error."},
        {5, "KEL_MAIN.EXE - unrecognized error.", "DAILY.BAT - unrecognized error."},
        {13, "KEL_MAIN.EXE - unrecognized error.", "DAILY.BAT - unrecognized error."},  // EACCES
        {26, "KEL_MAIN.EXE - unrecognized error.", "DAILY.BAT - unrecognized error."},  // ETXTBSY
    };
    for (const auto& c : cases)
        for (bool batchFile : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.error << (batchFile ? " batch file" : " KEL_MAIN"));
            SetUp();
            int start = 0;
            // KEL_MAIN is the first start and DAILY.BAT the second, so the counter picks which one
            // fails. The exit code 8 counts only when the start succeeds, and then it asks for
            // DAILY.BAT.
            pc->ScriptProgram([&](const sim::ProgramRun&, int& exitCode) {
                exitCode = 8;  // DAILY.BAT
                return start++ == (batchFile ? 1 : 0) ? c.error : 0;
            });
            EXPECT_EQ(LauncherMain(), 1);
            std::string message = batchFile ? c.batchFile : c.mainProgram;
            EXPECT_EQ(pc->StandardOutput(), "\n\n\n" + message + "\n\n\n\n");
            EXPECT_EQ(pc->KeyboardHookInstalled(), nullptr);
            // The failed start is the last one: there is no second try and no further KEL_MAIN
            // call.
            EXPECT_EQ(start, batchFile ? 2 : 1);
            EXPECT_EQ(LogLines(), (Lines{std::string(batchFile ? "DAILY.BAT" : "KEL_MAIN.EXE") +
                                         " could not be started: " + message}));
        }
}

TEST_F(LauncherTest, MissingProgramsAreNotFound) {
    // No script is set in this test, so the simulated PC itself finds the program missing.
    pc->RemoveFile(kMainProgram);
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(pc->StandardOutput(), "\n\n\nCan't find the KEL_MAIN.EXE.\n\n\n\n");

    // Without COMSPEC a batch file cannot be started: "Invalid".
    SetUp();
    pc->UnsetVariable("COMSPEC");
    // The 8 is KEL_MAIN's answer, which asks for DAILY.BAT.
    pc->QueueProgramAnswer(0, 8);
    EXPECT_EQ(LauncherMain(), 1);
    EXPECT_EQ(pc->StandardOutput(), "\n\n\nInvalid DAILY.BAT.\n\n\n\n");
}

// Both cases return 0 and print nothing, so to the caller they look like a login with nothing to
// do; the empty list of runs tells them apart.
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

    // The counterpart: an ordinary login takes the lock exactly once.
    SetUp();
    ScriptAnswers({0});
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_EQ(pc->RunLockTaken(), 1);
}

}  // namespace
