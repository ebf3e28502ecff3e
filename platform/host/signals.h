#pragma once
// Signals on the host: which ones end a program, passing them on to the child program being
// waited for, and the terminal's foreground for a launcher that runs without job control.
#include <signal.h>
#include <sys/types.h>

namespace platform::host {

// Raises sig with its default action, unblocked: the process ends (or stops, for SIGTSTP) as
// that signal would have ended it without the program's handler.
void RaiseWithDefaultAction(int sig);

// The signals by which another process ends this one (kill, a logout's SIGHUP, a timer or a
// limit nobody here set): every signal whose default action ends the process, but the two
// keys (SIGINT, SIGQUIT) and the faults (kFaultSignals). While a child program runs each is
// passed on to it, and the program ends by it once the child has ended.
sigset_t EndingSignals();
bool IsEndingSignal(int sig);
template <typename F>
void ForEachEndingSignal(F f) {
    constexpr int kNamed[] = {SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,  SIGVTALRM,
                              SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int sig : kNamed) f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}
// The program's own faults: they end it at once, after what can be put back has been.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// The child program being waited for (0: none); set and cleared with the ending signals
// blocked, so that a handler never sees a pid half set or one that is reaped already.
void SetWaitedChild(pid_t child);
// For a signal handler: while a child runs, passes sig on to it and returns true. A program
// that leads its process group (a shell's job, or the launcher's own group) passes it to the
// whole group, so that what the child started ends too; the signal that comes back is its
// own. Only the first ending signal is passed on.
bool PassOnToChild(int sig);
// The ending signal passed on to a child, or noted after the child's end (0: none): the
// program ends by it.
int PassedOnSignal();
void NoteEndingSignal(int sig);
// Continues a child that was stopped (with its group, as PassOnToChild reaches it).
void ContinueChild(pid_t child);

// The launcher started from ~/.profile shares the login shell's process group, and a signal
// to that group would reach the shell. TakeForeground gives the launcher a group of its own
// and makes it the terminal's foreground, as a job-control shell does for a job, when the
// launcher is in the foreground and does not lead its group; true when it did.
// GiveBackForeground (async-signal-safe, idempotent) hands the foreground back to the group
// that had it.
bool TakeForeground(int ttyFd);
void GiveBackForeground();

}  // namespace platform::host
