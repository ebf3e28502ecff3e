#pragma once
// The two programs' way onto the real machine: each entry point calls one of these first.
// Both build the host services (terminal, POSIX files, processes) and install them with
// platform::Install, so that the logic reaches them through platform/platform.h.
#include <string_view>

namespace platform::host {

// For --help, --version and a wrong option: writes out to the standard output and err to the
// standard error and ends with code, touching nothing else (no terminal, no file). A failed
// write (a full disk, a closed pipe) ends with 1 instead, as a shell user expects.
[[noreturn]] void ExitWithText(std::string_view out, std::string_view err, int code);

// The main program: raw terminal mode, mouse reporting where the terminal has it, the
// screen rendered to /dev/tty, and the terminal restored on every way out.
void StartMainProgram(int argc, char** argv);

// The launcher: a plain program that writes to standard output and hands the terminal to its
// children untouched; after every batch file (and a child killed by a signal) it puts the
// terminal back as it found it. Started without job control (the ~/.profile line) it takes a
// process group of its own and the terminal's foreground, and gives the foreground back on
// every way out. Ctrl+C, Ctrl+\ and, on the Linux console, both Shift keys reach the installed
// keyboard hook while a child runs; every other signal that would end it (SIGTERM, SIGHUP,
// SIGUSR1 ...) is passed on to the child's whole group, and the launcher ends by it once the
// child has ended. A child stopped by Ctrl+Z is continued.
void StartLauncher(int argc, char** argv);

}  // namespace platform::host
