#pragma once
// The toolkit's program-wide state: what the mouse handler, the event reader, the lists and
// the screen writer share with the program. One record, reset at once for a fresh run or a test.
#include <cstdint>

#include "tui/events.h"

namespace toolkit {

// A list's rows T..B, columns L..R, with its scroll bar in column R + 1 (1-based).
struct ListPlace {
    int T, L, B, R;
    bool Holds(int row, int column) const { return row >= T && row <= B && column >= L && column <= R + 1; }
    bool operator==(const ListPlace&) const = default;
};
constexpr int kListPlacesKept = 8;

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
    // The lists drawn with a scroll bar, the latest first. A wheel step over a list beside the
    // running one becomes a click on that list's arrow, the one the user would have made.
    ListPlace barPlaces[kListPlacesKept]{};
    int barPlaceCount = 0;
};
extern ToolkitState state;

// The list drawn with a scroll bar whose place holds the cell and whose arrows are still on
// the screen (a closed window took its list with it); nullptr when there is none.
const ListPlace* ShownListAt(int row, int column);

}  // namespace toolkit

// The toolkit's state back at its start values, and no help hook; for a fresh run and for tests.
void ResetToolkitState();
