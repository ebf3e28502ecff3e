#pragma once
// A dialog's row of buttons: one table of {focus, column, text, click columns}, drawn and
// hit-tested by the same two calls in every dialog.
#include <span>

#include "tui/screen_writing.h"

struct ButtonPlace {
    int focus;         // the dialog's focus value for this button
    int column;        // where its text starts (1-based)
    const char* text;  // markup: ^...^ marks the hot letters
    // The columns a click takes. They are each dialog's own and not always those of the
    // drawn text (a click on the opening blank of OK does nothing, for instance).
    int firstHit;
    int lastHit;
};

struct ButtonLook {
    int fg, bg, hotFg;
};

// Draws each button of the row in the look that look(button) gives it.
template <typename Look>
void DrawButtonRow(int row, std::span<const ButtonPlace> buttons, Look look) {
    for (const ButtonPlace& button : buttons) {
        ButtonLook shown = look(button);
        WriteMarkup(row, button.column, shown.fg, shown.bg, shown.hotFg, button.text);
    }
}

// The button whose click columns hold column, nullptr for none.
inline const ButtonPlace* ButtonAt(std::span<const ButtonPlace> buttons, int column) {
    for (const ButtonPlace& button : buttons)
        if (column >= button.firstHit && column <= button.lastHit) return &button;
    return nullptr;
}
// The focus of the button under column, -1 for none.
inline int ButtonFocusAt(std::span<const ButtonPlace> buttons, int column) {
    const ButtonPlace* button = ButtonAt(buttons, column);
    return button ? button->focus : -1;
}
