/*
 * Runs a menu from a table of positioned items: draw them, read an event, update a MenuState, and
 * repeat until an item is chosen or a result code ends the run. The handlers for keys, hot keys
 * and clicks answer through the state: event equal to kChosen means that current holds the result,
 * and Finish turns either case into the return value. RunMenu leaves on Tab, Shift+Tab or a click
 * outside its area, while RunButtonMenu uses the two keys to move the focus. The table is pointed
 * to, not copied, so it must stay valid for the whole run.
 */
#include "tui/menus.h"

#include <cstdlib>

#include "tui/events.h"
#include "tui/screen_writing.h"

namespace {
// Same value as DefaultButton, so comparing an item's kind with the focus makes the default button
// stand out while the choices have the focus.
constexpr uint16_t kChoicesFocus = 2;
// Being KeyEnter itself, it lets a plain Enter choose the current item without any further step.
constexpr uint16_t kChosen = KeyEnter;  // the event once an item is chosen

// The indexes -4..-7 for the buttons of kinds 16..128.
int16_t ButtonIndex(uint16_t kind) {
    switch (kind) {
    case Button16: return -4;
    case Button32: return -5;
    case Button64: return -6;
    case Button128: return -7;
    default: return 0;
    }
}

bool IsChoice(const MenuState& state, int index) { return state.items[index].kind == Choice; }

void StartMenu(MenuState& state, const MenuItem* items, int count, int initial) {
    state.items = items;
    state.focus = kChoicesFocus;
    // count must be at least 1, or lastIndex would wrap round to 65535.
    state.lastIndex = static_cast<uint16_t>(count - 1);
    state.event = 0;
    int current = (initial >= 0 && initial < count) ? initial : 0;
    // At least one Choice exists; the bound only keeps a faulty table from hanging.
    for (int tries = 0; tries < count && items[current].kind != Choice; ++tries) current = (current + 1) % count;
    state.current = static_cast<int16_t>(current);
}

int Finish(const MenuState& state, uint16_t cursorShape) {
    SetCursorShape(cursorShape);
    // current may be a table index or one of ButtonIndex's negative values. Any other event is a
    // result code, and the cast restores its sign.
    return state.event == kChosen ? state.current : static_cast<int16_t>(state.event);
}

// The nearest Choice in another row, by column, searching from the current item in the
// direction step (-1 up, +1 down); wraps only when nothing was found before the array's end.
void MoveVertically(MenuState& state, int step) {
    int count = state.lastIndex + 1;
    const MenuItem& from = state.items[state.current];
    int best = -1;
    // Larger than any difference between two 8-bit columns, so the first candidate is always
    // accepted.
    int bestDifference = 0x7FFF;
    auto consider = [&](int index) {
        const MenuItem& item = state.items[index];
        if (item.kind != Choice || item.row == from.row) return false;
        int difference = std::abs(item.column - from.column);
        // Strictly less, so of two equally close items the one met first wins.
        if (difference < bestDifference) {
            best = index;
            bestDifference = difference;
        }
        // Only an exact column match stops the search. From column 10, an item at column 12 in the
        // next row loses to one at column 10 a row further on.
        return difference == 0;
    };
    bool exact = false;
    for (int i = state.current + step; i >= 0 && i < count && !exact; i += step) exact = consider(i);
    // The wrapped search starts at the far end of the array and stops on reaching the current
    // item.
    if (best < 0)
        for (int i = step < 0 ? count - 1 : 0; i != state.current && !exact; i += step) exact = consider(i);
    // In a menu of a single row nothing qualifies and the selection stays where it is.
    if (best >= 0) state.current = static_cast<int16_t>(best);
}

void MoveAlong(MenuState& state, int step) {
    int count = state.lastIndex + 1;
    int index = state.current;
    // Adding count keeps the remainder from going negative: from index 0 of 5, a step of -1 gives
    // 4. The loop needs at least one Choice in the table; if the current item is the only one, it
    // comes back to it.
    do index = (index + step + count) % count;
    while (!IsChoice(state, index));
    state.current = static_cast<int16_t>(index);
}

int FirstChoice(const MenuState& state, int from, int step) {
    int count = state.lastIndex + 1;
    for (int i = from; i >= 0 && i < count; i += step)
        if (IsChoice(state, i)) return i;
    // With no Choice in that direction the current item is kept.
    return state.current;
}
}  // namespace

