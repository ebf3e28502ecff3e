/*
 * Draws a window of rows fetched one at a time from a provider and runs the loop that moves the
 * selection by key, click, wheel or first letter. RunList draws, reads one event into
 * toolkit::state.listEvent and passes it to ListKey, ListClick, ListWheel or ListSearch, which
 * change the caller's ListRecord and may replace the event. KeyEnter or a code from
 * FirstResultCode up ends the loop, so a handler leaves the list just by storing such a code. Here
 * page means the number of rows less one, so top + page is the index on the bottom line.
 */
#include "tui/lists.h"

#include <cstring>

#include "platform/platform.h"
#include "tui/events.h"
#include "tui/screen_writing.h"
#include "tui/toolkit_state.h"

namespace {
constexpr uint8_t kUpArrow = 0x18;
constexpr uint8_t kDownArrow = 0x19;
constexpr uint8_t kTrack = 0xB1;
constexpr uint8_t kUpTriangle = 0x1E;
constexpr uint8_t kDownTriangle = 0x1F;

void WriteGlyph(int row, int column, int foreground, int background, uint8_t glyph) {
    char text[2] = {static_cast<char>(glyph), '\0'};
    WriteText(row, column, foreground, background, text);
}

// numerator / denominator, rounded half up.
unsigned RoundedQuotient(unsigned numerator, unsigned denominator) {
    unsigned quotient = numerator / denominator;
    // Doubling the remainder avoids fractions: 7 / 2 gives 3 with remainder 1, and 2 * 1 >= 2
    // raises it to 4. The denominator must not be zero; both callers rule that out first.
    if (2 * (numerator % denominator) >= denominator) ++quotient;
    return quotient;
}

// Emptied beforehand so that a provider that writes nothing yields a blank row, and closed at the
// last byte so that a row filling the buffer still ends.
void FetchRow(RowProvider provider, int index, char* text) {
    text[0] = '\0';
    provider(text, index);
    text[kRowTextSize - 1] = '\0';
}

int UpperCase(int character) { return character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character; }

// Puts the last row on the bottom line: with lastIndex 99 and page 9, top becomes 90. A list that
// fits the window stays at top 0.
void MoveToEnd(ListRecord& list, int page) {
    list.selected = list.lastIndex;
    list.top = list.lastIndex > page ? static_cast<uint16_t>(list.lastIndex - page) : 0;
}

using toolkit::ListPlace;

// Puts a list drawn with its scroll bar first among the places kept.
void RememberBar(const ListPlace& place) {
    ListPlace* barPlaces = toolkit::state.barPlaces;
    int& barPlaceCount = toolkit::state.barPlaceCount;
    constexpr int kPlacesKept = toolkit::kListPlacesKept;
    int at = 0;
    while (at < barPlaceCount && !(barPlaces[at] == place)) ++at;
    // A move to the front: at is the place's old slot, or the first free one if it is new. With
    // the table full, the last slot is given up. The entries before it then shift down by one, so
    // a list redrawn many times still has one entry.
    if (at == barPlaceCount && barPlaceCount < kPlacesKept) ++barPlaceCount;
    if (at == kPlacesKept) at = kPlacesKept - 1;
    for (; at > 0; --at) barPlaces[at] = barPlaces[at - 1];
    barPlaces[0] = place;
}

}  // namespace

const ListPlace* toolkit::ShownListAt(int row, int column) {
    for (int i = 0; i < toolkit::state.barPlaceCount; ++i) {
        const ListPlace& place = toolkit::state.barPlaces[i];
        if (!place.Holds(row, column)) continue;
        // A kept place may since have been covered by something else, so it counts only while both
        // arrows are still on the screen. ReadCell counts from 0, which makes (T - 1, R) the cell
        // written as (T, R + 1). The pointer returned leads into barPlaces, whose entries shift at
        // the next RememberBar.
        if (Screen().ReadCell(place.T - 1, place.R).character == kUpArrow &&
            Screen().ReadCell(place.B - 1, place.R).character == kDownArrow)
            return &place;
    }
    return nullptr;
}

