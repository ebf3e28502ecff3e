#pragma once
// The main program's entry: start-up, the choice of interactive or batch mode, the batch
// banner, the exit hooks and Shutdown.
#include <cstdint>

#include "batch/batch_files.h"
#include "frame/screen_frame.h"
#include "platform/program_folder.h"

// The batch branch's outcome: 0 (a second call of the day) and the slots' exit codes
// (ExitCodeOfSlot) are the call's exit code; the outcomes after them all exit with 0.
constexpr int16_t kSecondCallADay = 0;
constexpr int16_t kUserInterrupted = kBatchSlotCount + 1;
constexpr int16_t kAllDone = kBatchSlotCount + 2;
constexpr int16_t kCommandLineError = kBatchSlotCount + 3;
namespace session {
struct StartupState {
    int16_t batchResult = 0;  // one of the outcomes above
};
extern StartupState startup;
}  // namespace session
// The message line of the batch banner for an outcome, 78 characters; the command-line
// error's for a value that is none.
const char* BatchMessage(int batchResult);

// The notice of a batch file of 0 bytes, which cannot run; given to DecideBatch.
void ShowEmptyBatchFileNotice(BatchSlot slot);

// Draws the twelve-row batch banner with the message line of session::startup.batchResult, and blanks rows
// 13..25.
void DrawBatchScreen();

// Exit hooks run in the reverse order of their installation.
using ExitHook = void (*)();
void InstallExitHook(ExitHook hook);
// Runs the exit hooks (SaveSettings, then Shutdown) and ends the program with code.
[[noreturn]] void ExitProgram(int code);
// Releases what start-up took and puts the console back, the text position on row 13.
void Shutdown();

// The main program: never returns normally, it ends through ExitProgram.
int KelMain(int argc, char** argv);