void DrawMenu(int normalFg, int normalBg, int labelFg, int selectedFg, int selectedBg, int hotFg,
              const MenuState& state) {
    for (int i = 0; i <= state.lastIndex; ++i) {
        const MenuItem& item = state.items[i];
        int fg, bg, hot = hotFg;
        if (item.kind == Label || (item.kind == HelpButton && !HelpAvailable())) {
            fg = labelFg;
            bg = normalBg;
            // The hot letters take the label colour too, so a Help button that cannot be used
            // shows no key.
            hot = labelFg;
        } else if (item.kind == Choice) {
            // Once a button has been chosen current is negative and matches no item, so no choice
            // is highlighted.
            bool highlighted = i == state.current && state.focus == kChoicesFocus;
            fg = highlighted ? selectedFg : normalFg;
            bg = highlighted ? selectedBg : normalBg;
        } else {
            // A DefaultButton shows in the selected foreground on the normal background
            // while the choices have the focus.
            fg = item.kind == state.focus ? selectedFg : normalFg;
            bg = item.kind == state.focus && state.focus != kChoicesFocus ? selectedBg : normalBg;
        }
        WriteMarkup(item.row, item.column, fg, bg, hot, item.text);
    }
}

// Changes only current, never the focus or the event. Left and Right follow the order of the
// table, wrapping at its ends, while Up and Down go by screen position.
void MenuMove(MenuState& state) {
    switch (ScanOf(state.event)) {
    case ScanLeft: MoveAlong(state, -1); break;
    case ScanRight: MoveAlong(state, +1); break;
    case ScanUp: MoveVertically(state, -1); break;
    case ScanDown: MoveVertically(state, +1); break;
    case ScanHome:
    case ScanPgUp: state.current = static_cast<int16_t>(FirstChoice(state, 0, +1)); break;
    case ScanEnd:
    case ScanPgDn: state.current = static_cast<int16_t>(FirstChoice(state, state.lastIndex, -1)); break;
    default: Beep(); break;
    }
}

// The common end of hot keys and clicks. It leaves the event alone where nothing is decided, which
// the callers take as a sign to go on.
void ActivateItem(MenuState& state, int index) {
    uint16_t kind = state.items[index].kind;
    switch (kind) {
    case Choice:
        state.focus = kChoicesFocus;
        state.current = static_cast<int16_t>(index);
        state.event = kChosen;
        break;
    case DefaultButton:
        // While a button has the focus, the default button only hands it back to the choices. Used
        // again, it chooses the current item.
        if (state.focus != kChoicesFocus)
            state.focus = kChoicesFocus;
        else
            state.event = kChosen;
        break;
    case CancelButton: state.event = AsEvent(result::kCancel); break;
    case HelpButton:
        state.focus = kChoicesFocus;
        // A zero event marks the key or click as dealt with: the menu stays open and MenuHotKey
        // does not beep.
        state.event = 0;
        if (HelpAvailable()) OpenHelp();
        break;
    case Button16:
    case Button32:
    case Button64:
    case Button128:
        state.event = kChosen;
        state.current = ButtonIndex(kind);
        break;
    default: break;  // a label, or a kind that does nothing
    }
}

void MenuHotKey(MenuState& state) {
    // The comparison is exact, so a letter that should work in both cases needs two slots in
    // hotKeys.
    uint16_t character = state.event & 0xFF;
    for (int i = 0; i <= state.lastIndex; ++i) {
        const MenuItem& item = state.items[i];
        if (item.kind == Label) continue;
        bool hit = false;
        // The test for 0 keeps empty slots from matching a character code of 0.
        for (uint16_t key : item.hotKeys) hit = hit || (key != 0 && key == character);
        if (hit) {
            ActivateItem(state, i);
            // If two items share a key, the first in the table gets it.
            break;
        }
    }
    // An event that still holds the typed character means that no item acted on it.
    if (state.event != kChosen && state.event != AsEvent(result::kCancel) && state.event != 0) Beep();
}

void MenuClick(MenuState& state) {
    int row = ClickRow(state.event);
    int column = ClickColumn(state.event);
    for (int i = 0; i <= state.lastIndex; ++i) {
        const MenuItem& item = state.items[i];
        // Carets take up no column, so "^O^K" at column 30 is hit at columns 30 and 31 only. A
        // click that hits nothing leaves the event as it was and the menu goes on.
        if (item.row == row && item.column <= column && column < item.column + VisibleLength(item.text)) {
            ActivateItem(state, i);
            return;
        }
    }
}

int RunMenu(const MenuItem* items, int count, const MenuColours& colours, Rect area, int initial) {
    const auto [normalFg, normalBg, labelFg, selectedFg, selectedBg, hotFg] = colours;
    const auto [top, left, bottom, right] = area;
    uint16_t shape = HideCursor();
    MenuState state;
    StartMenu(state, items, count, initial);
    for (;;) {
        DrawMenu(normalFg, normalBg, labelFg, selectedFg, selectedBg, hotFg, state);
        state.event = ReadEvent(NoRepeat);
        // The tests below use this copy because the handlers overwrite state.event.
        EventCode event = state.event;
        if (IsClick(event)) {
            int row = ClickRow(event), column = ClickColumn(event);
            // The area serves only this test; a click inside it that misses the items is ignored.
            if (row < top || row > bottom || column < left || column > right)
                state.event = AsEvent(result::kOutside);
            else
                MenuClick(state);
        } else if (event == KeyShiftTab) {
            state.event = AsEvent(result::kPreviousField);
        } else if (IsExtended(event)) {
            MenuMove(state);
        } else if (event == KeyEsc) {
            state.event = AsEvent(result::kCancel);
        } else if (event == KeyTab) {
            state.event = AsEvent(result::kNextField);
        } else if (event != KeyEnter) {
            MenuHotKey(state);
            // The chosen item shows as current before the menu is left.
            if (state.event == kChosen) DrawMenu(normalFg, normalBg, labelFg, selectedFg, selectedBg, hotFg, state);
        }
        // Any other event leads to another round. This is the only way out, so the cursor hidden
        // at the start is always restored by Finish.
        if (state.event == kChosen || state.event == AsEvent(result::kCancel) ||
            state.event == AsEvent(result::kOutside) || state.event == AsEvent(result::kNextField) ||
            state.event == AsEvent(result::kPreviousField))
            return Finish(state, shape);
    }
}

