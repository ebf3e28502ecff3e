#pragma once
// The launcher's --help and --version. They are answered before anything else is done: a
// user who types `kelvarin --help` in a shell must not set off the login sequence.
#include <string>

// kRunAsUsual, or the exit code to end with after writing out and err (the standard output
// and error). Any other argument is ignored, as it always was, unless it starts with '-': an
// option the launcher does not know gets the usage on the standard error and exit code 2.
// The first argument that starts with '-' decides; "--" ends the options, and nothing after
// it is one ("kelvarin --" runs the login).
constexpr int kRunAsUsual = -1;
int LauncherUsage(int argc, const char* const* argv, std::string& out, std::string& err);
