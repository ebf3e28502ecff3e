#pragma once
// The main screen (menu bar, title, field, date line, status row), the main-menu loop, and the
// mouse hit-test that every dialog shares for clicks outside its own controls.

// The screens whose own regions MouseHitTest knows.
enum class ScreenId {
    SearchMessages = 0,        // message windows in Search mode
    AppointmentMessages = 1,   // message windows in Appointments mode
    MakeFile = 2,
    EditorViewer = 3,
    Colours = 5,
    CommonOnly = 6,            // any other screen: the menu bar and the status-row Esc only
};

// Main-menu commands, in the order of the bar.
enum MainCommand : int {
    CommandSearch = 0,
    CommandAppointments = 1,
    CommandMake = 2,
    CommandViewer = 3,
    CommandEditor = 4,
    CommandColors = 5,
    CommandQuit = 6,
    CommandHelp = 7,
};
constexpr int kMainMenuItemCount = 8;

// A click on another main-menu command inside a dialog: the dialog closes and returns 0.
constexpr int ResultMenuBar = -4;

// The current command (0..7): highlighted in the bar and run next.
extern int MainMenuItem;
// 1: draw the main screen before the next command; 0: it is drawn; -1: quit.
extern int MainScreenState;
// The dialogs' last action or event code; MouseHitTest puts its result here.
extern int ActionCode;

// autoSearch 1: the once-a-day search of a batch-mode run, which shows something only when a
// message is due today.
void RunMainMenu(int autoSearch);

void DrawMainScreen();

// Clears row 25 and writes the text from column 2 in the help-string colours.
void ShowStatus(const char* text);

// For a click that a dialog's control did not take (position in MouseState): 1 when it gave an
// action code (in ActionCode), 0 when not.
int MouseHitTest(ScreenId screen);
