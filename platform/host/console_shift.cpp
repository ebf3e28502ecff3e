/*
 * Asks the kernel for the console's shift state and merges the two Shift bits into the wrapped
 * keyboard's flags on each poll.
 */
#include "platform/host/console_shift.h"

#include <linux/keyboard.h>
#include <sys/ioctl.h>

namespace platform::host {

namespace {

// TIOCLINUX subcode 6: the shift state, one bit per KG_* modifier.
int ReadConsoleState(int fd) {
    char request[1] = {6};
    if (fd < 0 || ioctl(fd, TIOCLINUX, request) != 0) return -1;
    // The answer overwrites the subcode byte; where char is signed, a set top bit would otherwise
    // read as negative, like a failure.
    return static_cast<unsigned char>(request[0]);
}

}  // namespace

uint8_t ShiftFlagsOfConsoleState(int state) {
    uint8_t flags = 0;
    if (state & (1 << KG_SHIFTL)) flags |= kShiftLeft;
    if (state & (1 << KG_SHIFTR)) flags |= kShiftRight;
    return flags;
}

bool ConsoleShiftKeyboard::Available(int fd) { return ReadConsoleState(fd) >= 0; }

void ConsoleShiftKeyboard::Poll() {
    int state = ReadConsoleState(fd_);
    if (state < 0) return;
    uint8_t flags =
        static_cast<uint8_t>((keyboard_.ShiftFlags() & ~(kShiftLeft | kShiftRight)) | ShiftFlagsOfConsoleState(state));
    keyboard_.SetShiftFlags(flags);
}

}  // namespace platform::host
