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
    };
    explicit HostPrograms(Hooks hooks) : hooks_(hooks) {}
    int Run(const char* program, const ProgramArgument* arguments, int count, int& exitCode) override;
    const char* LastEndingSignal() override;
    int Locate(const char* program) override;

private:
    Hooks hooks_;
    int lastEndingSignal_ = 0;
    char signalName_[24] = {};
};

// SIGTERM and SIGHUP while a child runs are passed on to it (to the program's whole process
// group when the program leads it: the job a shell started); once the child has ended (and the
// hooks have put the terminal back) the program ends by that signal, as it would have without
// a child. Without a child they end the program at once. For the launcher, which must not
// leave a batch file running without its parent.
void PassEndingSignalsToChildren();

// The host file to run for a DOS-view program name: the DOS search (.COM, .EXE, .BAT when the
// name has no extension; in the named directory, or on PATH alone for a bare name), then the
// name without its extension, as given and in lower case, as a host executable (in the named
// directory, or on PATH for a bare name). 0 and the path, or 2 / 8.
int FindProgram(const std::string& program, const char* pathVariable, std::string& found);
// argv of the child: a .BAT runs as <COMSPEC> <its path> (/bin/sh when COMSPEC is not set).
std::vector<std::string> ChildArguments(const std::string& found, const ProgramArgument* arguments, int count,
                                        const char* comspec);
// The classic error number of a failed start: those that name a cause of their own (not
// found, argument list too long, not executable, no memory, invalid), any other as it is.
int StartError(int error);

}  // namespace platform::host
