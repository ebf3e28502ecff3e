// Program starts: the DOS search, the command tail and the recorded runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/sim/sim_pc.h"

namespace {

class ProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc.Install();
        pc.AddFile("C:\\TOOLS\\LIST.COM", "");
        pc.AddFile("C:\\TOOLS\\LIST.EXE", "");
        pc.AddFile("C:\\BIN\\EDIT.EXE", "");
        pc.AddFile("C:\\BIN\\DAILY.BAT", "");
        pc.AddFile("C:\\WORK\\NOTE.BAT", "");
        pc.AddFile("C:\\WORK\\README.TXT", "");
        pc.SetCurrentDirectory("C:\\WORK");
        // The empty entry and the trailing backslash are deliberate: the search has to pass over
        // the first and must not double the backslash when it builds C:\BIN\EDIT.EXE.
        pc.SetVariable("PATH", "C:\\TOOLS;;C:\\BIN\\");
    }
    // Returns the error of the start itself, 0 when the program ran, and drops the exit code.
    // Tests that need the exit code call Run directly.
    int Start(const char* program, std::initializer_list<platform::ProgramArgument> arguments = {}) {
        int exitCode = -1;
        return ProgramStarter().Run(program, arguments.begin(), static_cast<int>(arguments.size()), exitCode);
    }
    sim::Pc pc;
};

TEST_F(ProgramsTest, TheDosSearchFindsTheProgram) {
    const struct {
        const char* program;
        int error;
        const char* resolved;
    } cases[] = {
        {"LIST", 0, "C:\\TOOLS\\LIST.COM"},  // .COM before .EXE
        {"LIST.EXE", 0, "C:\\TOOLS\\LIST.EXE"},
        {"edit", 0, "C:\\BIN\\EDIT.EXE"},
        {"NOTE", 0, "C:\\WORK\\NOTE.BAT"},  // the current directory first
        {"C:\\BIN\\EDIT", 0, "C:\\BIN\\EDIT.EXE"},
        {"C:\\WORK\\EDIT", 2, ""},  // a named directory is the only place
        {"..\\BIN\\EDIT.EXE", 0, "C:\\BIN\\EDIT.EXE"},
        {"MISSING", 2, ""},
        {"README.TXT", 8, ""},
    };
    for (const auto& c : cases) {
        // The count is taken before each start because the fixture's list of runs grows through
        // the whole table. A start that fails must not add a run.
        size_t before = pc.Runs().size();
        EXPECT_EQ(Start(c.program), c.error) << c.program;
        if (c.error == 0) {
            ASSERT_EQ(pc.Runs().size(), before + 1) << c.program;
            EXPECT_EQ(pc.Runs().back().resolvedPath, c.resolved);
            // The run keeps the name as the caller gave it, such as "edit", beside the full
            // upper-case path the search found.
            EXPECT_EQ(pc.Runs().back().program, c.program);
        } else {
            EXPECT_EQ(pc.Runs().size(), before) << c.program;
        }
    }
}

TEST_F(ProgramsTest, TheCommandTailAndTheWordsTheChildGets) {
    ASSERT_EQ(Start("LIST"), 0);
    EXPECT_EQ(pc.Runs().back().commandTail, "");
    // The flag true marks text that is split into words for the child, so "-a  -b" becomes two
    // arguments; with false the name with a blank stays one. The tail keeps the text as given,
    // both blanks included, with one blank before each part.
    ASSERT_EQ(Start("EDIT", {{"-a  -b", true}, {"C:\\MY FILE.TXT", false}}), 0);
    const sim::ProgramRun& run = pc.Runs().back();
    EXPECT_EQ(run.commandTail, " -a  -b C:\\MY FILE.TXT");
    EXPECT_EQ(run.arguments, (std::vector<std::string>{"-a", "-b", "C:\\MY FILE.TXT"}));
    EXPECT_FALSE(run.throughCommandInterpreter);
}

TEST_F(ProgramsTest, ABatchFileRunsThroughTheCommandInterpreter) {
    ASSERT_EQ(Start("DAILY.BAT"), 0);
    const sim::ProgramRun& run = pc.Runs().back();
    EXPECT_TRUE(run.throughCommandInterpreter);
    EXPECT_EQ(run.commandInterpreter, "C:\\COMMAND.COM");
    EXPECT_EQ(run.commandTail, " /c C:\\BIN\\DAILY.BAT");
    EXPECT_EQ(run.arguments, (std::vector<std::string>{"/c", "C:\\BIN\\DAILY.BAT"}));
    // The interpreter's path comes from COMSPEC, so without it a batch file cannot start and the
    // result is 8.
    pc.UnsetVariable("COMSPEC");
    EXPECT_EQ(Start("DAILY.BAT"), 8);
}

TEST_F(ProgramsTest, TailsOver125CharactersAreRefused) {
    // The blank before the argument counts: 1 + 124 is 125 and fits, 1 + 125 is 126 and gives 7.
    std::string fits(124, 'x');
    std::string tooLong(125, 'x');
    EXPECT_EQ(Start("LIST", {{fits.c_str(), false}}), 0);
    EXPECT_EQ(Start("LIST", {{tooLong.c_str(), false}}), 7);
    // The interpreter's "/c" and the batch file's path count too.
    std::string batchFits(125 - std::string(" /c C:\\BIN\\DAILY.BAT ").size(), 'y');
    // The text before the argument takes 21 characters, blanks included, which leaves 104 for it.
    // One more 'y' makes 126.
    EXPECT_EQ(Start("DAILY", {{batchFits.c_str(), false}}), 0);
    batchFits += 'y';
    EXPECT_EQ(Start("DAILY", {{batchFits.c_str(), false}}), 7);
}

TEST_F(ProgramsTest, ScriptedAnswersAndAChildThatChangesFiles) {
    // Queued answers are pairs of start error and exit code, used up in order by successive
    // starts. Once the queue is empty, a start succeeds with exit code 0, as the third call shows.
    pc.QueueProgramAnswer(0, 8);
    pc.QueueProgramAnswer(12, 0);
    int exitCode = -1;
    ASSERT_EQ(ProgramStarter().Run("LIST", nullptr, 0, exitCode), 0);
    EXPECT_EQ(exitCode, 8);
    EXPECT_EQ(ProgramStarter().Run("LIST", nullptr, 0, exitCode), 12);
    ASSERT_EQ(ProgramStarter().Run("LIST", nullptr, 0, exitCode), 0);
    EXPECT_EQ(exitCode, 0);

    // The callback plays the child: its return value is the start error, code becomes the exit
    // code, and what it does to the files is there when Run returns.
    pc.ScriptProgram([&](const sim::ProgramRun& run, int& code) {
        pc.AddFile("C:\\WORK\\README.BAK", "left by " + run.resolvedPath);
        code = 3;
        return 0;
    });
    ASSERT_EQ(ProgramStarter().Run("EDIT", nullptr, 0, exitCode), 0);
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(pc.FileContents("C:\\WORK\\README.BAK"), "left by C:\\BIN\\EDIT.EXE");
}

}  // namespace
