#include "frame/screen_frame.h"

#include <string>

#include "help/message_box.h"
#include "platform/platform.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tui/events.h"
#include "tui/screen_writing.h"
#include "tui/toolkit_state.h"

namespace session {
ScreenState screen;
}  // namespace session

// Columns of row 1 without the carets: Search 1-8, Appointments 9-22, Make 23-28, Viewer 29-36,
// Editor 37-44, Colors 45-52, Quit 63-68, Help 69-80; 53-62 hold no command.
const MenuItem MainMenuItems[kMainMenuItemCount] = {
    {Choice, 1, 1, {'S', 's', 0, 0}, " ^S^earch "},  {Choice, 1, 9, {'A', 'a', 0, 0}, " ^A^ppointments "},
    {Choice, 1, 23, {'M', 'm', 0, 0}, " ^M^ake "},   {Choice, 1, 29, {'V', 'v', 0, 0}, " ^V^iewer "},
    {Choice, 1, 37, {'E', 'e', 0, 0}, " ^E^ditor "}, {Choice, 1, 45, {'C', 'c', 0, 0}, " ^C^olors "},
    {Choice, 1, 63, {'Q', 'q', 0, 0}, " ^Q^uit "},   {Choice, 1, 69, {'H', 'h', 0, 0}, "  ^F1^ - ^H^elp "},
};

namespace {

constexpr const char* kTitle = "KELVARIN MANAGER";
constexpr char kLightShade = '\xB0';
constexpr uint8_t kTextMode = 3;
constexpr int kNoCommand = -1;
constexpr int kScreenCount = static_cast<int>(ScreenId::CommonOnly) + 1;
ScreenHitTest screenHitTests[kScreenCount] = {};

int CommandAtColumn(int column) {
    if (column >= kMenuGapFirstColumn && column <= kMenuGapLastColumn) return kNoCommand;
    for (int i = kMainMenuItemCount - 1; i >= 0; --i) {
        if (column >= MainMenuItems[i].column) return i;
    }
    return kNoCommand;
}

void DrawShadeRow(int row, int foreground, int background) {
    std::string shade(80, kLightShade);
    WriteText(row, 1, foreground, background, shade.c_str());
}

}  // namespace

void DrawMainScreen() {
    const ColourScheme& c = session::settings.colours;
    if ((GetVideoMode() & 0xFF) != kTextMode) Screen().SetVideoMode(kTextMode);
    // Writing into column 80 of row 25 must never scroll the screen.
    Text().SetWrap(false);
    SetBlinking(0);

    WriteText(1, kMenuGapFirstColumn, c.menuPassiveBg, c.menuPassiveBg, "          ");
    for (int i = 0; i < kMainMenuItemCount; ++i) {
        int colour = i == session::screen.mainMenuItem ? c.menuHotKeyFg : c.menuPassiveFg;
        WriteMarkup(1, MainMenuItems[i].column, colour, c.menuPassiveBg, colour, MainMenuItems[i].text);
    }
    for (int row = 3; row <= 23; ++row) DrawShadeRow(row, c.mainFieldFg, c.mainFieldBg);
    DrawShadeRow(kStatusRow, c.helpStringBg, c.helpStringBg);
    WriteCentred(2, c.titleFg, c.titleBg, kTitle);
    std::string date = FormatDateLine();
    WriteLine(24, 81 - static_cast<int>(date.size()), c.helpStringFg, c.helpStringBg, date.c_str());
    ShowPointer();
}

void ResetFrameState() {
    session::screen = {};
    for (ScreenHitTest& hitTest : screenHitTests) hitTest = nullptr;
}

void InstallScreenHitTest(ScreenId screen, ScreenHitTest hitTest) {
    screenHitTests[static_cast<int>(screen)] = hitTest;
}

void ShowStatus(const char* text) {
    WriteLine(kStatusRow, 2, session::settings.colours.helpStringFg, session::settings.colours.helpStringBg, text);
}

int MouseHitTest(ScreenId screen) {
    int row = toolkit::state.mouseState.row;
    int column = toolkit::state.mouseState.column;
    if (row == 1) {
        session::screen.actionCode = result::kMenuBar;
        int command = CommandAtColumn(column);
        if (command == CommandHelp) {
            ShowHelp();
            return 0;
        }
        if (command == kNoCommand || command == session::screen.mainMenuItem) return 0;
        session::screen.mainMenuItem = command;
        return 1;
    }
    if (row == kStatusRow && column >= kStatusEscColumn) {
        session::screen.actionCode = result::kCancel;
        return 1;
    }
    ScreenHitTest own = screenHitTests[static_cast<int>(screen)];
    return own != nullptr ? own() : 0;
}
