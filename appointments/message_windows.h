#pragma once
// The window that lists a scan's result: today's message, the specific-date (belated) list and
// the multi-date list.
#include <cstdint>

#include "appointments/appointments_state.h"
#include "appointments/scan.h"

// The window's focus and its two lists are appointments::state.messagesFocus,
// specificDateList and multiDateList.

// 1 back to the main menu, 0 run the current main-menu command again. Called after a scan
// that returned 2.
int ShowMessageWindows(ScanMode mode);
void DrawMessageWindows(ScanMode mode);

// The window's own mouse regions, asked by MouseHitTest after the common ones: 1 with
// session::screen.actionCode set (13 act, result::kCancel close), 0 otherwise (focus moved, the click handed on
// to a list, help shown, or nothing hit).
int MessageWindowsHitTest(ScanMode mode);

// Row providers of the two lists.
void SpecificDateRow(char* text, int index);
void MultiDateRow(char* text, int index);
