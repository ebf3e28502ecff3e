#pragma once
// The main program's input: the terminal's bytes decoded into the BIOS keyboard buffer and
// the mouse driver's handler calls, on the program's own thread, whenever it looks or waits.
// Waiting sleeps in poll() until input, a deadline or a signal: it never spins.
#include <cstdint>

#include "platform/clock.h"
#include "platform/host/display.h"
#include "platform/host/input_decoder.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace platform::host {

class InputPump;

class HostKeyboard : public KeyBuffer {
public:
    void Attach(InputPump* pump) { pump_ = pump; }
    bool KeyWaiting() override;
    bool HasKeys() { return KeyBuffer::KeyWaiting(); }
    KeyboardHook Hook() const { return hook_; }

protected:
    void Pump() override;
    bool WaitForKey() override;

private:
    InputPump* pump_ = nullptr;
};

class HostMouse : public Mouse {
public:
    explicit HostMouse(bool present) : present_(present) {}
    int Reset() override;
    void ShowPointer() override {
        if (pointer_ < 0) ++pointer_;
    }
    void HidePointer() override { --pointer_; }
    uint16_t ButtonStatus() override;
    void SetHandler(uint16_t mask, MouseHandlerFn handler) override;
    // A decoded report; true when it reached the handler.
    bool Deliver(uint16_t conditions, uint16_t x, uint16_t y);
    // Follows the buttons of a report that the handler does not get.
    void Track(uint16_t conditions);

private:
    bool present_;
    int pointer_ = -1;      // the driver's counter: 0 shown, below 0 hidden
    uint16_t buttons_ = 0;  // bit 0 left, 1 right, 2 middle
    uint16_t mask_ = 0;
    MouseHandlerFn handler_ = nullptr;
};

// Ticks since local midnight, 1193180 / 65536 a second, as the PC's timer counts them.
uint32_t TicksNow();

class InputPump {
public:
    InputPump(HostKeyboard& keyboard, HostMouse& mouse, Display* display, bool utf8);
    // Takes what the terminal has sent, without waiting; true when a key or a mouse event
    // came in (a mouse event counts only when it reached the handler).
    bool Poll();
    // Shows the screen, then sleeps until input, a signal or timeoutMs (-1: no limit).
    void Wait(int timeoutMs);
    void ShowScreen() {
        if (display_) display_->Flush();
    }
    bool KeyWaiting() { return keyboard_.HasKeys(); }

private:
    HostKeyboard& keyboard_;
    HostMouse& mouse_;
    Display* display_;
    InputDecoder decoder_;
    int escapeDelayMs_ = 25;
    long long pendingSinceMs_ = -1;  // an unfinished sequence waits since then
};

class HostClock : public Clock {
public:
    explicit HostClock(InputPump* pump) : pump_(pump) {}
    uint32_t ReadTicks() override { return TicksNow(); }
    uint64_t ElapsedMilliseconds() override;
    void Beep() override;
    void WaitUntilTick(uint32_t tick) override;
    void WaitForInput(uint32_t deadline) override;
    void WaitOnePass() override;

private:
    InputPump* pump_;  // nullptr in the launcher: nothing to read or show
};

}  // namespace platform::host
