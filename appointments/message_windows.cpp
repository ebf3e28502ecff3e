/*
 * Shows the messages of the last scan as two lists, with a line for today's message in Search
 * mode, and runs the viewer or the editor on the one acted on. The loop draws the parts without
 * the focus, gives control to the focused list or waits for one event, and maps the result to a
 * step. A scan must have filled the catalogues in appointments::state before the windows open,
 * since the rows are read straight from them. Running a program releases the catalogues, so a
 * successful run is followed by a fresh scan and a full redraw.
 */
#include "appointments/message_windows.h"

#include <array>
#include <cstdio>

#include "appointments/message_program.h"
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

// The order matters: MoveFocus steps through it as a ring, Up starts from FocusEsc and walks back,
// and a value up to FocusRight means that the focus is on a message or a list, where Enter acts.
enum Focus { FocusToday = 0, FocusLeft = 1, FocusRight = 2, FocusEsc = 3, FocusHelp = 4 };
constexpr int kFocusCount = 5;

// What the window does next, after an event or a hit-test.
enum class Step { Stay, Act, Next, Previous, HitTest, Close, SwitchCommand };

// The parts of the window that differ between the two modes; 1-based rows and columns.
struct MessageLayout {
    const char* title;
    int titleColumn;
    int boxTop;  // top frame row of the two list boxes
    const char* leftTitle;
    // Together with kLastListRow this bounds both the rows drawn and the rows that
    // MessageWindowsHitTest gives to the lists, so the two stay in step.
    int firstRow;  // list rows
    const char* enterButton;
    const char* status;
    Topic topic;
    ScreenId screen;
};

// Indexed by LayoutOf, Search first. Search starts its list boxes on row 10 to leave rows 6 to 8
// for today's message, which gives 8 list rows (11 to 18); the other mode has no such box and gets
// 12 (7 to 18).
constexpr MessageLayout kLayouts[2] = {
    {" Messages Found ", 33, 10, " Belated Messages ", 11, "< ^Enter^ - view >",
     "Tab - next field, Enter - view message, F1 - help", Topic::TodaysMessagesMenu, ScreenId::SearchMessages},
    {" List of Appointments ", 30, 6, " Specific-Date Messages ", 7, "< ^Enter^ - edit >",
     "Tab - next field, Enter - edit message, F1 - help", Topic::ListOfAppointmentsMenu, ScreenId::AppointmentMessages},
};

constexpr int kOuterTop = 4, kOuterLeft = 5, kOuterBottom = 22, kOuterRight = 76;
constexpr int kDividerAboveBottom = 1;  // the divider on row 20
constexpr int kBoxBottom = 19;
constexpr int kLeftBoxLeft = 6, kLeftBoxRight = 40, kRightBoxLeft = 41, kRightBoxRight = 75;
constexpr int kLeftRowsLeft = 7, kLeftRowsRight = 39, kRightRowsLeft = 42, kRightRowsRight = 74;
constexpr int kLastListRow = 18;
constexpr int kTodayBoxTop = 6, kTodayBoxBottom = 8, kTodayRow = 7, kTodayColumn = 8;
constexpr int kButtonRow = 21;
constexpr int kCountRow = 19;

constexpr const char* kTodayTitle = " Message for Today! ";
constexpr const char* kRightTitle = " Multi-Date Messages ";
constexpr const char* kNoMessageText = "No message found.";
constexpr const char* kEscButton = " < ^Esc^ - cancel > ";
// The Enter button has no focus of its own: it acts for the list or the message that has it.
constexpr int kEnterButton = kFocusCount;

const MessageLayout& LayoutOf(ScanMode mode) { return kLayouts[mode == ScanMode::Search ? 0 : 1]; }

