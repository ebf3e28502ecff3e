#include "main/startup.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
    platform::host::StartMainProgram(argc, argv);
    return KelMain(argc, argv);
}
