#pragma once
// The child's side of a program started on a pseudo-terminal, shared by the end-to-end
// harness and the benchmarks: what a login terminal gives a program before its exec.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace e2e {

// Runs in the child between fork() and exec, so only async-signal-safe calls: default
// signal dispositions and an empty mask (the parent's test runner may block or ignore some),
// a session of its own with slave as the controlling terminal, and slave as the standard
// input, output and error.
inline void BecomePtyChild(int slave) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
}

}  // namespace e2e