// The Enter button's text is the mode's own.
std::array<ButtonPlace, 3> ButtonsOf(ScanMode mode) {
    // kEnterButton is 5, outside the focus ring of 0 to 4, so this entry can be clicked but cannot
    // take the focus. The carets in the texts take no column: without them the Enter text is 16
    // wide and fills columns 7 to 22.
    return {{
        {kEnterButton, 7, LayoutOf(mode).enterButton, 7, 22},
        {FocusEsc, 43, kEscButton, 43, 60},
        {FocusHelp, 61, " < ^F1^ - help > ", 61, 75},
    }};
}

const ColourScheme& Colours() { return session::settings.colours; }

// Numbers from 20 up share entry 13, which keeps the index into the table at 19 or below.
const char* MonthText(int month) { return month < 20 ? MonthNames[month] : MonthNames[13]; }

// The record with its size and attributes, which the scan leaves to be read here.
const AppointmentEntry& EntryAt(const ListRecord& list, int index) {
    // index must lie within 0 to lastIndex, and an empty list has no record to read. The record is
    // completed in place and the reference points into the catalogue's block, so it holds until
    // ReleaseCatalogues runs.
    AppointmentEntry& entry = static_cast<AppointmentEntry*>(list.data)[index];
    CompleteRecord(entry);
    return entry;
}

// Tells whether the focus may rest on an element. MoveFocus and the mouse hit-test both ask here,
// so neither the keys nor a click can put the focus on an empty list.
bool Available(int focus, ScanMode mode) {
    switch (focus) {
    case FocusToday: return mode == ScanMode::Search && appointments::state.todaysMessage.Exists();
    case FocusLeft: return appointments::state.specificDateCatalogue.lastIndex != kCatalogueEmpty;
    case FocusRight: return appointments::state.multiDateCatalogue.lastIndex != kCatalogueEmpty;
    default: return true;
    }
}

// Steps around the ring 0..4 until an available element; the buttons always are.
void MoveFocus(int direction, ScanMode mode) {
    do {
        // The step is taken before the test, so the focus leaves an element that is itself
        // available. Adding kFocusCount keeps the sum from going negative: back from 0 is (0 - 1 +
        // 5) % 5 = 4. With an empty right list, going back from Esc (3) passes 2 and stops at 1 if
        // the left list has rows.
        appointments::state.messagesFocus = (appointments::state.messagesFocus + direction + kFocusCount) % kFocusCount;
    } while (!Available(appointments::state.messagesFocus, mode));
}

// lastIndex is the last valid index, so a value of 1 means two files. The empty marker has to be
// tested first, because it is not an index and adding 1 to it would give no count.
int Count(const ListRecord& list) { return list.lastIndex == kCatalogueEmpty ? 0 : list.lastIndex + 1; }

// The inner boxes come after the outer window, whose fill would wipe them. List rows, counts and
// buttons are left to DrawMessageWindows, which the loop calls on every pass.
void DrawFrame(ScanMode mode) {
    const MessageLayout& layout = LayoutOf(mode);
    const ColourScheme& c = Colours();
    ShowStatus(layout.status);
    OpenWindow(Rect{kOuterTop, kOuterLeft, kOuterBottom, kOuterRight}, c.windowFg, c.windowBg, kDividerAboveBottom,
               nullptr, WindowFlags::Shadow | WindowFlags::Explode);
    WriteText(kOuterTop, layout.titleColumn, c.windowTitleFg, c.windowTitleBg, layout.title);
    if (mode == ScanMode::Search) {
        OpenWindow(Rect{kTodayBoxTop, kLeftBoxLeft, kTodayBoxBottom, kRightBoxRight}, c.windowFg, c.windowBg, 0,
                   nullptr, WindowFlags::None);
        WriteText(kTodayBoxTop, kTodayColumn, c.windowTitleFg, c.windowTitleBg, kTodayTitle);
    }
    OpenWindow(Rect{layout.boxTop, kLeftBoxLeft, kBoxBottom, kLeftBoxRight}, c.windowFg, c.windowBg, 0, nullptr,
               WindowFlags::None);
    WriteText(layout.boxTop, kLeftBoxLeft + 2, c.windowTitleFg, c.windowTitleBg, layout.leftTitle);
    OpenWindow(Rect{layout.boxTop, kRightBoxLeft, kBoxBottom, kRightBoxRight}, c.windowFg, c.windowBg, 0, nullptr,
               WindowFlags::None);
    WriteText(layout.boxTop, kRightBoxLeft + 2, c.windowTitleFg, c.windowTitleBg, kRightTitle);
    WriteMarkup(kStatusRow, kStatusEscColumn, c.optionPassiveFg, c.optionPassiveBg, c.optionActiveFg, kEscButton);
}

