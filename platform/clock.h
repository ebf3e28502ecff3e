#pragma once
// BIOS ticks since midnight (about 18.2 a second), the beep, and the two waits that stand
// in for the DOS program's polling loops: until a tick, or until input arrives.
#include <cstdint>

namespace platform {

constexpr uint32_t kNoDeadline = 0xFFFFFFFFu;
// The passes a polling wait loop makes in one tick, where a DOS machine would make as many
// as it can: a tenth of a tick (about 5 ms) each.
constexpr int kPassesPerTick = 10;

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
    // One pass of a polling loop that has work to do on every pass (a fast auto-repeat):
    // returns when input arrives or after 1 / kPassesPerTick of a tick. The host shows the
    // screen first, so that every pass's work is seen, and sleeps: a held button never spins.
    virtual void WaitOnePass() = 0;
};

}  // namespace platform
