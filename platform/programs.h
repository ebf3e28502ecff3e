#pragma once
// Starting a program and waiting for it, found as the DOS command line finds it: a name with an
// extension as given; without one .COM, .EXE, .BAT in turn; in the named or current directory,
// then (for a bare name) in each PATH directory. The host leaves the current directory out for
// a bare name (PATH alone): there it is not a place the user vouches for. A .BAT runs through
// the command interpreter.
// The command tail is a blank and the arguments joined by blanks; over 125 characters is error 7
// on the simulated PC. The host has no such limit (its paths are longer than DOS's): there 7
// means the system's own argument limit.
#include <cstdint>

namespace platform {

struct ProgramArgument {
    const char* text;
    // true: a piece of a DOS command line that the program would split into words at blanks
    // (the user's options); false: one word whatever it holds (a path).
    bool splitWords;
};

class Programs {
public:
    virtual ~Programs() = default;
    // 0 and the exit code, or an error number: 2 not found, 7 tail too long, 8 not executable,
    // 12 no memory, 22 invalid. A child ended by a signal reports 128 + the signal number.
    virtual int Run(const char* program, const ProgramArgument* arguments, int count, int& exitCode) = 0;
    // The name of the signal that ended the child of the last Run ("SIGTERM"), or nullptr when
    // it exited by itself or none was started.
    virtual const char* LastEndingSignal() = 0;
    // What Run's search finds under the name, without starting anything: 0 when there is a
    // program to start, else the error Run would give (2 not found, 8 not executable).
    virtual int Locate(const char* program) = 0;
};

}  // namespace platform
