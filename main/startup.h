#pragma once
// The main program's entry: start-up, the choice of interactive or batch mode, the batch
// banner, the exit hooks and Shutdown.
#include <cstdint>

#include "batch/batch_files.h"
#include "frame/screen_frame.h"
#include "platform/program_folder.h"

// The batch branch's outcome: 0..10 are exit codes (slot + 1 for a chosen batch file);
// 11 interrupted, 12 all done, 13 command-line error all exit with 0.
constexpr int kBatchResultCount = 14;
namespace session {
struct StartupState {
    int16_t batchResult = 0;  // one of the kBatchResultCount outcomes
};
extern StartupState startup;
}  // namespace session
// The message line of the batch banner for each session::startup.batchResult, 78 characters each.
extern const char* const BatchMessages[kBatchResultCount];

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
