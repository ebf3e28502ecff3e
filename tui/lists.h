#pragma once
// Scrolling list windows: rows produced on demand by a RowProvider, a selection bar, an
// optional scroll bar in the column right of the list, keys, clicks and first-letter search.
#include <cstdint>

#include "tui/shapes.h"

// Writes row index's text (at most 161 characters, caret markup allowed) into destination.
// Must not write to the screen.
using RowProvider = void (*)(char* destination, int index);

// Bytes a provider may be handed (161 characters, the terminator, one spare).
constexpr int kRowTextSize = 163;

// Kept by the caller between runs, so that a list reopens where it was left.
struct ListRecord {
    void* data;          // the caller's
    uint16_t lastIndex;  // row count - 1
    uint16_t selected;
    uint16_t top;  // index of the row on the first line
};

// RunList's flags. DrawList takes ScrollBar and PageArrows with the same values.
enum ListFlags : uint8_t {
    DoubleClickChooses = 1,
    DisplayOnly = 2,
    ResetPosition = 4,
    OutsideClickExits = 8,
    ScrollBar = 16,
    PageArrows = 32,
    FirstLetterSearch = 64,
};
// DrawList only: current is a top line and the thumb shows its place among the top lines.
constexpr int ScrollByPosition = 1;

// The list occupies rows T..B and columns L..R; the scroll bar lies in column R + 1.
// Returns the chosen row, or result::kCancel, result::kNextField, result::kPreviousField,
// result::kLeft, result::kRight, result::kOutside.
// RunList draws the hot-key letters of the rows in the selected colour (colours.hotFg is not used).
int RunList(ListRecord& list, RowProvider provider, const ListColours& colours, Rect area, int flags);
void DrawList(Rect area, int current, int first, int count, RowProvider provider, const ListColours& colours,
              int flags);

void ListKey(ListRecord& list, int page);
// 1 when a row was hit.
int ListClick(ListRecord& list, int T, int L, int B, int R, int barActive, int flags);
// 0 when a row starting with the character was selected, 1 when none was found.
int ListSearch(int character, ListRecord& list, int rows, RowProvider provider);
