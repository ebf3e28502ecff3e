#include "launcher/launcher.h"

#include <cstring>

#include "batch/batch_files.h"
#include "platform/platform.h"
#include "platform/program_folder.h"

namespace launcher {
LauncherState state;
}

namespace {

// The launcher's own path, as given: the children are named beside it.
platform::ProgramFolder LauncherPath;

// "SN" before the first call; then the digit of the slot that has just run, and 'Q' once
// an interrupt was asked for.
char BatchCode[3] = {'S', 'N', '\0'};

platform::KeyboardHook previousHook = nullptr;

constexpr const char* kMainProgramName = "KEL_MAIN.EXE";
constexpr const char* kBatchWord = "BATCH";
constexpr const char* kAbnormalTermination = "\n\aAbnormal program termination\n\n";
// One file of each kind can be due in a login, and the call after the last answers 0.
constexpr int kMaxPasses = kBatchKindCount + 1;

struct StartFailureText {
    int error;
    const char* message;
};
constexpr StartFailureText kStartFailures[] = {
    {2, "Can't find the KEL_MAIN.EXE."}, {7, "Not enough space for environment."}, {8, "Invalid KEL_MAIN.EXE."},
    {12, "Not enough memory."},          {22, "General program error."},
};
constexpr const char* kUnrecognizedStartError = "KEL_MAIN.EXE - unrecognized error.";

// Runs in the keyboard event's context: one write, then the chain; nothing that could block.
void KeyboardHook(uint8_t shiftFlags, bool interruptKey) {
    constexpr uint8_t kBothShifts = platform::kShiftRight | platform::kShiftLeft;
    if (interruptKey || (shiftFlags & kBothShifts) == kBothShifts) launcher::state.interruptRequested = 1;
    if (previousHook) previousHook(shiftFlags, interruptKey);
}

int Leave(int exitCode) {
    Keys().InstallHook(previousHook);
    previousHook = nullptr;
    return exitCode;
}

int ReportFailedStart(int error) {
    const char* message = kUnrecognizedStartError;
    for (const StartFailureText& failure : kStartFailures)
        if (failure.error == error) message = failure.message;
    platform::Environment& process = Process();
    process.WriteStandardOutput("\n\n\n");
    process.WriteStandardOutput(message);
    process.WriteStandardOutput("\n\n\n\n");
    return Leave(1);
}

}  // namespace

int LauncherMain() {
    // A login without a terminal could never answer a notice, and a second login must not
    // run the sequence again: both leave at once, quietly.
    if (!Process().HasTerminal()) return 0;
    if (Process().AcquireRunLock() == 1) return 0;

    launcher::state.interruptRequested = 0;
    BatchCode[0] = 'S';
    BatchCode[1] = 'N';
    LauncherPath.Set(Process().ProgramPath());
    previousHook = Keys().InstallHook(KeyboardHook);

    const platform::ProgramArgument mainArguments[2] = {{kBatchWord, false}, {BatchCode, false}};
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        LauncherPath.File(kMainProgramName);
        if (launcher::state.interruptRequested) BatchCode[1] = 'Q';
        int exitCode = 0;
        int error = ProgramStarter().Run(LauncherPath.Path(), mainArguments, 2, exitCode);
        if (error != 0) return ReportFailedStart(error);
        if (exitCode == 0) return Leave(0);
        if (!IsSlotExitCode(exitCode)) break;

        BatchSlot slot = SlotOfExitCode(exitCode);
        BatchCode[0] = kBatchFiles[slot].digit;
        LauncherPath.File(kBatchFiles[slot].name);
        // The batch file's own exit code says nothing about the sequence.
        int batchExitCode = 0;
        error = ProgramStarter().Run(LauncherPath.Path(), nullptr, 0, batchExitCode);
        if (error != 0) return ReportFailedStart(error);
    }
    Process().WriteStandardOutput(kAbnormalTermination);
    return Leave(1);
}
