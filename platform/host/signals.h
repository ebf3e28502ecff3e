#pragma once
// Signals on the host.

namespace platform::host {

// Raises sig with its default action, unblocked: the process ends (or stops, for SIGTSTP) as
// that signal would have ended it without the program's handler.
void RaiseWithDefaultAction(int sig);

}  // namespace platform::host
