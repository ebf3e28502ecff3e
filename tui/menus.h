#pragma once
// Menus run from tables of MenuItem records: the menu bar and the colour grid (RunMenu, which
// has a click area) and the message box buttons (RunButtonMenu).
#include <cstdint>

#include "tui/shapes.h"

// An item's role and focus group; focus groups are ordered by this value.
enum MenuKind : uint16_t {
    Choice = 0,         // an ordinary entry
    Label = 1,          // text only
    DefaultButton = 2,  // focus back to the choices; chooses when they have it
    CancelButton = 4,   // leaves with result::kCancel
    HelpButton = 8,     // shows help; drawn as a label while no help topic is current
    Button16 = 16,      // leaves with -4
    Button32 = 32,      // leaves with -5
    Button64 = 64,      // leaves with -6
    Button128 = 128,    // leaves with -7
};

struct MenuItem {
    uint16_t kind;
    uint8_t row;          // 1-based
    uint8_t column;       // of the text's first character
    uint16_t hotKeys[4];  // character codes that choose the item, 0 = empty slot
    const char* text;     // markup
};

struct MenuState {
    int16_t current;     // index of the current item (-4..-7 once a button was chosen)
    uint16_t event;      // the last event, 13 when chosen, a result code when leaving
    uint16_t lastIndex;  // count - 1
    uint16_t focus;      // 2 while the choices have the focus, else the focused button's kind
    const MenuItem* items;
};

// Colours: normal fg and bg, label fg, selected fg and bg, hot fg. Results: the chosen
// Choice's index, -4..-7 for a button, result::kCancel, result::kNextField,
// result::kPreviousField or result::kOutside.
int RunMenu(const MenuItem* items, int count, const MenuColours& colours, Rect area, int initial);
// Tab and Shift+Tab move the focus between the choices and the buttons; left only by a choice
// or Esc.
int RunButtonMenu(const MenuItem* items, int count, const MenuColours& colours, int initial);
void DrawMenu(int normalFg, int normalBg, int labelFg, int selectedFg, int selectedBg, int hotFg,
              const MenuState& state);
void MenuMove(MenuState& state);
void MenuHotKey(MenuState& state);
void MenuClick(MenuState& state);
void ActivateItem(MenuState& state, int index);
