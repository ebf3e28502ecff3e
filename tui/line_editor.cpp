/*
 * Edits one line of text in place on the screen. EditLine works on a heap copy and repeats one
 * cycle of drawing the field, waiting for an event and passing it to the click, character or
 * extended-key handler, until a handler's result ends the loop. The handlers share a Field, whose
 * cursor and scroll index the copy, and rely on a length measured afresh for each event. The
 * caller's buffer is written only at the end, and not after Esc.
 */
#include "tui/line_editor.h"

#include <cstring>

#include "platform/platform.h"
#include "tui/events.h"
#include "tui/screen_writing.h"

namespace {
constexpr uint8_t kShade = 0xB0;               // the field's empty part once editing began
constexpr uint16_t kInsertCursor = 0x0607;     // thin underline
constexpr uint16_t kOverwriteCursor = 0x0207;  // large block
constexpr uint16_t kHiddenCursor = 0x2007;
// Positive, so it cannot collide with the zero or negative values that end the edit.
constexpr int kEditing = 1;  // no result yet
constexpr int NoMemory = -1;

bool InsertMode() { return (Keys().ShiftFlags() & platform::kInsertActive) != 0; }

// Between events, scroll <= cursor <= text length and cursor - scroll < width, so the screen
// cursor stays inside the field.
struct Field {
    char* text;
    int width;
    int max;
    int cursor = 0;
    int scroll = 0;

    void Advance() {
        ++cursor;
        if (cursor - scroll >= width) ++scroll;
    }
    // Needs cursor > 0, which the callers check; scroll steps back first so that it never passes
    // the cursor.
    void Back() {
        if (scroll == cursor) --scroll;
        --cursor;
    }
    void ToEnd(int length) {
        cursor = length;
        // Leaves the last column for the cursor: length 25 in width 10 gives scroll 16 and cursor
        // offset 9.
        if (length >= width) scroll = length - width + 1;
    }
    // The strlen count starts at the removed character, so the move takes the terminator along.
    void Remove(int at) { std::memmove(text + at, text + at + 1, std::strlen(text + at)); }
};

void TypeCharacter(Field& field, int length, char character) {
    // A full field refuses typing in overwrite mode too, even where the length would not grow.
    if (length >= field.max) {
        Beep();
        return;
    }
    if (InsertMode()) {
        std::memmove(field.text + field.cursor + 1, field.text + field.cursor, length - field.cursor + 1);
        field.text[field.cursor] = character;
    } else {
        // Overwriting at the end replaces the terminator, so a new one goes in first; length < max
        // keeps it within the max + 1 bytes.
        if (field.cursor == length) field.text[length + 1] = '\0';
        field.text[field.cursor] = character;
    }
    field.Advance();
}

int CharacterKey(Field& field, int length, EventCode event) {
    switch (event) {
    case KeyEnter: return 0;
    case KeyEsc: return result::kCancel;
    case KeyTab: return result::kNextField;
    case KeyBackspace:
        if (field.cursor > 0) {
            field.Back();
            if (InsertMode())
                field.Remove(field.cursor);
            else
                field.text[field.cursor] = ' ';
        }
        return kEditing;
    default:
        // Only plain ASCII goes into the text.
        if (event >= 32 && event <= 127) TypeCharacter(field, length, static_cast<char>(event));
        return kEditing;
    }
}

void ExtendedKeyAction(Field& field, int length, EventCode event) {
    switch (ScanOf(event)) {
    case ScanDel:
        if (field.cursor != length && length != 0) field.Remove(field.cursor);
        break;
    case ScanHome:
        field.cursor = 0;
        field.scroll = 0;
        break;
    case ScanLeft:
        if (field.cursor > 0) field.Back();
        break;
    case ScanRight:
        if (field.cursor < length) field.Advance();
        break;
    case ScanEnd: field.ToEnd(length); break;
    default: break;
    }
}

int Click(Field& field, int length, EventCode event, int row, int column) {
    int clickColumn = ClickColumn(event);
    if (ClickRow(event) != row || clickColumn < column || clickColumn >= column + field.width) return result::kOutside;
    // With column 10 and scroll 4, a click on column 12 puts the cursor at index 6.
    if (clickColumn <= column - field.scroll + length)
        field.cursor = clickColumn - column + field.scroll;
    else
        field.ToEnd(length);  // the empty part of the field: after the last character
    // A double click accepts the text as Enter does.
    return EventKind(event) == 3 ? 0 : kEditing;
}
}  // namespace

// The destination needs width + 1 bytes.
void RenderField(char* destination, const char* text, int scroll, int width, int started) {
    int length = static_cast<int>(std::strlen(text));
    char pad = started ? static_cast<char>(kShade) : ' ';
    for (int i = 0; i < width; ++i) destination[i] = scroll + i < length ? text[scroll + i] : pad;
    destination[width] = '\0';
}

int EditLine(int row, int column, int foreground, int background, char* text, int width, int max) {
    char* copy = static_cast<char*>(MemoryArena().HeapAllocate(max + 1));
    if (!copy) return NoMemory;
    std::strncpy(copy, text, max);
    copy[max] = '\0';
    // Keeps the drawn row and its terminator within shown.
    if (width > platform::kScreenColumns) width = platform::kScreenColumns;
    Field field{copy, width, max};
    int started = 0;
    uint16_t shape = Screen().CursorShape();
    char shown[platform::kScreenColumns + 1];
    int result = kEditing;
    while (result == kEditing) {
        SetCursorShape(kHiddenCursor);
        RenderField(shown, copy, field.scroll, width, started);
        WriteText(row, column, foreground, background, shown);
        // The Insert state belongs to the keyboard; it is read afresh at every step.
        SetCursorShape(InsertMode() ? kInsertCursor : kOverwriteCursor);
        Text().SetPosition(row, column + field.cursor - field.scroll);
        EventCode event = ReadEvent(NoRepeat);
        if (!started) {
            // Typing over a shown text replaces it; moving keys leave it in place.
            if (event < 256 && event != KeyTab && event != KeyEnter) {
                // The cursor and scroll are still 0 here, so they fit the emptied text.
                copy[0] = '\0';
            }
            started = 1;
        }
        int length = static_cast<int>(std::strlen(copy));
        if (IsClick(event))
            result = Click(field, length, event, row, column);
        else if (event < 256)
            result = CharacterKey(field, length, event);
        else if (event == KeyShiftTab)
            result = result::kPreviousField;
        else if (IsExtended(event))
            ExtendedKeyAction(field, length, event);
    }
    // Leaving by Tab, Shift+Tab or an outside click also keeps the edits; text must hold max + 1
    // bytes.
    if (result != result::kCancel) std::strcpy(text, copy);
    SetCursorShape(shape);
    MemoryArena().HeapFree(copy);
    MemoryArena().ReleaseFreeHeap();
    return result;
}
