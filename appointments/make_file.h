#pragma once
// The Make command: choose month, day and year (each may be "any"), confirm, and start the
// editor on the composed message name.
#include "appointments/appointments_state.h"

// Days of the month choice (0, any month, has 31); February has 29 for any year and the leap
// years.
int DaysOfMonthChoice(int monthChoice, int yearChoice);

// 1 back to the main menu, 0 run the current main-menu command (menu bar click, editor failed).
int MakeFileDialog();

// The dialog's own mouse regions (after the common ones): 1 with session::screen.actionCode set (13 make,
// result::kCancel cancel), 0 otherwise.
int MakeFileHitTest();

void MonthRow(char* text, int index);
void DayRow(char* text, int index);
void YearRow(char* text, int index);
