#include "launcher/launcher.h"
#include "platform/host/host.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    platform::host::StartLauncher(argc, argv);
    Process().Terminate(LauncherMain());
}
