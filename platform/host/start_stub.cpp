#include <cstdio>
#include <cstdlib>

#include "platform/host/host.h"

// Stand-in until the host services land.
namespace platform::host {
void StartMainProgram(int, char**) { std::fputs("host layer not built yet\n", stderr); std::exit(1); }
void StartLauncher(int, char**) { std::fputs("host layer not built yet\n", stderr); std::exit(1); }
}  // namespace platform::host
