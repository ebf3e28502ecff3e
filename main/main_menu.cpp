#include "main/main_menu.h"

#include <string>

#include "appointments/make_file.h"
#include "appointments/message_windows.h"
#include "appointments/scan.h"
#include "dialogs/colour_screen.h"
#include "dialogs/editor_viewer_dialog.h"
#include "dialogs/help_topics.h"
#include "platform/platform.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tui/events.h"
#include "tui/menus.h"
#include "tui/screen_writing.h"
#include "tui/windows.h"

int MainMenuItem = CommandSearch;
int MainScreenState = 1;
int ActionCode = 0;

namespace {

// Columns of row 1 without the carets: Search 1-8, Appointments 9-22, Make 23-28, Viewer 29-36,
// Editor 37-44, Colors 45-52, Quit 63-68, Help 69-80; 53-62 hold no command.
const MenuItem kMainMenuItems[kMainMenuItemCount] = {
    {Choice, 1, 1, {'S', 's', 0, 0}, " ^S^earch "},
    {Choice, 1, 9, {'A', 'a', 0, 0}, " ^A^ppointments "},
    {Choice, 1, 23, {'M', 'm', 0, 0}, " ^M^ake "},
    {Choice, 1, 29, {'V', 'v', 0, 0}, " ^V^iewer "},
    {Choice, 1, 37, {'E', 'e', 0, 0}, " ^E^ditor "},
    {Choice, 1, 45, {'C', 'c', 0, 0}, " ^C^olors "},
    {Choice, 1, 63, {'Q', 'q', 0, 0}, " ^Q^uit "},
    {Choice, 1, 69, {'H', 'h', 0, 0}, "  ^F1^ - ^H^elp "},
};
constexpr int kGapFirstColumn = 53, kGapLastColumn = 62;
constexpr int kNoCommand = -1;

constexpr const char* kTitle = "KELVARIN MANAGER";
// Code page 437: 1Bh 1Ah are the left and right arrows, 18h 19h up and down.
constexpr const char* kMainMenuStatus = "\x1B\x1A - move,  Hot-key, Enter - choose, F1 - help, Esc - quit";
constexpr const char* kHelpStatus = "\x18\x19 - scroll,  Enter, Esc - cancel help";
constexpr char kLightShade = '\xB0';

constexpr int kStatusEscColumn = 63;   // where the dialogs show their Esc hint on row 25
constexpr uint8_t kTextMode = 3;

const ColourScheme& Colours() { return Settings.colours; }

int CommandAtColumn(int column) {
    if (column >= kGapFirstColumn && column <= kGapLastColumn) return kNoCommand;
    for (int i = kMainMenuItemCount - 1; i >= 0; --i) {
        if (column >= kMainMenuItems[i].column) return i;
    }
    return kNoCommand;
}

void DrawShadeRow(int row, int foreground, int background) {
    std::string shade(80, kLightShade);
    WriteText(row, 1, foreground, background, shade.c_str());
}

enum class Step { Run, Menu, End };

// Search and Appointments: scan, then the windows or the notice of an empty result.
Step RunScanCommand(ScanMode mode) {
    switch (ScanAppointments(mode)) {
    case 0:
        ShowTopicNotice(mode == ScanMode::Search ? Topic::NoAppointmentsToday : Topic::NoAppointmentMessages);
        MainMenuItem = CommandQuit;
        return Step::Menu;
    case 1:
        ShowTopicNotice(Topic::NotEnoughMemory);
        MainMenuItem = CommandQuit;
        return Step::Menu;
    default:
        return ShowMessageWindows(mode) == 0 ? Step::Run : Step::Menu;
    }
}

Step RunCommand() {
    int result = 1;
    switch (MainMenuItem) {
    case CommandSearch: return RunScanCommand(ScanMode::Search);
    case CommandAppointments: return RunScanCommand(ScanMode::Appointments);
    case CommandMake: result = MakeFileDialog(); break;
    case CommandViewer: result = EditorViewerDialog(0); break;
    case CommandEditor: result = EditorViewerDialog(1); break;
    case CommandColors: result = ColourScreen(); break;
    case CommandQuit: MainScreenState = -1; break;
    case CommandHelp:
        ShowStatus(kHelpStatus);
        ShowHelp();
        break;
    default: break;
    }
    return result == 0 ? Step::Run : Step::Menu;
}

Step RunBar() {
    if (MainScreenState == -1) return Step::End;
    DrawMainScreen();
    CurrentHelpTopic = TopicOf(Topic::MainMenu);
    ShowStatus(kMainMenuStatus);
    const ColourScheme& c = Colours();
    int result;
    do {
        result = RunMenu(kMainMenuItems, kMainMenuItemCount, c.menuOptionsFg, c.menuPassiveBg, 0, c.menuHotKeyFg,
                         c.menuOptionsBg, c.menuHotKeyFg, 1, 1, 25, 80, MainMenuItem);
    } while (result == ResultNextField);
    // Esc leaves the current command as it was: it is never a command itself.
    if (result >= 0 && result < kMainMenuItemCount) MainMenuItem = result;
    DrawMainScreen();
    MainScreenState = 0;
    if (result < 0 || result == CommandQuit) return Step::End;
    return Step::Run;
}

}  // namespace