void DrawTodaysLine() {
    const ColourScheme& c = Colours();
    if (!appointments::state.todaysMessage.Exists()) {
        WriteText(kTodayRow, kTodayColumn, c.optionPassiveFg, c.optionPassiveBg, kNoMessageText);
        return;
    }
    // DOS packed date: bits 0-4 day, 5-8 month, 9-15 year - 1980.
    int day = appointments::state.todaysMessage.date & 0x1F;
    // Take 6767, which is 15 March 1993: the low five bits give 15, 6767 >> 5 is 211 with 3 in its
    // low four bits, and 6767 >> 9 is 13, so the year is 1993.
    int month = (appointments::state.todaysMessage.date >> 5) & 0x0F;
    int year = (appointments::state.todaysMessage.date >> 9) + 1980;
    char line[kRowTextSize];
    // The fixed widths make 66 characters, columns 8 to 73, which stay inside the box's borders.
    // Bit 0x02 is the DOS hidden attribute and 0x01 read-only; three blanks in place of HID keep
    // the last word in its column.
    std::snprintf(line, sizeof line, " Message length: %-10lu   Created: %9s %2d, %4d %s %s ",
                  static_cast<unsigned long>(appointments::state.todaysMessage.size), MonthText(month), day, year,
                  (appointments::state.todaysMessage.attributes & 0x02) ? "HID" : "   ",
                  (appointments::state.todaysMessage.attributes & 0x01) ? "R/O" : "R/W");
    bool focused = appointments::state.messagesFocus == FocusToday;
    WriteText(kTodayRow, kTodayColumn, focused ? c.optionActiveFg : c.optionPassiveFg,
              focused ? c.optionActiveBg : c.optionPassiveBg, line);
}

void DrawPassiveList(const ListRecord& list, RowProvider provider, int top, int left, int right) {
    const ColourScheme& c = Colours();
    // The selected row gets the same passive colours as the others, so a list without the focus
    // shows no highlight bar.
    DrawList(Rect{top, left, kLastListRow, right}, list.selected, list.top, Count(list), provider,
             ListColours{c.optionPassiveFg, c.optionPassiveBg, c.optionPassiveFg, c.optionPassiveBg, c.optionPassiveFg,
                         c.mousePassiveFg, c.mousePassiveBg},
             ScrollBar);
}

// Right-aligns the text on the boxes' bottom border so that it ends just before endColumn. For
// five files it is 17 characters long, and with endColumn 39 it fills columns 22 to 38.
void DrawCount(const ListRecord& list, int endColumn) {
    char text[32];
    std::snprintf(text, sizeof text, " %d file(s) found ", Count(list));
    int length = 0;
    while (text[length] != '\0') ++length;
    WriteText(kCountRow, endColumn - length, Colours().windowFg, Colours().windowBg, text);
}

void DrawButtons(ScanMode mode) {
    const ColourScheme& c = Colours();
    // The Enter button has no active look of its own. Its key name is lit while today's line or a
    // list has the focus and dimmed while Esc or F1 has it, when the hit-test ignores a click on
    // it.
    bool enterActs = appointments::state.messagesFocus <= FocusRight;
    DrawButtonRow(kButtonRow, ButtonsOf(mode), [&](const ButtonPlace& button) {
        if (button.focus == kEnterButton)
            return ButtonLook{c.optionPassiveFg, c.optionPassiveBg, enterActs ? c.optionActiveFg : c.optionPassiveFg};
        bool active = appointments::state.messagesFocus == button.focus;
        return ButtonLook{active ? c.optionActiveFg : c.optionPassiveFg, active ? c.optionActiveBg : c.optionPassiveBg,
                          c.optionActiveFg};
    });
}

