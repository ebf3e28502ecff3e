#pragma once
// Starting a program found as the DOS command line finds it, then as a host executable, and
// waiting for it. Arguments go straight to execve, never through a shell. The DOS tail's 125
// characters do not bind here: a long host path must not stop the viewer from starting.
#include <string>
#include <vector>

#include "platform/programs.h"

namespace platform::host {

class HostPrograms : public Programs {
public:
    struct Hooks {
        void (*beforeChild)() = nullptr;   // the main program shows its screen and hands the terminal over
        void (*afterChild)() = nullptr;    // ... and takes it back
        void (*whileWaiting)() = nullptr;  // the launcher on the Linux console reads the shift state
        // The launcher puts back the terminal a batch file or a killed child left changed.
        void (*afterChildEnded)(bool batchFile, bool signalled) = nullptr;
        // An ending signal came while the child ran: it was passed on, the child has ended and
        // the hooks above have put the terminal back. The program ends by the signal in its own
        // way (nullptr: at once, by the signal's default action).
        void (*endBy)(int sig) = nullptr;
        // A child that stops (Ctrl+Z) is continued at once: the launcher is nobody's job, so
        // nothing would ever continue it, and the login would hang.
        bool continueStopped = false;
    };
    explicit HostPrograms(Hooks hooks) : hooks_(hooks) {}
    // An ending signal (signals.h) that comes while the child runs is passed on to it by the
    // program's handlers (PassOnToChild); the wait goes on until the child has ended, the hooks
    // put the terminal back, and the program then ends by that signal (Hooks::endBy).
    int Run(const char* program, const ProgramArgument* arguments, int count, int& exitCode) override;
    const char* LastEndingSignal() override;
    int Locate(const char* program) override;

private:
    Hooks hooks_;
    int lastEndingSignal_ = 0;
    char signalName_[24] = {};
};

// The host file to run for a DOS-view program name. A bare name is looked for folder by
// folder in PATH order (an empty entry is the current directory; an unset or empty PATH names
// no folder); a name with a directory in that directory alone. In each folder the DOS names
// come first (the name as given when it has an extension; otherwise .COM, .EXE, .BAT), then
// the host program: the name without its extension, as given and in lower case, when it is
// executable. The first folder that has one wins. 0 and the path, or 2 / 8.
int FindProgram(const std::string& program, const char* pathVariable, std::string& found);
// argv of the child: a .BAT runs as <COMSPEC> <its path> (/bin/sh when COMSPEC is not set).
std::vector<std::string> ChildArguments(const std::string& found, const ProgramArgument* arguments, int count,
                                        const char* comspec);
// The classic error number of a failed start: those that name a cause of their own (not
// found, argument list too long, not executable, no memory, invalid), any other as it is.
int StartError(int error);

}  // namespace platform::host
