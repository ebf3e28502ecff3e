#pragma once
// The frame every screen shares: the menu bar's commands and their hit regions, the status
// row, the action code and the mouse hit-test that every dialog asks about clicks outside its
// own controls, and the console state start-up saved.
#include <cstdint>

#include "platform/critical_error.h"
#include "tui/menus.h"

// The screens whose own regions MouseHitTest knows. The numbers only index the installed
// hit-tests: nothing stores or compares them.
enum class ScreenId {
    SearchMessages,       // message windows in Search mode
    AppointmentMessages,  // message windows in Appointments mode
    MakeFile,
    EditorViewer,
    Colours,
    CommonOnly,  // any other screen: the menu bar and the status-row Esc only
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

namespace result {
// A click on another main-menu command inside a dialog: the dialog closes and returns 0.
constexpr int kMenuBar = -4;
}  // namespace result

// The bar's items, in the order of MainCommand.
extern const MenuItem MainMenuItems[kMainMenuItemCount];

// Row 1 columns 53..62 hold no command.
constexpr int kMenuGapFirstColumn = 53, kMenuGapLastColumn = 62;

// The status row, and where the dialogs show their Esc hint on it.
constexpr int kStatusRow = 25;
constexpr int kStatusEscColumn = 63;

// The menu bar, the title, the shaded field, the date line and the status row.
void DrawMainScreen();

// Clears row 25 and writes the text from column 2 in the help-string colours.
void ShowStatus(const char* text);

// A screen's own mouse regions: 1 with an action code in session::screen.actionCode, 0 when the click meant
// nothing there. The screen's layer installs it; MouseHitTest asks it after the common regions.
using ScreenHitTest = int (*)();
void InstallScreenHitTest(ScreenId screen, ScreenHitTest hitTest);

// For a click that a dialog's control did not take (position in toolkit::state.mouseState): 1 when it gave an
// action code (in session::screen.actionCode), 0 when not.
int MouseHitTest(ScreenId screen);

// Whether the main menu draws the main screen before its next command. The numbers are the
// design's own: 1, 0, -1.
enum class MainScreenState : int {
    Redraw = 1,  // draw the main screen before the next command
    Drawn = 0,   // it is drawn (or a command left its own notice over it)
    Quit = -1,   // leave the menu
};

// What start-up saves for Shutdown to put back; the message program puts the cursor and the
// mouse back around an external program with it too.
struct StartupSnapshot {
    int textColour = 7;
    uint16_t cursorShape = 0x0607;
    platform::CriticalErrorHandler previousHandler = nullptr;
    int mousePresent = 0;  // buttons the driver reset reported; 0 = no mouse
};

// The run's screen state, shared by the main menu and the dialogs it starts.
namespace session {
struct ScreenState {
    // The current command (0..7): highlighted in the bar and run next.
    int mainMenuItem = CommandSearch;
    MainScreenState mainScreenState = MainScreenState::Redraw;
    // The dialogs' last action or event code; MouseHitTest puts its result here.
    int actionCode = 0;
    StartupSnapshot snapshot{};
};
extern ScreenState screen;
}  // namespace session

// The frame's values at their start values; no screen hit-tests installed.
void ResetFrameState();