Step FromList(int result) {
    // A row was chosen. Act reads the list's own selected index, so the value itself is not passed
    // on.
    if (result >= 0) return Step::Act;
    switch (result) {
    case result::kCancel: return Step::Close;
    case result::kNextField:
    case result::kRight: return Step::Next;
    case result::kPreviousField:
    case result::kLeft: return Step::Previous;
    case result::kOutside: return Step::HitTest;
    default: return Step::Stay;
    }
}

// Reached with the focus on today's line or on a button, as NextStep sends the two lists to
// RunList. Enter that is not on Esc or F1 therefore means today's message.
Step FromEvent(EventCode event) {
    if (EventKind(event) != 0) return Step::HitTest;
    if (event == KeyTab) return Step::Next;
    if (event == KeyShiftTab) return Step::Previous;
    if (event == KeyEsc) return Step::Close;
    if (event == KeyEnter) {
        if (appointments::state.messagesFocus == FocusEsc) return Step::Close;
        if (appointments::state.messagesFocus == FocusHelp) {
            ShowHelp();
            // Next from F1 wraps round to the first available element, so the focus does not stay
            // on the button after help.
            return Step::Next;
        }
        return Step::Act;
    }
    if (IsExtended(event)) {
        switch (ScanOf(event)) {
        case ScanRight: return Step::Next;
        case ScanLeft: return Step::Previous;
        case ScanUp:
            // Up lands on the last available of the right list, the left list and today's line.
            appointments::state.messagesFocus = FocusEsc;
            // The caller's MoveFocus then tries 2, 1 and 0 in turn. With none of them available it
            // goes on round the ring to F1.
            return Step::Previous;
        default: break;
        }
    }
    return Step::Stay;
}

Step NextStep(ScanMode mode) {
    const ColourScheme& c = Colours();
    const MessageLayout& layout = LayoutOf(mode);
    if (appointments::state.messagesFocus == FocusLeft || appointments::state.messagesFocus == FocusRight) {
        bool left = appointments::state.messagesFocus == FocusLeft;
        ListRecord& list = left ? appointments::state.specificDateList : appointments::state.multiDateList;
        // DoubleClickChooses lets a double click act as Enter does. OutsideClickExits ends the run
        // on a click elsewhere, which then goes to the hit-test.
        int result = RunList(list, left ? SpecificDateRow : MultiDateRow,
                             ListColours{c.optionPassiveFg, c.optionPassiveBg, c.optionActiveFg, c.optionActiveBg, 0,
                                         c.mouseActiveFg, c.mousePassiveBg},
                             Rect{layout.firstRow, left ? kLeftRowsLeft : kRightRowsLeft, kLastListRow,
                                  left ? kLeftRowsRight : kRightRowsRight},
                             DoubleClickChooses | OutsideClickExits | ScrollBar);
        return FromList(result);
    }
    return FromEvent(ReadEvent(NoRepeat));
}

Step FromHitTest(ScanMode mode) {
    // A 0 may still mean that the focus moved or that help was shown; with Stay the loop draws
    // again in either case.
    if (MouseHitTest(LayoutOf(mode).screen) == 0) return Step::Stay;
    switch (session::screen.actionCode) {
    case KeyEnter: return Step::Act;
    case result::kCancel: return Step::Close;
    case result::kMenuBar: return Step::SwitchCommand;
    default: return Step::Stay;
    }
}

// For the exits that still hold scan results. Besides freeing the blocks it gives today's record
// the size that stands for no message, so the old one is not taken for a current result.
void CloseWindows() {
    ReleaseCatalogues();
    appointments::state.todaysMessage.size = kNoTodaysMessage;
}

