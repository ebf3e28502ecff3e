#include "launcher/launcher.h"

#include <cstdio>
#include <cstring>

#include "batch/batch_files.h"
#include "launcher/run_record.h"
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

// The table's text, with the child's own name where it says KEL_MAIN.EXE.
void StartFailureMessage(int error, const char* program, char* message, int size) {
    const char* text = kUnrecognizedStartError;
    for (const StartFailureText& failure : kStartFailures)
        if (failure.error == error) text = failure.message;
    const char* named = std::strstr(text, kMainProgramName);
    if (!named) {
        std::snprintf(message, static_cast<size_t>(size), "%s", text);
        return;
    }
    std::snprintf(message, static_cast<size_t>(size), "%.*s%s%s", static_cast<int>(named - text), text, program,
                  named + std::strlen(kMainProgramName));
}

int ReportFailedStart(int error, const char* program) {
    char message[80];
    StartFailureMessage(error, program, message, sizeof message);
    launcher::RecordFailedStart(program, message);
    launcher::ReportFailedBatchFiles();
    platform::Environment& process = Process();
    process.WriteStandardOutput("\n\n\n");
    process.WriteStandardOutput(message);
    process.WriteStandardOutput("\n\n\n\n");
    return Leave(1);
}

int ReportAbnormalEnd(const launcher::ChildEnd* mainProgram) {
    launcher::RecordAbnormalEnd(mainProgram);
    launcher::ReportFailedBatchFiles();
    Process().WriteStandardOutput(kAbnormalTermination);
    return Leave(1);
}

launcher::ChildEnd LastChildEnd(int exitCode) {
    return launcher::ChildEnd{exitCode, ProgramStarter().LastEndingSignal()};
}

// 0, or the error of its start.
int RunBatchFile(BatchSlot slot) {
    const char* name = kBatchFiles[slot].name;
    LauncherPath.File(name);
    const int interruptedBefore = launcher::state.interruptRequested;
    launcher::ChildStart start = launcher::NoteStart();
    // The batch file's own exit code says nothing about the sequence; it is only reported.
    int exitCode = 0;
    int error = ProgramStarter().Run(LauncherPath.Path(), nullptr, 0, exitCode);
    if (error == 0)
        launcher::RecordBatchEnd(name, start, LastChildEnd(exitCode),
                                 launcher::state.interruptRequested && !interruptedBefore);
    return error;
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
    launcher::BeginRunRecord(LauncherPath.Path());
    previousHook = Keys().InstallHook(KeyboardHook);

    const platform::ProgramArgument mainArguments[2] = {{kBatchWord, false}, {BatchCode, false}};
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        LauncherPath.File(kMainProgramName);
        if (launcher::state.interruptRequested) BatchCode[1] = 'Q';
        int exitCode = 0;
        int error = ProgramStarter().Run(LauncherPath.Path(), mainArguments, 2, exitCode);
        if (error != 0) return ReportFailedStart(error, kMainProgramName);
        if (exitCode == 0) {
            // Below the final banner, where the main program left the text position.
            launcher::ReportFailedBatchFiles();
            return Leave(0);
        }
        if (!IsSlotExitCode(exitCode)) {
            launcher::ChildEnd end = LastChildEnd(exitCode);
            return ReportAbnormalEnd(&end);
        }

        BatchSlot slot = SlotOfExitCode(exitCode);
        BatchCode[0] = kBatchFiles[slot].digit;
        error = RunBatchFile(slot);
        if (error != 0) return ReportFailedStart(error, kBatchFiles[slot].name);
    }
    return ReportAbnormalEnd(nullptr);
}
