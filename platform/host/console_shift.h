#pragma once
// Both Shift keys on the Linux virtual console, which tells its shift state (TIOCLINUX) but
// sends no bytes for it: a decorator over the keyboard that reads that state into the shift
// flags and calls the keyboard hook when it changes. The console's keyboard mode is never
// switched. Left and right are told apart only where the console's keymap does.
#include "platform/keyboard.h"

namespace platform::host {

class ConsoleShiftKeyboard : public Keyboard {
public:
    ConsoleShiftKeyboard(KeyBuffer& keyboard, int consoleFd) : keyboard_(keyboard), fd_(consoleFd) {}
    // True when fd is a Linux virtual console that answers the shift-state question.
    static bool Available(int fd);
    // Reads the shift state now; the hook hears of a change.
    void Poll();

    bool KeyWaiting() override { return keyboard_.KeyWaiting(); }
    uint16_t ReadKey() override { return keyboard_.ReadKey(); }
    bool ConsoleKeyWaiting() override { return keyboard_.ConsoleKeyWaiting(); }
    uint8_t ConsoleReadByte() override { return keyboard_.ConsoleReadByte(); }
    uint8_t ShiftFlags() override {
        Poll();
        return keyboard_.ShiftFlags();
    }
    bool EnhancedKeyboard() override { return keyboard_.EnhancedKeyboard(); }
    KeyboardHook InstallHook(KeyboardHook hook) override { return keyboard_.InstallHook(hook); }

private:
    KeyBuffer& keyboard_;
    int fd_;
};

// The console's shift-state bits as BIOS shift flags (kShiftLeft, kShiftRight).
uint8_t ShiftFlagsOfConsoleState(int state);

}  // namespace platform::host
