/*
 * Runs the main screen as a small state machine: a command runs, its outcome says whether another
 * follows at once or the bar is shown, and the bar picks a command or ends the loop. The steps
 * share session::screen, where mainMenuItem holds the command to run and mainScreenState tells
 * whether the screen needs drawing or the user is leaving. A once-a-day search can come before the
 * loop and end the call early.
 */
#include "main/main_menu.h"

#include <string>

#include "appointments/make_file.h"
#include "appointments/message_windows.h"
#include "appointments/scan.h"
#include "dialogs/colour_screen.h"
#include "dialogs/editor_viewer_dialog.h"
#include "help/help_topics.h"
#include "platform/platform.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tui/events.h"
#include "tui/menus.h"
#include "tui/screen_writing.h"
#include "tui/windows.h"

namespace {

// Code page 437: 1Bh 1Ah are the left and right arrows, 18h 19h up and down.
constexpr const char* kMainMenuStatus = "\x1B\x1A - move,  Hot-key, Enter - choose, F1 - help, Esc - quit";
constexpr const char* kHelpStatus = "\x18\x19 - scroll,  Enter, Esc - cancel help";

const ColourScheme& Colours() { return session::settings.colours; }

// Run executes mainMenuItem without showing the bar, Menu shows the bar, and End leaves the loop
// in RunMainMenu.
enum class Step { Run, Menu, End };

// Search and Appointments: scan, then the windows or the notice of an empty result.
Step RunScanCommand(ScanMode mode) {
    switch (ScanAppointments(mode)) {
    case 0:
        ShowTopicNotice(mode == ScanMode::Search ? Topic::NoAppointmentsToday : Topic::NoAppointmentMessages);
        session::screen.mainMenuItem = CommandQuit;
        return Step::Menu;
    case 1:
        ShowTopicNotice(Topic::NotEnoughMemory);
        session::screen.mainMenuItem = CommandQuit;
        return Step::Menu;
    default: return ShowMessageWindows(mode) == 0 ? Step::Run : Step::Menu;
    }
}

Step RunCommand() {
    // Stays 1 for commands that return no result, so Help, Quit and unknown items lead to the bar.
    // Only a dialog's 0 gives Step::Run, which executes whatever mainMenuItem holds by then.
    int result = 1;
    switch (session::screen.mainMenuItem) {
    case CommandSearch: return RunScanCommand(ScanMode::Search);
    case CommandAppointments: return RunScanCommand(ScanMode::Appointments);
    case CommandMake: result = MakeFileDialog(); break;
    case CommandViewer: result = EditorViewerDialog(0); break;
    case CommandEditor: result = EditorViewerDialog(1); break;
    case CommandColors: result = ColourScreen(); break;
    // Only marks the state; the Menu step that follows makes RunBar return End before it draws
    // anything.
    case CommandQuit: session::screen.mainScreenState = MainScreenState::Quit; break;
    case CommandHelp:
        ShowStatus(kHelpStatus);
        ShowHelp();
        break;
    default: break;
    }
    return result == 0 ? Step::Run : Step::Menu;
}

Step RunBar() {
    if (session::screen.mainScreenState == MainScreenState::Quit) return Step::End;
    DrawMainScreen();
    session::help.currentHelpTopic = TopicOf(Topic::MainMenu);
    ShowStatus(kMainMenuStatus);
    const ColourScheme& c = Colours();
    int result;
    do {
        result =
            RunMenu(MainMenuItems, kMainMenuItemCount,
                    MenuColours{c.menuOptionsFg, c.menuPassiveBg, 0, c.menuHotKeyFg, c.menuOptionsBg, c.menuHotKeyFg},
                    Rect{1, 1, 25, 80}, session::screen.mainMenuItem);
    } while (result == result::kNextField || result == result::kPreviousField);
    // Esc leaves the current command as it was: it is never a command itself.
    if (result >= 0 && result < kMainMenuItemCount) session::screen.mainMenuItem = result;
    // Drawn is set together with this drawing, so the Run step does not draw the same screen again
    // before the command.
    DrawMainScreen();
    session::screen.mainScreenState = MainScreenState::Drawn;
    if (result < 0 || result == CommandQuit) return Step::End;
    return Step::Run;
}

}  // namespace

void InstallScreenHitTests() {
    // Both message screens share one hit test, so each lambda fixes the scan mode for its screen.
    InstallScreenHitTest(ScreenId::SearchMessages, [] { return MessageWindowsHitTest(ScanMode::Search); });
    InstallScreenHitTest(ScreenId::AppointmentMessages, [] { return MessageWindowsHitTest(ScanMode::Appointments); });
    InstallScreenHitTest(ScreenId::MakeFile, MakeFileHitTest);
    InstallScreenHitTest(ScreenId::EditorViewer, EditorViewerHitTest);
    InstallScreenHitTest(ScreenId::Colours, ColourScreenHitTest);
}

void RunMainMenu(int autoSearch) {
    if (autoSearch == 1) {
        // Once a day: the date is taken before the scan, so a day with nothing found is not
        // searched again.
        if (session::settings.lastSearchDate == session::dates.today.stamp) return;
        session::settings.lastSearchDate = session::dates.today.stamp;
        // Only an empty scan returns here; a memory shortage (1) enters the loop like a find, and
        // its first step runs mainMenuItem as it stands.
        if (ScanAppointments(ScanMode::Search) == 0) return;
    }
    Step step = Step::Run;
    while (step != Step::End) {
        if (step == Step::Run) {
            if (session::screen.mainScreenState != MainScreenState::Drawn) DrawMainScreen();
            // Set before the command, which may draw over the main screen, so the next Run step
            // draws it anew. Setting it afterwards would overwrite the Quit that RunCommand can
            // store.
            session::screen.mainScreenState = MainScreenState::Redraw;
            FlushEvents();
            step = RunCommand();
        } else {
            step = RunBar();
        }
    }
    ClearArea(1, 1, 25, 80, 0);
    SetBlinking(1);
    Text().SetWrap(true);
}
