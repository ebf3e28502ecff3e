#pragma once
// The launcher: runs the main program in batch mode and the batch files it names, until
// the main program answers 0.

namespace launcher {
// The launcher's program-wide values.
struct LauncherState {
    // Set by KeyboardHook (both Shift keys, or the terminal's interrupt key) while a child
    // runs, never cleared during the run; read only between children. One volatile int,
    // written whole, so the hook's write is never seen half done.
    volatile int interruptRequested = 0;
};
extern LauncherState state;
}  // namespace launcher

// Exit code 0 after the main program answered 0, 1 after a failed start or an abnormal end.
int LauncherMain();