void DrawMainScreen() {
    const ColourScheme& c = Colours();
    if ((GetVideoMode() & 0xFF) != kTextMode) Screen().SetVideoMode(kTextMode);
    // Writing into column 80 of row 25 must never scroll the screen.
    Text().SetWrap(false);
    SetBlinking(0);

    WriteText(1, kGapFirstColumn, c.menuPassiveBg, c.menuPassiveBg, "          ");
    for (int i = 0; i < kMainMenuItemCount; ++i) {
        int colour = i == MainMenuItem ? c.menuHotKeyFg : c.menuPassiveFg;
        WriteMarkup(1, kMainMenuItems[i].column, colour, c.menuPassiveBg, colour, kMainMenuItems[i].text);
    }
    for (int row = 3; row <= 23; ++row) DrawShadeRow(row, c.mainFieldFg, c.mainFieldBg);
    DrawShadeRow(25, c.helpStringBg, c.helpStringBg);
    WriteCentred(2, c.titleFg, c.titleBg, kTitle);
    std::string date = FormatDateLine();
    WriteLine(24, 81 - static_cast<int>(date.size()), c.helpStringFg, c.helpStringBg, date.c_str());
    ShowPointer();
}

void ShowStatus(const char* text) { WriteLine(25, 2, Colours().helpStringFg, Colours().helpStringBg, text); }

int MouseHitTest(ScreenId screen) {
    int row = MouseState.row;
    int column = MouseState.column;
    if (row == 1) {
        ActionCode = ResultMenuBar;
        int command = CommandAtColumn(column);
        if (command == CommandHelp) {
            ShowHelp();
            return 0;
        }
        if (command == kNoCommand || command == MainMenuItem) return 0;
        MainMenuItem = command;
        return 1;
    }
    if (row == 25 && column >= kStatusEscColumn) {
        ActionCode = ResultCancel;
        return 1;
    }
    switch (screen) {
    case ScreenId::SearchMessages: return MessageWindowsHitTest(ScanMode::Search);
    case ScreenId::AppointmentMessages: return MessageWindowsHitTest(ScanMode::Appointments);
    case ScreenId::MakeFile: return MakeFileHitTest();
    case ScreenId::EditorViewer: return EditorViewerHitTest();
    case ScreenId::Colours: return ColourScreenHitTest();
    default: return 0;
    }
}

void RunMainMenu(int autoSearch) {
    if (autoSearch == 1) {
        // Once a day: the date is taken before the scan, so a day with nothing found is not
        // searched again.
        if (Settings.lastSearchDate == Today.stamp) return;
        Settings.lastSearchDate = Today.stamp;
        if (ScanAppointments(ScanMode::Search) == 0) return;
    }
    Step step = Step::Run;
    while (step != Step::End) {
        if (step == Step::Run) {
            if (MainScreenState != 0) DrawMainScreen();
            MainScreenState = 1;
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
