#pragma once
// The toolkit's program-wide state: what the mouse handler, the event reader, the lists and
// the screen writer share with the program. One record, reset at once for a fresh run or a test.
#include <cstdint>

#include "tui/events.h"

namespace toolkit {

struct ToolkitState {
    // What the mouse handler fills and the program reads (and partly clears) directly.
    MouseStateRecord mouseState{};
    // 0 hidden (or no mouse), 1 shown, 2 and up: shown but hidden for the moment by the
    // routine whose token the value holds.
    uint16_t pointerState = 0;
    // What attribute bit 7 means: 1 blinking text (the adapter's start state), 0 bright background.
    uint8_t blinkEnabled = 1;
    // The event being handled by RunList, which the step operations read and may replace.
    uint16_t listEvent = 0;
};
extern ToolkitState state;

}  // namespace toolkit

// The toolkit's state back at its start values, and no help hook; for a fresh run and for tests.
void ResetToolkitState();