namespace {
// The focus groups Tab and Shift+Tab go round: the choices, then the buttons in the order of
// their kinds, the Help button only while it can show something.
bool InFocusRing(uint16_t kind) { return kind > kChoicesFocus && (kind != HelpButton || HelpAvailable()); }

uint16_t NextFocusGroup(const MenuItem* items, int count, uint16_t focus) {
    uint16_t next = 0xFFFF;
    for (int i = 0; i < count; ++i) {
        uint16_t kind = items[i].kind;
        // Looks for the smallest kind above the focus, whatever the order of the table. With
        // buttons 4, 8 and 16, focus 4 goes to 8, or to 16 while there is no help; from 16 nothing
        // is left and the focus returns to the choices.
        if (InFocusRing(kind) && kind > focus && kind < next) next = kind;
    }
    return next != 0xFFFF ? next : kChoicesFocus;
}

uint16_t PreviousFocusGroup(const MenuItem* items, int count, uint16_t focus) {
    // From the choices, round to the last button; from a button, the one before it or the choices.
    uint16_t previous = kChoicesFocus;
    for (int i = 0; i < count; ++i) {
        uint16_t kind = items[i].kind;
        // Looks for the largest kind below the focus, or the largest of all when starting from the
        // choices. With buttons 4, 16 and 32, focus 2 goes to 32, 16 to 4 and 4 back to 2.
        if (InFocusRing(kind) && kind > previous && (focus == kChoicesFocus || kind < focus)) previous = kind;
    }
    return previous;
}
}  // namespace

int RunButtonMenu(const MenuItem* items, int count, const MenuColours& colours, int initial) {
    const auto [normalFg, normalBg, labelFg, selectedFg, selectedBg, hotFg] = colours;
    uint16_t shape = HideCursor();
    MenuState state;
    StartMenu(state, items, count, initial);
    for (;;) {
        DrawMenu(normalFg, normalBg, labelFg, selectedFg, selectedBg, hotFg, state);
        bool helpShown = false;
        state.event = ReadEvent(NoRepeat, WheelEvents::ArrowClicks, &helpShown);
        // Help opened by the event reader (F1, a right click) comes back to the choices, as the
        // Help button and its hot key do.
        if (helpShown) {
            state.focus = kChoicesFocus;
            // Skips the event that came with the help and draws the menu again with the new focus.
            continue;
        }
        EventCode event = state.event;
        // There is no area here, so a click beside the items does nothing.
        if (IsClick(event)) {
            MenuClick(state);
        } else if (event == KeyShiftTab) {
            state.focus = PreviousFocusGroup(items, count, state.focus);
        } else if (IsExtended(event)) {
            MenuMove(state);
        } else if (event == KeyEsc) {
            state.event = AsEvent(result::kCancel);
        } else if (event == KeyTab) {
            // Only the focus changes; the event stays KeyTab, which does not end the run.
            state.focus = NextFocusGroup(items, count, state.focus);
        } else if (event == KeyEnter) {
            switch (state.focus) {
            case kChoicesFocus: break;  // the current item is chosen
            case CancelButton: state.event = AsEvent(result::kCancel); break;
            case HelpButton:
                // No HelpAvailable test is needed: the focus gets here only through the ring,
                // which leaves the button out while there is no help.
                OpenHelp();
                state.focus = kChoicesFocus;
                // The event is still KeyEnter, which equals kChosen, and would end the menu below
                // if it were not cleared.
                state.event = 0;
                break;
            case Button16:
            case Button32:
            case Button64:
            // Here the event is left as KeyEnter on purpose of the test below: it reports the
            // button's negative index as the choice.
            case Button128: state.current = ButtonIndex(state.focus); break;
            default: state.event = 0; break;
            }
        } else {
            MenuHotKey(state);
            if (state.event == kChosen) DrawMenu(normalFg, normalBg, labelFg, selectedFg, selectedBg, hotFg, state);
        }
        if (state.event == kChosen || state.event == AsEvent(result::kCancel)) return Finish(state, shape);
    }
}