void DrawList(Rect area, int current, int first, int count, RowProvider provider, const ListColours& colours,
              int flags) {
    const auto [T, L, B, R] = area;
    const auto [normalFg, normalBg, selectedFg, selectedBg, hotFg, barFg, barBg] = colours;
    int rows = B - T + 1;
    int width = R - L + 1;
    // The thumb's line, counted from the top row; 0 when there is none.
    int thumb = 0;
    if (count > 0 && !((flags & ScrollByPosition) && count <= rows)) {
        // By position, current runs over the possible top lines: 30 rows in a window of 10 have 21
        // of them. Otherwise it runs over the rows themselves.
        int positions = (flags & ScrollByPosition) ? count - rows + 1 : count;
        thumb = positions == 1 ? 1 : 1 + static_cast<int>(RoundedQuotient((rows - 3) * current, positions - 1));
    }
    PointerGuard guard(TokenList);
    if (flags & ScrollBar) {
        RememberBar(ListPlace{T, L, B, R});
        WriteGlyph(T, R + 1, barFg, barBg, kUpArrow);
        WriteGlyph(B, R + 1, barFg, barBg, kDownArrow);
        // These triangles lie one row above and one below the list, so the caller must leave both
        // cells free.
        if (flags & PageArrows) {
            WriteGlyph(T - 1, R + 1, barFg, barBg, kUpTriangle);
            WriteGlyph(B + 1, R + 1, barFg, barBg, kDownTriangle);
        }
    }
    char text[kRowTextSize];
    for (int i = 0; i < rows; ++i) {
        int index = first + i;
        // Lines past the last row are drawn blank without asking the provider, which therefore
        // sees only indexes below count.
        if (index < count)
            FetchRow(provider, index, text);
        else
            text[0] = '\0';
        bool isCurrent = index == current;
        WriteMarkup(T + i, L, isCurrent ? selectedFg : normalFg, isCurrent ? selectedBg : normalBg, hotFg,
                    PadMarkup(text, width));
        // The first and last lines are skipped because they hold the arrows. The thumb is the same
        // glyph as the track and differs only in its foreground colour.
        if ((flags & ScrollBar) && i > 0 && i < rows - 1)
            WriteGlyph(T + i, R + 1, i == thumb ? barFg : normalFg, normalBg, kTrack);
    }
}

void ListKey(ListRecord& list, int page) {
    switch (ScanOf(toolkit::state.listEvent)) {
    case ScanHome:
        list.selected = 0;
        list.top = 0;
        break;
    case ScanUp:
        if (list.selected > 0) {
            --list.selected;
            // The window scrolls only when the selection leaves it, and then by a single row.
            if (list.selected < list.top) list.top = list.selected;
        }
        break;
    case ScanPgUp:
        if (list.selected < page) {
            list.selected = 0;
            list.top = 0;
        } else {
            // Selection and window move together, so the selected row keeps its line: with page 9,
            // selected 25 and top 20 become 16 and 11. Near the start top stops at 0 and the
            // selection rises within the window.
            list.selected = static_cast<uint16_t>(list.selected - page);
            list.top = list.top < page ? 0 : static_cast<uint16_t>(list.top - page);
        }
        break;
    case ScanEnd: MoveToEnd(list, page); break;
    case ScanDown:
        if (list.selected < list.lastIndex) {
            ++list.selected;
            // The bottom line shows top + page, so with page 9 and top 0, stepping to row 10 makes
            // top 1.
            if (list.selected - list.top > page) list.top = static_cast<uint16_t>(list.selected - page);
        }
        break;
    case ScanPgDn:
        // Not PgUp's mirror: the selected row goes to the first line, the one a page below
        // it becomes selected.
        if (list.lastIndex - list.selected < page) {
            MoveToEnd(list, page);
        } else {
            // With page 9, row 5 selected goes to the top line and row 14 becomes selected on the
            // bottom line. The test above guarantees that a full page remains below.
            list.top = list.selected;
            list.selected = static_cast<uint16_t>(list.selected + page);
        }
        break;
    case ScanShiftTab: toolkit::state.listEvent = AsEvent(result::kPreviousField); break;
    case ScanLeft: toolkit::state.listEvent = AsEvent(result::kLeft); break;
    case ScanRight: toolkit::state.listEvent = AsEvent(result::kRight); break;
    default: break;
    }
}

