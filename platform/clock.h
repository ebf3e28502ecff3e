#pragma once
// BIOS ticks since midnight (about 18.2 a second), the beep, and the two waits that stand
// in for the DOS program's polling loops: until a tick, or until input arrives.
#include <cstdint>

namespace platform {

constexpr uint32_t kNoDeadline = 0xFFFFFFFFu;

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t ReadTicks() = 0;
    // Milliseconds on a count that only goes forward, whatever the time of day does (midnight,
    // a clock set back): for how long something took.
    virtual uint64_t ElapsedMilliseconds() = 0;
    virtual void Beep() = 0;
    // Returns once ReadTicks() >= tick. The host shows the screen first and sleeps.
    virtual void WaitUntilTick(uint32_t tick) = 0;
    // Returns when a key is waiting, a mouse event has reached the handler, or the tick
    // count reaches deadline (kNoDeadline: no deadline). The host shows the screen first.
    virtual void WaitForInput(uint32_t deadline) = 0;
};

}  // namespace platform
