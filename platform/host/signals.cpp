#include "platform/host/signals.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform::host {

namespace {

volatile sig_atomic_t waitedChild = 0;
volatile sig_atomic_t passedOn = 0;

// The terminal whose foreground the launcher took, and the group that had it (0: not taken).
int foregroundFd = -1;
volatile sig_atomic_t previousForeground = 0;

// A target for kill(): the child, or the whole group when this process leads it.
pid_t Target(pid_t child) {
    pid_t group = getpgrp();
    return group == getpid() ? -group : child;
}

// tcsetpgrp from a group that is not (or no longer) the foreground raises SIGTTOU, which
// would stop the caller: it is blocked around the call.
int SetForeground(int fd, pid_t group) {
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    int result = tcsetpgrp(fd, group);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return result;
}

}  // namespace

void RaiseWithDefaultAction(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    // Within its own handler sig is blocked; raise would leave it pending.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    ForEachEndingSignal([&](int sig) { sigaddset(&set, sig); });
    return set;
}

bool IsEndingSignal(int sig) {
    sigset_t set = EndingSignals();
    return sigismember(&set, sig) == 1;
}

void SetWaitedChild(pid_t child) { waitedChild = child; }

bool PassOnToChild(int sig) {
    if (waitedChild == 0) return false;
    if (passedOn != 0) return true;
    int saved = errno;
    passedOn = sig;
    kill(Target(static_cast<pid_t>(waitedChild)), sig);
    errno = saved;
    return true;
}

int PassedOnSignal() { return passedOn; }

void NoteEndingSignal(int sig) {
    if (passedOn == 0) passedOn = sig;
}

void ContinueChild(pid_t child) { kill(Target(child), SIGCONT); }

bool TakeForeground(int ttyFd) {
    pid_t group = getpgrp();
    if (ttyFd < 0 || group == getpid() || tcgetpgrp(ttyFd) != group) return false;
    if (setpgid(0, 0) != 0) return false;
    if (SetForeground(ttyFd, getpid()) != 0) {
        (void)setpgid(0, group);  // back where it was: the signals then reach the child alone
        return false;
    }
    foregroundFd = ttyFd;
    previousForeground = group;
    return true;
}

void GiveBackForeground() {
    pid_t group = previousForeground;
    if (group == 0 || foregroundFd < 0) return;
    previousForeground = 0;
    int saved = errno;
    // Only a foreground that is still the launcher's own: a terminal taken over since (the
    // shell, after the launcher's parent ended) is left as it is.
    if (tcgetpgrp(foregroundFd) == getpgrp()) SetForeground(foregroundFd, group);
    errno = saved;
}

}  // namespace platform::host