// Takes the position from mouseState, not from the event, which lets ListWheel pass off a wheel
// step as a click. Clicks on the scroll bar return 0, so a double click there never chooses a row.
int ListClick(ListRecord& list, int T, int L, int B, int R, int barActive, int flags) {
    int row = toolkit::state.mouseState.row;
    int column = toolkit::state.mouseState.column;
    int page = B - T;
    if (barActive && column == R + 1) {
        EventCode key = 0;
        if ((flags & PageArrows) && row == T - 1)
            key = ExtendedKey + ScanPgUp;
        else if ((flags & PageArrows) && row == B + 1)
            key = ExtendedKey + ScanPgDn;
        else if (row == T)
            key = ExtendedKey + ScanUp;
        else if (row == B)
            key = ExtendedKey + ScanDown;
        if (key != 0) {
            // An arrow click is replayed as its key, so both follow the same scrolling rules. This
            // overwrites the click held in listEvent.
            toolkit::state.listEvent = key;
            ListKey(list, page);
            return 0;
        }
        if (row > T && row < B) {
            // The track's first cell is row 0, its last cell the last row.
            int cells = B - T - 2;
            if (list.lastIndex <= 1 || cells <= 0)
                list.selected = 0;
            else
                list.selected = static_cast<uint16_t>(RoundedQuotient((row - T - 1) * list.lastIndex, cells));
            if (list.selected <= page)
                list.top = 0;
            else if (list.lastIndex - list.selected > page)
                list.top = static_cast<uint16_t>(list.selected - page / 2);
            else
                list.top = static_cast<uint16_t>(list.lastIndex - page);
            return 0;
        }
    }
    if (row >= T && row <= B && column >= L && column <= R) {
        int selected = row - T + list.top;
        // A click on a blank line below a short list selects its last row.
        list.selected = static_cast<uint16_t>(selected < list.lastIndex ? selected : list.lastIndex);
        return 1;
    }
    if (flags & OutsideClickExits) toolkit::state.listEvent = AsEvent(result::kOutside);
    return 0;
}

namespace {
// A wheel step acts as one click on the up or down arrow of the list under the pointer: this
// list's own, or (when a click outside ends the run) another's, which the dialog hands on.
void ListWheel(ListRecord& list, int T, int L, int B, int R, int barActive, int flags) {
    int row = toolkit::state.mouseState.wheelRow;
    int column = toolkit::state.mouseState.wheelColumn;
    const ListPlace own{T, L, B, R};
    const ListPlace* target = nullptr;
    if (own.Holds(row, column)) {
        if (barActive) target = &own;
    } else if (flags & OutsideClickExits) {
        target = toolkit::ShownListAt(row, column);
    }
    // The direction has to be read before the event is cleared; clearing it keeps RunList going
    // when no list takes the step.
    bool up = toolkit::state.listEvent == EventWheelUp;
    toolkit::state.listEvent = 0;
    if (!target) return;
    // The pointer position is replaced by the arrow's cell. For this list ListClick then acts on
    // the arrow; for another list the cell lies outside, so the run ends with kOutside and
    // mouseState still names the arrow that was meant.
    toolkit::state.mouseState.row = static_cast<uint8_t>(up ? target->T : target->B);
    toolkit::state.mouseState.column = static_cast<uint8_t>(target->R + 1);
    ListClick(list, T, L, B, R, barActive, flags);
}
}  // namespace