// 1 the window goes on over a fresh scan, 0 return 0 at once (MainScreenState already set),
// -1 close.
int Act(ScanMode mode) {
    // The focus is at most FocusRight here: Enter on Esc or F1 is handled earlier, and the
    // hit-test refuses the Enter button while one of them has the focus. With a larger value the
    // else branch would take the right list.
    int result;
    if (appointments::state.messagesFocus == FocusToday) {
        result = RunMessageProgram(appointments::state.todaysMessage.name, appointments::state.todaysMessage.attributes,
                                   ProgramKind::Viewer);
    } else {
        ListRecord& list = appointments::state.messagesFocus == FocusLeft ? appointments::state.specificDateList
                                                                          : appointments::state.multiDateList;
        // The file the record was made from: its name composed from the dates may be another
        // file's (00-05-93.APT composes to $$-05-93.APT).
        const AppointmentEntry& entry = EntryAt(list, list.selected);
        // entry lies in a block that RunMessageProgram frees. That function copies the name before
        // freeing and gets the attributes by value, but entry must not be read after the call.
        result = RunMessageProgram(entry.name, entry.attributes,
                                   mode == ScanMode::Search ? ProgramKind::Viewer : ProgramKind::Editor);
    }
    // Zero is also the result when a file could not be deleted, a read-only message just viewed
    // among them. The catalogues are already released by then, so the loop can return without
    // CloseWindows.
    if (result == 0) return 0;
    // The scan has to come before the next draw: the row providers read the catalogues, which were
    // freed for the run, and the program or the follow-up question may have changed or removed
    // messages.
    switch (ScanAppointments(mode)) {
    case 0:
        // Nothing left: the main menu scans again and shows its notice over this window.
        session::screen.mainScreenState = MainScreenState::Drawn;
        return 0;
    case 1:
        // The lists would show only part of the directory: say so, as the main menu does,
        // and close.
        ShowTopicNotice(Topic::NotEnoughMemory);
        return -1;
    default: return 1;
    }
}

}  // namespace

void SpecificDateRow(char* text, int index) {
    const AppointmentEntry& entry = EntryAt(appointments::state.specificDateList, index);
    // Years are stored from 1990, so 3 prints as 1993. The widths add up to 31 characters, the
    // same as in MultiDateRow, which keeps the columns of both lists alike.
    std::snprintf(text, kRowTextSize, "%9s %2d, %4d %9lu %c%c", MonthText(entry.month), entry.day, 1990 + entry.year,
                  static_cast<unsigned long>(entry.size), (entry.attributes & 0x02) ? 'H' : ' ',
                  (entry.attributes & 0x01) ? 'R' : ' ');
}

// A zero month, day or year means that the message is not tied to one, and question marks of the
// same width take its place.
void MultiDateRow(char* text, int index) {
    const AppointmentEntry& entry = EntryAt(appointments::state.multiDateList, index);
    char day[3] = "??";
    if (entry.day != 0) {
        // The blank before a single digit matches the %2d of SpecificDateRow; the digits are set
        // by hand because the same two places may hold question marks.
        day[0] = entry.day < 10 ? ' ' : static_cast<char>('0' + entry.day / 10);
        day[1] = static_cast<char>('0' + entry.day % 10);
    }
    // Stored years 1 to 9 are 1991 to 1999, and 10 is 2000. So 3 gives 3 + 90 = 93 after 19, while
    // 12 gives 12 - 10 = 2 and prints as 2002.
    const char* century = entry.year == 0 ? "??" : entry.year < 10 ? "19" : "20";
    char year[3] = "??";
    if (entry.year != 0) {
        int digits = entry.year < 10 ? entry.year + 90 : entry.year - 10;
        // The % 10 keeps this a single digit when digits reaches 100, at a stored year of 110.
        year[0] = static_cast<char>('0' + digits / 10 % 10);
        year[1] = static_cast<char>('0' + digits % 10);
    }
    std::snprintf(text, kRowTextSize, "%9s %c%c, %s%c%c %9lu %c%c",
                  entry.month == 0 ? "    ?????" : MonthText(entry.month), day[0], day[1], century, year[0], year[1],
                  static_cast<unsigned long>(entry.size), (entry.attributes & 0x02) ? 'H' : ' ',
                  (entry.attributes & 0x01) ? 'R' : ' ');
}

