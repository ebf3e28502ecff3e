#pragma once
// The process: environment variables, argument zero, standard output, ending the program,
// and the host's login checks (a terminal present, one launcher at a time).
#include <cstdint>

namespace platform {

using InterruptRequestHandler = void (*)();

class Environment {
public:
    virtual ~Environment() = default;
    virtual const char* GetVariable(const char* name) = 0;  // nullptr when not set
    // Argument zero: the running program's full path in the DOS view (C:\dir\kel_main).
    virtual const char* ProgramPath() = 0;
    virtual void WriteStandardOutput(const char* text) = 0;
    // The same in the terminal's own colours, whatever the last program left set: on a
    // terminal the host ends every attribute first (SGR 0).
    virtual void WriteStandardOutputPlain(const char* text) = 0;
    // Ends the program with the exit code. The host restores the terminal first.
    [[noreturn]] virtual void Terminate(int exitCode) = 0;
    virtual bool HasTerminal() = 0;
    // Takes the exclusive run lock beside the programs for the rest of the run: 0 taken (or no
    // lock to be had there: the run goes on without one), 1 held elsewhere.
    virtual int AcquireRunLock() = 0;
    // Ctrl+C or Ctrl+\: the user asks the program to end. The handler runs on the program's
    // own thread when it next looks for input or waits (never inside the signal), so it may do
    // anything the program does, even wait again; a request during a child program is the
    // child's. Another process asking the program to end (the host's SIGTERM or SIGHUP) while
    // a child program runs reaches the handler too, once the child has ended; Terminate then
    // ends the program by that signal. Without a handler (nullptr) the request ends the
    // program at once, the terminal restored.
    virtual void SetInterruptRequestHandler(InterruptRequestHandler handler) = 0;
};

}  // namespace platform
