#pragma once
// The launcher: runs the main program in batch mode and the batch files it names, until
// the main program answers 0.

// Set by KeyboardHook (both Shift keys, or the terminal's interrupt key), never cleared;
// read only between children.
extern volatile int InterruptRequested;

// Exit code 0 after the main program answered 0, 1 after a failed start or an abnormal end.
int LauncherMain();
