/*
 * Answers a usage option and exits before the platform is started; otherwise runs the launcher and
 * ends with its result.
 */
#include <string>

#include "launcher/launcher.h"
#include "launcher/usage.h"
#include "platform/host/host.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    std::string out, err;
    int code = LauncherUsage(argc, argv, out, err);
    if (code != kRunAsUsual) platform::host::ExitWithText(out, err, code);
    platform::host::StartLauncher(argc, argv);
    Process().Terminate(LauncherMain());
}