void DrawMessageWindows(ScanMode mode) {
    const MessageLayout& layout = LayoutOf(mode);
    if (mode == ScanMode::Search) DrawTodaysLine();
    // The focused list is skipped because NextStep runs it with the active colours right after
    // this; drawing it here as well would first show it as passive.
    if (appointments::state.messagesFocus != FocusLeft) {
        DrawPassiveList(appointments::state.specificDateList, SpecificDateRow, layout.firstRow, kLeftRowsLeft,
                        kLeftRowsRight);
    }
    if (appointments::state.messagesFocus != FocusRight) {
        DrawPassiveList(appointments::state.multiDateList, MultiDateRow, layout.firstRow, kRightRowsLeft,
                        kRightRowsRight);
    }
    DrawCount(appointments::state.specificDateList, kLeftBoxRight - 1);
    DrawCount(appointments::state.multiDateList, kRightBoxRight - 1);
    DrawButtons(mode);
}

int MessageWindowsHitTest(ScanMode mode) {
    int row = toolkit::state.mouseState.row;
    int column = toolkit::state.mouseState.column;
    if (mode == ScanMode::Search && row == kTodayRow && column >= 7 && column <= 74) {
        // The first click on today's line gives it the focus and a further one acts on it. With no
        // message there the focus stays where it was.
        if (appointments::state.messagesFocus == FocusToday) {
            session::screen.actionCode = KeyEnter;
            return 1;
        }
        if (appointments::state.todaysMessage.Exists()) appointments::state.messagesFocus = FocusToday;
        return 0;
    }
    if (row >= LayoutOf(mode).firstRow && row <= kLastListRow) {
        int target = -1;
        // The ranges take in the scroll bar columns 40 and 75 and leave out the border at 41, so
        // at most one of the two tests can match.
        if (column >= kLeftRowsLeft && column <= kLeftBoxRight && Available(FocusLeft, mode)) target = FocusLeft;
        if (column >= kRightRowsLeft && column <= kRightBoxRight && Available(FocusRight, mode)) target = FocusRight;
        if (target >= 0) {
            appointments::state.messagesFocus = target;
            toolkit::state.mouseState.clickKind = 1;  // the list takes the same click
        }
        return 0;
    }
    if (row == kButtonRow) {
        switch (ButtonFocusAt(ButtonsOf(mode), column)) {
        case kEnterButton:
            if (appointments::state.messagesFocus > FocusRight) return 0;
            session::screen.actionCode = KeyEnter;
            return 1;
        case FocusEsc: session::screen.actionCode = result::kCancel; return 1;
        case FocusHelp: ShowHelp(); break;
        default: break;
        }
    }
    return 0;
}

int ShowMessageWindows(ScanMode mode) {
    bool drawWhole = true;
    for (;;) {
        if (drawWhole) DrawFrame(mode);
        drawWhole = false;
        // Set on every pass: the questions after a program run change it.
        session::help.currentHelpTopic = TopicOf(LayoutOf(mode).topic);
        DrawMessageWindows(mode);
        Step step = NextStep(mode);
        if (step == Step::HitTest) step = FromHitTest(mode);
        switch (step) {
        case Step::Stay:
        case Step::HitTest: break;
        case Step::Next: MoveFocus(+1, mode); break;
        case Step::Previous: MoveFocus(-1, mode); break;
        case Step::Close: CloseWindows(); return 1;
        case Step::SwitchCommand: CloseWindows(); return 0;
        case Step::Act:
            switch (Act(mode)) {
            case 0: return 0;
            case -1: CloseWindows(); return 1;
            // The program run cleared the screen and ended by drawing the main screen, so the
            // frame has to be drawn again and not just its contents.
            default: drawWhole = true; break;
            }
            break;
        }
    }
}
