#pragma once
// The Make command: choose month, day and year (each may be "any"), confirm, and start the
// editor on the composed message name.
#include "tui/lists.h"

// 0 Month list, 1 Day list, 2 Year list, 3 OK, 4 Esc, 5 F1.
extern int MakeFileFocus;
// selected = the choice: month 0..12, day 0..31, year 0..98 (1991 + choice; 0 = any).
extern ListRecord MonthList;
extern ListRecord DayList;
extern ListRecord YearList;

// Days of the month choice (0, any month, has 31); February has 29 for any year and the leap
// years.
int DaysOfMonthChoice(int monthChoice, int yearChoice);

// 1 back to the main menu, 0 run the current main-menu command (menu bar click, editor failed).
int MakeFileDialog();

// The dialog's own mouse regions (after the common ones): 1 with ActionCode set (13 make,
// ResultCancel cancel), 0 otherwise.
int MakeFileHitTest();

void MonthRow(char* text, int index);
void DayRow(char* text, int index);
void YearRow(char* text, int index);
