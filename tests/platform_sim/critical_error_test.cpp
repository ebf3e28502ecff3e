// Device failures on the simulated disks reach the installed critical-error handler, and its
// answer decides what the file-system call does.
#include <gtest/gtest.h>

#include <deque>

#include "platform/platform.h"
#include "platform/sim/sim_pc.h"

namespace {

// The handler is a plain function without a context argument, so its script lives in globals. A
// test has to queue one answer for each expected failure, because the handler takes the front
// without checking for an empty queue.
std::deque<int> answers;
sim::Pc* machine = nullptr;
char insertDiskInto = 0;

int ScriptedHandler(uint16_t, uint16_t, uint16_t) {
    // The disk goes in before the answer is given, so a Retry finds the drive ready.
    if (insertDiskInto) machine->SetMediaPresent(insertDiskInto, true);
    int answer = answers.front();
    answers.pop_front();
    return answer;
}

class CriticalErrorTest : public ::testing::Test {
protected:
    // The globals outlast a test, so they are pointed at the new PC and reset before the handler
    // is installed.
    void SetUp() override {
        pc.Install();
        machine = &pc;
        insertDiskInto = 0;
        answers.clear();
        pc.AddFile("C:\\DATA.TXT", "data");
        CriticalErrorVector().Install(ScriptedHandler);
    }
    // Returns the error of the open, 0 for success, and closes the handle so that repeated calls
    // leave nothing open.
    int OpenData() {
        int handle = -1;
        int error = FileSystem().Open("C:\\DATA.TXT", platform::OpenMode::Read, handle);
        if (error == 0) FileSystem().Close(handle);
        return error;
    }
    sim::Pc pc;
};

TEST_F(CriticalErrorTest, RetryRepeatsTheCallUntilTheFailureIsUsedUp) {
    // Arms two failures with error code 2 on C:, which use up both Retry answers; the third
    // attempt goes through.
    pc.ArmCriticalError('C', 2, 2, sim::FsCall::Open);
    answers = {platform::kAnswerRetry, platform::kAnswerRetry};
    EXPECT_EQ(OpenData(), 0);
    ASSERT_EQ(pc.CriticalAsks().size(), 2u);
    EXPECT_EQ(pc.CriticalAsks()[0].deviceError, sim::DiskErrorWord('C', 2, false));
    // The low byte is the drive counted from A as 0, so C gives 2. In the high byte the lowest bit
    // is set for a write and the next two give the disk area: 0x04 is a read in the directory
    // area.
    EXPECT_EQ(pc.CriticalAsks()[0].deviceError, 0x0402);
    EXPECT_EQ(pc.CriticalAsks()[0].errorCode, 2);
    EXPECT_EQ(pc.CriticalAsks()[0].deviceAttributes, sim::kDiskDeviceAttributes);
    EXPECT_EQ(OpenData(), 0);  // used up
    EXPECT_EQ(pc.CriticalErrorsRaised(), 2);
}

TEST_F(CriticalErrorTest, FailReturnsTheErrorWithExtendedError83) {
    pc.ArmCriticalError('C', 1, 2);
    answers = {platform::kAnswerFail};
    // Fail turns the device's code into a file error by adding 19: code 2 gives 21 here, and code
    // 0 gives 19 in the write test below.
    EXPECT_EQ(OpenData(), 21);
    EXPECT_EQ(DriveSystem().ExtendedError(), 83);
    EXPECT_EQ(OpenData(), 0);
}

TEST_F(CriticalErrorTest, AbortEndsTheProgram) {
    pc.ArmCriticalError('C', 1, 12, sim::FsCall::ChangeDirectory);
    answers = {platform::kAnswerAbort};
    try {
        DriveSystem().ChangeDirectory("C:\\");
        // Reached only if the abort did not throw; the simulated end of the program arrives as an
        // exception.
        FAIL() << "the program went on";
    } catch (const sim::ProgramEnded& ended) {
        EXPECT_TRUE(ended.aborted);
        EXPECT_EQ(ended.exitCode, sim::kAbortExitCode);
    }
}

TEST_F(CriticalErrorTest, WithoutAHandlerTheCallFails) {
    CriticalErrorVector().Install(nullptr);
    sim::CriticalFault fault;
    fault.drive = 'C';
    fault.errorCode = 12;
    // A fault armed as a structure can name the error returned on failure, here 83 instead of the
    // sum 19 + 12.
    fault.failError = 83;
    pc.ArmCriticalError(fault);
    EXPECT_EQ(OpenData(), 83);
    ASSERT_EQ(pc.CriticalAsks().size(), 1u);
    EXPECT_EQ(pc.CriticalAsks()[0].answer, 0);
}

TEST_F(CriticalErrorTest, OnlyTheArmedDriveAndCallMeetTheFailure) {
    pc.ArmCriticalError('A', 1, 2);
    pc.ArmCriticalError('C', 1, 2, sim::FsCall::FindFirst);
    // The answer queue is still empty: neither armed failure matches an open on C:, so the handler
    // must not be called.
    EXPECT_EQ(OpenData(), 0);
    EXPECT_EQ(pc.CriticalErrorsRaised(), 0);
    answers = {platform::kAnswerFail};
    platform::FindData data;
    EXPECT_EQ(DirSearch().FindFirst("C:\\*.*", 0, data), 21);
}

TEST_F(CriticalErrorTest, AWriteProtectedDiskFailsTheWriteInTheDataArea) {
    int handle = -1;
    // The file is created before the failure is armed, so only the write meets it.
    ASSERT_EQ(FileSystem().Create("C:\\NEW.TXT", handle), 0);
    pc.ArmCriticalError('C', 1, 0, sim::FsCall::Write);
    answers = {platform::kAnswerFail};
    // Starts at -1, so the later 0 proves that the failed write did set the count.
    int done = -1;
    EXPECT_EQ(FileSystem().Write(handle, "x", 1, done), 19);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(pc.CriticalAsks()[0].deviceError, 0x0702);  // write, data area, C:
    FileSystem().Close(handle);
}

TEST_F(CriticalErrorTest, AnEmptyFloppyDriveIsNotReadyUntilADiskGoesIn) {
    pc.SetFloppyCount(1);
    pc.AddFile("A:\\DISK.TXT", "");
    pc.SetMediaPresent('A', false);
    answers = {platform::kAnswerFail};
    platform::FindData data;
    EXPECT_EQ(DirSearch().FindFirst("A:\\*.*", 0, data), 21);
    EXPECT_EQ(pc.CriticalAsks()[0].deviceError, 0x0400);
    // From here on the handler puts the disk in when it is asked, so the Retry succeeds and the
    // search finds the file.
    insertDiskInto = 'A';
    answers = {platform::kAnswerRetry};
    ASSERT_EQ(DirSearch().FindFirst("A:\\*.*", 0, data), 0);
    EXPECT_STREQ(data.name, "DISK.TXT");
}

TEST_F(CriticalErrorTest, InstallGivesBackThePreviousHandler) {
    EXPECT_EQ(pc.CriticalHandler(), &ScriptedHandler);
    EXPECT_EQ(CriticalErrorVector().Install(nullptr), &ScriptedHandler);
    EXPECT_EQ(pc.CriticalHandler(), nullptr);
}

}  // namespace
