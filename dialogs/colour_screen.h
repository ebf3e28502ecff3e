#pragma once
// The Colors command: every colour of the ColourScheme stepped through its 16 values on a live
// sample of the screens.

// 1 when left with OK, 0 after a click on another command of the main menu bar.
int ColourScreen();

// The screen's own mouse regions (ScreenId::Colours), asked by MouseHitTest after the common ones:
// 1 with session::screen.actionCode set (Next window, OK, Undo), 0 otherwise (focus moved to the grid with the
// click delivered again, help shown, or nothing hit).
int ColourScreenHitTest();
