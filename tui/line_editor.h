#pragma once
// The one-line editor: a fixed-width field on one row that scrolls sideways, follows the
// keyboard's Insert state and takes clicks.

// Edits text (a buffer of max + 1 bytes) in a field of width columns at (row, column).
// Results: 0 Enter or a double click in the field, result::kCancel (text unchanged),
// result::kNextField, result::kPreviousField, result::kOutside, or -1 when there is no memory
// for the working copy.
int EditLine(int row, int column, int foreground, int background, char* text, int width, int max);
// The width characters shown from scroll on, and a terminator.
void RenderField(char* destination, const char* text, int scroll, int width, int started);
