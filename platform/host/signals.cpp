/*
 * Resets, unblocks, then raises a signal, through async-signal-safe calls only.
 */
#include "platform/host/signals.h"

#include <signal.h>

namespace platform::host {

void RaiseWithDefaultAction(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    // Within its own handler sig is blocked; raise would leave it pending.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

}  // namespace platform::host