int ListSearch(int character, ListRecord& list, int rows, RowProvider provider) {
    character = UpperCase(character);
    char text[kRowTextSize];
    // The search starts at row 0 each time, so repeating a letter selects the same first match
    // again.
    for (int index = 0; index <= list.lastIndex; ++index) {
        FetchRow(provider, index, text);
        const char* first = text;
        while (*first == ' ') ++first;
        if (UpperCase(static_cast<uint8_t>(*first)) != character) continue;
        list.selected = static_cast<uint16_t>(index);
        // The window stays put if the found row is already visible. With 10 rows and lastIndex 99,
        // row 50 gives top 45 and row 92 gives top 90.
        if (index < list.top || index > list.top + rows - 1) {
            // The found row lands about mid-window, or on the last page near the end.
            if (index + rows > list.lastIndex)
                list.top = static_cast<uint16_t>(list.lastIndex + 1 > rows ? list.lastIndex - rows + 1 : 0);
            else
                list.top = static_cast<uint16_t>(index < rows / 2 ? 0 : index - rows / 2);
        }
        return 0;
    }
    return 1;
}

int RunList(ListRecord& list, RowProvider provider, const ListColours& colours, Rect area, int flags) {
    const auto [T, L, B, R] = area;
    ListColours drawn = colours;
    drawn.hotFg = colours.selectedFg;
    uint16_t shape = HideCursor();
    // Without an active pointer the bar is still drawn, but its column counts as outside the list.
    int barActive = (flags & ScrollBar) && toolkit::state.pointerState != 0;
    if (flags & ResetPosition) {
        list.selected = 0;
        list.top = 0;
    }
    toolkit::state.listEvent = 0;
    // The click that moved the focus here also selects the row under it; a double click
    // stays pending so that the next ReadEvent delivers it.
    if (toolkit::state.mouseState.clickKind != 0) {
        ListClick(list, T, L, B, R, barActive, flags);
        if (toolkit::state.mouseState.clickKind == 1) toolkit::state.mouseState.clickKind = 0;
    }
    RepeatMode repeat = B - T < 13 ? RepeatPerTick : RepeatFast;
    do {
        // The mask matters: DoubleClickChooses has the same value as DrawList's ScrollByPosition
        // and would change how the thumb is worked out.
        DrawList(area, list.selected, list.top, list.lastIndex + 1, provider, drawn, flags & (ScrollBar | PageArrows));
        if (flags & DisplayOnly) {
            toolkit::state.listEvent = AsEvent(result::kCancel);
            break;
        }
        toolkit::state.listEvent = ReadEvent(repeat, WheelEvents::Reported);
        if (IsWheel(toolkit::state.listEvent)) {
            ListWheel(list, T, L, B, R, barActive, flags);
        } else if (IsClick(toolkit::state.listEvent)) {
            // Read before ListClick, which may replace the event with a key.
            bool doubleClick = EventKind(toolkit::state.listEvent) == 3;
            if (ListClick(list, T, L, B, R, barActive, flags) == 1 && doubleClick && (flags & DoubleClickChooses))
                toolkit::state.listEvent = KeyEnter;
        } else if (IsExtended(toolkit::state.listEvent)) {
            ListKey(list, B - T);
        } else if (toolkit::state.listEvent == KeyEsc) {
            toolkit::state.listEvent = AsEvent(result::kCancel);
        } else if (toolkit::state.listEvent == KeyTab) {
            toolkit::state.listEvent = AsEvent(result::kNextField);
        } else if (toolkit::state.listEvent != KeyEnter && (flags & FirstLetterSearch)) {
            ListSearch(toolkit::state.listEvent & 0xFF, list, B - T + 1, provider);
        }
    } while (toolkit::state.listEvent != KeyEnter && toolkit::state.listEvent < FirstResultCode);
    SetCursorShape(shape);
    // A result code was stored as an unsigned event; the cast gives back its signed value.
    return toolkit::state.listEvent == KeyEnter ? list.selected : static_cast<int16_t>(toolkit::state.listEvent);
}
