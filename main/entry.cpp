/*
 * Answers usage requests before the host starts, then hands KelMain the argument count its mode
 * depends on.
 */
#include <string>

#include "main/startup.h"
#include "main/usage.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
    std::string out;
    if (MainUsage(argc, argv, out) == 0) platform::host::ExitWithText(out, {}, 0);
    DropEndOfOptions(argc, argv);
    platform::host::StartMainProgram(argc, argv);
    return KelMain(argc, argv);
}
