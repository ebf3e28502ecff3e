#pragma once
// The main program's entry: start-up, the choice of interactive or batch mode, the batch
// banner, the exit hooks and Shutdown.
#include <cstdint>

#include "platform/critical_error.h"

// The program's own full path (DOS view), upper-cased as the drive system folds names. Every
// file beside the program is named by writing its 8.3 name over the file-name part.
constexpr int kProgramPathSize = 4096 + 13;
extern char ProgramPath[kProgramPathSize];

// Takes path as the program's path: copies it (cut short if too long), folds it to upper
// case and finds the file-name part (after the last backslash, or ':' or '/').
void SetProgramPath(const char* path);
// Writes name83 (at most 12 characters) over the file-name part and returns ProgramPath.
const char* ProgramFile(const char* name83);

// What start-up saves for Shutdown to put back.
struct StartupSnapshot {
    int textColour = 7;
    uint16_t cursorShape = 0x0607;
    platform::CriticalErrorHandler previousHandler = nullptr;
    int mousePresent = 0;   // buttons the driver reset reported; 0 = no mouse
};
extern StartupSnapshot Snapshot;

// The batch branch's outcome: 0..10 are exit codes (slot + 1 for a chosen batch file);
// 11 interrupted, 12 all done, 13 command-line error all exit with 0.
constexpr int kBatchResultCount = 14;
extern int16_t BatchResult;
// The message line of the batch banner for each BatchResult, 78 characters each.
extern const char* const BatchMessages[kBatchResultCount];

// Draws the twelve-row batch banner with the message line of BatchResult, and blanks rows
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
