/*
 * Runs a dialog in which the user picks a month, a day and a year from three lists, confirms the
 * date and has the editor started on the message named after it. One loop draws the parts without
 * the focus, hands control to the focused list or reads one event for a button, and turns the
 * outcome into a step that moves the focus, makes the file or leaves. The choices and the focus
 * live in appointments::state, so they outlast the dialog, and the mouse hit-test changes the
 * focus there too. The day list is bounded before it is drawn, because month and year decide its
 * length.
 */
#include "appointments/make_file.h"

#include <cstdio>

#include "appointments/message_program.h"
#include "appointments/names.h"
#include "frame/screen_frame.h"
#include "help/help_topics.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tui/buttons.h"
#include "tui/events.h"
#include "tui/screen_writing.h"
#include "tui/toolkit_state.h"
#include "tui/windows.h"

namespace {

// The values matter: 0 to 2 index kLists, the comparison with FocusYear tells lists from buttons,
// Up subtracts 3 to get from a button to the list above it, and Tab counts round the six modulo
// kFocusCount.
enum Focus { FocusMonth = 0, FocusDay = 1, FocusYear = 2, FocusOk = 3, FocusEsc = 4, FocusHelp = 5 };
constexpr int kFocusCount = 6;

// Ignored differs from Stay in that the next pass skips DrawPassive. A step that may have changed
// the focus or a choice has to be Stay, or the screen would keep the old colours.
enum class Step { Ignored, Stay, Make, Next, Previous, HitTest, Cancel, SwitchCommand };

// Indexed by the month choice; 0, any month, has 31 days.
constexpr int kDaysInMonth[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kFebruary = 2;

// One list of the dialog: its box, rows, scroll bar column R + 1, and the place on row 17 where
// its current choice is shown. 1-based rows and columns.
struct ChoiceList {
    // Points into appointments::state, so the selection made while the list runs is what
    // BoundDayList and Make read.
    ListRecord* list;
    RowProvider provider;
    int boxLeft, boxRight;
    const char* title;
    int titleColumn;
    int rowsLeft, rowsRight;
    int choiceColumn;
};

// The order must match FocusMonth, FocusDay and FocusYear, since both the focus and the row
// providers index this table.
const ChoiceList kLists[3] = {
    {&appointments::state.monthList, MonthRow, 19, 32, " Month ", 22, 20, 31, 21},
    {&appointments::state.dayList, DayRow, 35, 46, " Day ", 39, 36, 45, 37},
    {&appointments::state.yearList, YearRow, 49, 62, " Year ", 53, 50, 61, 51},
};

constexpr int kOuterTop = 4, kOuterLeft = 16, kOuterBottom = 21, kOuterRight = 65;
constexpr int kDividerAboveBottom = 1;  // the outer divider on row 19, the boxes' on row 16
constexpr int kTitleColumn = 36;
constexpr int kBoxTop = 6, kBoxBottom = 18;
constexpr int kFirstRow = 7, kLastRow = 15;
constexpr int kChoiceRow = 17;
constexpr int kButtonRow = 20;
// Nine rows, 7 to 15; BoundDayList works out the top of the last full page from it.
constexpr int kVisibleRows = kLastRow - kFirstRow + 1;

constexpr const char* kTitle = " Make File ";
constexpr const char* kStatus = "Enter - choose, Enter(OK) - ready, Esc - cancel, F1 - help";
constexpr const char* kEscButton = " < ^Esc^ - cancel > ";
// The carets mark the highlighted letters and take no column: the twenty characters of the Esc
// text fill the 18 columns 32 to 49. The last two numbers are the columns that accept a click.
constexpr ButtonPlace kButtons[] = {
    {FocusOk, 24, " < OK > ", 25, 31},
    {FocusEsc, 32, kEscButton, 32, 49},
    {FocusHelp, 50, " < ^F1^ - help > ", 50, 64},
};

const ColourScheme& Colours() { return session::settings.colours; }

// A provider formatting its list's current choice also shows it on row 17, so that row follows
// the selection while the list runs.
void ShowChoice(const ChoiceList& choice, int index, const char* text) {
    // Drawing a list formats several rows; without this test the last one formatted would be left
    // on row 17 instead of the choice.
    if (index == choice.list->selected) {
        WriteText(kChoiceRow, choice.choiceColumn, Colours().optionPassiveFg, Colours().optionPassiveBg, text);
    }
}

void DrawFrame() {
    const ColourScheme& c = Colours();
    ShowStatus(kStatus);
    // The outer window comes first, since its fill would cover the three boxes, and the titles
    // follow their frames because they are written over the top borders.
    OpenWindow(Rect{kOuterTop, kOuterLeft, kOuterBottom, kOuterRight}, c.windowFg, c.windowBg, kDividerAboveBottom,
               nullptr, WindowFlags::Shadow | WindowFlags::Explode);
    WriteText(kOuterTop, kTitleColumn, c.windowTitleFg, c.windowTitleBg, kTitle);
    for (const ChoiceList& choice : kLists) {
        OpenWindow(Rect{kBoxTop, choice.boxLeft, kBoxBottom, choice.boxRight}, c.windowFg, c.windowBg,
                   kDividerAboveBottom, nullptr, WindowFlags::None);
        WriteText(kBoxTop, choice.titleColumn, c.windowTitleFg, c.windowTitleBg, choice.title);
    }
    WriteMarkup(kStatusRow, kStatusEscColumn, c.optionPassiveFg, c.optionPassiveBg, c.optionActiveFg, kEscButton);
}

// Keeps the Day list within the month chosen; the last page stays full.
void BoundDayList() {
    int days = DaysOfMonthChoice(appointments::state.monthList.selected, appointments::state.yearList.selected);
    // Index 0 is the multiday row, so the last index equals the number of days and the list has
    // days + 1 rows.
    appointments::state.dayList.lastIndex = static_cast<uint16_t>(days);
    // February 1993 is month choice 2 and year choice 2, which gives 28 days: a selected 31
    // becomes 28 and top becomes 28 - 8 = 20, so rows 20 to 28 fill the nine lines.
    if (appointments::state.dayList.selected > days) {
        appointments::state.dayList.selected = static_cast<uint16_t>(days);
        appointments::state.dayList.top = static_cast<uint16_t>(days - (kVisibleRows - 1));
    }
    // Needed even when the selection still fits: with day 23 selected and top at 23 in a 31-day
    // month, a change to 28 days would leave just rows 23 to 28 to show, so top drops to 20.
    if (days - (kVisibleRows - 1) < appointments::state.dayList.top)
        appointments::state.dayList.top = static_cast<uint16_t>(days - (kVisibleRows - 1));
}

void DrawPassive() {
    const ColourScheme& c = Colours();
    for (int i = 0; i < 3; ++i) {
        // The focused list is left out because NextStep runs it, with the active colours for its
        // selected row.
        if (i == appointments::state.makeFileFocus) continue;
        const ChoiceList& choice = kLists[i];
        DrawList(Rect{kFirstRow, choice.rowsLeft, kLastRow, choice.rowsRight}, choice.list->selected, choice.list->top,
                 choice.list->lastIndex + 1, choice.provider,
                 ListColours{c.optionPassiveFg, c.optionPassiveBg, c.optionPassiveFg, c.optionPassiveBg,
                             c.optionPassiveFg, c.mousePassiveFg, c.mousePassiveBg},
                 ScrollBar);
    }
    DrawButtonRow(kButtonRow, kButtons, [&](const ButtonPlace& button) {
        bool active = appointments::state.makeFileFocus == button.focus;
        return ButtonLook{active ? c.optionActiveFg : c.optionPassiveFg, active ? c.optionActiveBg : c.optionPassiveBg,
                          c.optionActiveFg};
    });
}

Step FromList(int result) {
    // A non-negative result means that a row was chosen. Its value is not needed, as the choice is
    // read from the list's selected index, so the focus just moves on, from Month to Day for
    // instance.
    if (result >= 0) return Step::Next;
    switch (result) {
    case result::kNextField:
    case result::kRight: return Step::Next;
    case result::kPreviousField:
    case result::kLeft: return Step::Previous;
    case result::kCancel: return Step::Cancel;
    case result::kOutside: return Step::HitTest;
    default: return Step::Stay;
    }
}

// Runs while a button has the focus, as NextStep sends the lists to RunList. That is why Enter
// needs no case for a list and why Up can subtract 3 without going below 0.
Step FromEvent(EventCode event) {
    if (EventKind(event) != 0) return Step::HitTest;
    if (event == KeyTab) return Step::Next;
    if (event == KeyShiftTab) return Step::Previous;
    if (event == KeyEsc) return Step::Cancel;
    if (event == KeyEnter) {
        switch (appointments::state.makeFileFocus) {
        case FocusOk: return Step::Make;
        case FocusEsc: return Step::Cancel;
        default:
            ShowHelp();
            appointments::state.makeFileFocus = FocusMonth;
            return Step::Stay;
        }
    }
    if (IsExtended(event)) {
        switch (ScanOf(event)) {
        case ScanRight: return Step::Next;
        case ScanLeft: return Step::Previous;
        case ScanUp:
            // The list above the button: OK -> Month, Esc -> Day, F1 -> Year.
            appointments::state.makeFileFocus -= 3;
            return Step::Stay;
        default: break;
        }
    }
    return Step::Ignored;
}

Step NextStep() {
    if (appointments::state.makeFileFocus <= FocusYear) {
        const ColourScheme& c = Colours();
        const ChoiceList& choice = kLists[appointments::state.makeFileFocus];
        // OutsideClickExits ends the run on a click elsewhere, which then reaches the hit-test and
        // can move the focus to another list or a button.
        return FromList(RunList(*choice.list, choice.provider,
                                ListColours{c.optionPassiveFg, c.optionPassiveBg, c.optionActiveFg, c.optionActiveBg, 0,
                                            c.mouseActiveFg, c.mousePassiveBg},
                                Rect{kFirstRow, choice.rowsLeft, kLastRow, choice.rowsRight},
                                OutsideClickExits | ScrollBar));
    }
    return FromEvent(ReadEvent(NoRepeat));
}

Step FromHitTest() {
    // A 0 also comes back when the click moved the focus or opened help, so the answer is Stay,
    // which repaints, and not Ignored.
    if (MouseHitTest(ScreenId::MakeFile) == 0) return Step::Stay;
    switch (session::screen.actionCode) {
    case KeyEnter: return Step::Make;
    case result::kCancel: return Step::Cancel;
    case result::kMenuBar: return Step::SwitchCommand;
    default: return Step::Stay;
    }
}

// "Desired date: March 15, 1993?" or "Desired date: multimonth multiday, multiyear?".
void ComposeQuestion(char* text, int size) {
    int month = appointments::state.monthList.selected, day = appointments::state.dayList.selected,
        year = appointments::state.yearList.selected;
    // used carries the length so far. The longest form, with multimonth, multiday and multiyear,
    // takes 45 characters including the lead-in and fits the caller's 64 bytes.
    int used = std::snprintf(text, size, "Desired date: %s ", MonthNames[month]);
    if (day != 0) {
        used += std::snprintf(text + used, size - used, "%d, ", day);
    } else {
        used += std::snprintf(text + used, size - used, "multiday, ");
    }
    if (year != 0) {
        std::snprintf(text + used, size - used, "%d?", 1991 + year);
    } else {
        std::snprintf(text + used, size - used, "multiyear?");
    }
}

// 1 the dialog goes on (cancelled, or the editor ran), 0 it returns 0.
int Make() {
    char question[64];
    ComposeQuestion(question, sizeof question);
    session::help.currentHelpTopic = TopicOf(Topic::ConfirmDate);
    if (MessageBox(question, 1) != KeyEnter) {
        appointments::state.makeFileFocus = FocusMonth;
        return 1;
    }
    AppointmentEntry entry;
    // The list counts from 1991 and the record from 1990: 1993 is choice 2 and is stored as 3.
    // Zero means any year in both, so it is not shifted.
    entry.year = static_cast<uint8_t>(
        appointments::state.yearList.selected == 0 ? 0 : appointments::state.yearList.selected + 1);
    entry.month = static_cast<uint8_t>(appointments::state.monthList.selected);
    entry.day = static_cast<uint8_t>(appointments::state.dayList.selected);
    // The name is composed into nameTemplate, so no other name may be composed between this call
    // and the next.
    uint8_t attributes = ComposeAppointmentName(entry);
    // A 0 covers a program that did not start, a user who gave up and a backup that could not be
    // deleted; the dialog then ends. Otherwise 2 asks for the frame to be drawn again, because the
    // run cleared the screen.
    if (RunMessageProgram(appointments::state.nameTemplate, attributes, ProgramKind::Editor) == 0) return 0;
    return 2;
}

}  // namespace

int DaysOfMonthChoice(int monthChoice, int yearChoice) {
    // monthChoice must be 0 to 12, as it indexes the table directly. February with year choice 1
    // (1992) gives 29 days and with choice 2 (1993) 28. The plain four-year rule is enough for
    // 1992 to 2089, since 2000 is a leap year.
    int days = kDaysInMonth[monthChoice];
    // Choices 1, 5, 9, ... are 1992, 1996, 2000, ...; any year may be a leap year.
    if (monthChoice == kFebruary && (yearChoice == 0 || yearChoice % 4 == 1)) ++days;
    return days;
}

void MonthRow(char* text, int index) {
    std::snprintf(text, kRowTextSize, "%10s", MonthNames[index]);
    ShowChoice(kLists[FocusMonth], index, text);
}

void DayRow(char* text, int index) {
    // Both forms are eight characters wide, so on row 17 a new choice fully covers the one before
    // it; the year rows do the same with ten.
    if (index == 0) {
        std::snprintf(text, kRowTextSize, "multiday");
    } else {
        std::snprintf(text, kRowTextSize, "   %2d   ", index);
    }
    ShowChoice(kLists[FocusDay], index, text);
}

void YearRow(char* text, int index) {
    if (index == 0) {
        std::snprintf(text, kRowTextSize, " multiyear");
    } else {
        std::snprintf(text, kRowTextSize, "   %4d   ", 1991 + index);
    }
    ShowChoice(kLists[FocusYear], index, text);
}

int MakeFileHitTest() {
    int row = toolkit::state.mouseState.row;
    int column = toolkit::state.mouseState.column;
    if (row >= kFirstRow && row <= kLastRow) {
        int target = -1;
        // The ranges reach one column past the rows to take in the scroll bar: 20 to 31 are the
        // Month rows and 32 is its bar. A click between the boxes matches none of them and does
        // nothing.
        if (column >= 20 && column <= 32) target = FocusMonth;
        if (column >= 36 && column <= 46) target = FocusDay;
        if (column >= 50 && column <= 62) target = FocusYear;
        if (target >= 0) {
            appointments::state.makeFileFocus = target;
            toolkit::state.mouseState.clickKind = 1;  // the list takes the same click
        }
        return 0;
    }
    if (row == kButtonRow) {
        switch (ButtonFocusAt(kButtons, column)) {
        case FocusOk:
            // From a list or from OK itself a click on OK makes the file at once; from Esc or F1
            // the first click just moves the focus to OK and a second one is needed.
            if (appointments::state.makeFileFocus <= FocusOk) {
                session::screen.actionCode = KeyEnter;
                return 1;
            }
            appointments::state.makeFileFocus = FocusOk;
            return 0;
        case FocusEsc: session::screen.actionCode = result::kCancel; return 1;
        case FocusHelp: ShowHelp(); break;
        default: break;
        }
    }
    return 0;
}

int MakeFileDialog() {
    bool drawWhole = true;
    bool redraw = true;
    for (;;) {
        if (drawWhole) DrawFrame();
        drawWhole = false;
        // Make leaves the confirmation's topic here, so the dialog's own is set again on every
        // pass.
        session::help.currentHelpTopic = TopicOf(Topic::MakeFile);
        BoundDayList();
        if (redraw) DrawPassive();
        redraw = true;
        Step step = NextStep();
        if (step == Step::HitTest) step = FromHitTest();
        switch (step) {
        case Step::Ignored: redraw = false; break;
        case Step::Stay:
        case Step::HitTest: break;
        case Step::Next:
            appointments::state.makeFileFocus = (appointments::state.makeFileFocus + 1) % kFocusCount;
            break;
        case Step::Previous:
            // Adding kFocusCount keeps the value from going negative: back from Month is (0 + 6 -
            // 1) % 6 = 5, the F1 button.
            appointments::state.makeFileFocus = (appointments::state.makeFileFocus + kFocusCount - 1) % kFocusCount;
            break;
        case Step::Cancel: return 1;
        case Step::SwitchCommand: return 0;
        case Step::Make:
            switch (Make()) {
            case 0: return 0;
            case 2: drawWhole = true; break;
            default: break;
            }
            break;
        }
    }
}
