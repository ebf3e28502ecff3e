/*
 * Runs a full-screen editor that steps the bytes of session::settings.colours and shows each step
 * on a drawn sample of the program's screens. A loop draws what State.redraw asks for, reads one
 * action from either the colour grid or the button row, and applies it to State or to the scheme.
 * Tables tie each grid item to a byte offset, so an entry's index is enough to find its colour.
 * Mouse clicks take a detour through MouseHitTest and come back through
 * session::screen.actionCode, with State shared between the loop and the hit-test. Changes go
 * straight into the live settings; leaving with OK or changing page also saves them.
 */
#include "dialogs/colour_screen.h"

#include <cstddef>

#include "frame/screen_frame.h"
#include "help/help_topics.h"
#include "help/message_box.h"
#include "help/settings_notices.h"
#include "settings/settings.h"
#include "settings/settings_record.h"
#include "tui/buttons.h"
#include "tui/events.h"
#include "tui/menus.h"
#include "tui/screen_writing.h"
#include "tui/toolkit_state.h"
#include "tui/windows.h"

namespace {

// The screen's own colours stay fixed, so that it is readable whatever the scheme holds.
constexpr int kFrameFg = 11;    // light cyan
constexpr int kFrameBg = 1;     // blue
constexpr int kEntryFg = 7;     // light grey
constexpr int kCurrentFg = 14;  // yellow
constexpr int kCurrentBg = 4;   // red

// The values are the Tab order, which ColourScreen walks by adding or subtracting one modulo
// kFocusCount. The grid must stay 0 and the first button 1, because the loop tests for focus >= 2
// to tell a move between buttons from one that enters or leaves the grid.
enum Focus { FocusGrid = 0, FocusNextWindow = 1, FocusOk = 2, FocusUndo = 3, FocusHelp = 4 };
constexpr int kFocusCount = 5;

// Bits, so one action can ask for several parts at once.
enum Redraw { RedrawButtons = 1, RedrawSample = 2, RedrawLabels = 4 };

// What the hit-test reports in session::screen.actionCode besides OK (result::kCancel).
constexpr int kActionNextWindow = 1;
constexpr int kActionUndo = 2;

// Each grid text is 7 characters wide, so the foreground column covers 61 to 67 and the background
// column 68 to 74. That is where the right edge 74 in GridAction and in the hit-test comes from.
constexpr int kFgColumn = 61;
constexpr int kBgColumn = 68;
constexpr int kLabelColumn = 43;
constexpr int kFirstLabelRow = 5;
constexpr int kLabelCount = 15;
constexpr int kButtonRow = 21;
constexpr int kStatusOkColumn = 67;  // its Esc hint is " < Esc - ok > ", shorter than the others'

constexpr char kStatus[] = "\x18\x19\x1B\x1A - move, Tab - next field, Enter - change color, F1 - help";
constexpr char kFgd[] = " <Fgd> ";
constexpr char kBgd[] = " <Bgd> ";
// 32 blanks from column 43 reach column 74, which wipes the label and both colour entries of a
// row.
constexpr char kBlank32[] = "                                ";
// 27 blanks reach column 69. That is enough for row 12, where the main page has a foreground entry
// ending at column 67 and no background entry.
constexpr char kBlank27[] = "                           ";

// One editable colour: its grid item and the ColourScheme byte it steps.
struct ColourEntry {
    MenuItem item;
    // SchemeByte adds this to the address of the live scheme, so the field it names has to be a
    // single byte.
    std::size_t offset;
};

// Fg and Bg take one key each, and the case of the letter tells them apart: on the main page 'm'
// steps the field's foreground and 'M' its background.
constexpr MenuItem Fg(int row, uint16_t key) {
    return {Choice, static_cast<uint8_t>(row), kFgColumn, {key, 0, 0, 0}, kFgd};
}
// For rows with no background entry, where either case may step the foreground: 'K' is 75, and 75
// + 32 = 107 is 'k'.
constexpr MenuItem FgBoth(int row, uint16_t upper) {
    return {Choice, static_cast<uint8_t>(row), kFgColumn, {upper, static_cast<uint16_t>(upper + 32), 0, 0}, kFgd};
}
constexpr MenuItem Bg(int row, uint16_t key) {
    return {Choice, static_cast<uint8_t>(row), kBgColumn, {key, 0, 0, 0}, kBgd};
}

#define AT(field) offsetof(ColourScheme, field)

// The position in the table is the number RunMenu answers and State.current remembers. This page
// has 22 entries, which is exactly the size of the items array in GridAction, so adding one here
// means enlarging that array. Rows must match those of kMainLabels, whose first label is on row 5.
const ColourEntry kMainEntries[] = {
    {Fg(6, 'm'), AT(mainFieldFg)},       {Bg(6, 'M'), AT(mainFieldBg)},
    {Fg(7, 't'), AT(titleFg)},           {Bg(7, 'T'), AT(titleBg)},
    {Fg(9, 'h'), AT(helpStringFg)},      {Bg(9, 'H'), AT(helpStringBg)},
    {Fg(10, 'n'), AT(menuPassiveFg)},    {Bg(10, 'N'), AT(menuPassiveBg)},
    {Fg(11, 'o'), AT(menuOptionsFg)},    {Bg(11, 'O'), AT(menuOptionsBg)},
    {FgBoth(12, 'K'), AT(menuHotKeyFg)}, {Fg(14, 'w'), AT(windowFg)},
    {Bg(14, 'W'), AT(windowBg)},         {Fg(15, 'd'), AT(windowTitleFg)},
    {Bg(15, 'D'), AT(windowTitleBg)},    {Fg(16, 's'), AT(optionPassiveFg)},
    {Bg(16, 'S'), AT(optionPassiveBg)},  {Fg(17, 'a'), AT(optionActiveFg)},
    {Bg(17, 'A'), AT(optionActiveBg)},   {Fg(18, 'p'), AT(mousePassiveFg)},
    {Bg(18, 'P'), AT(mousePassiveBg)},   {FgBoth(19, 'C'), AT(mouseActiveFg)},
};

// Letters need to be unique only within a page, since GridAction offers one page at a time: 'm' is
// the main field there and the mouse pointers here.
const ColourEntry kHelpEntries[] = {
    {Fg(7, 'f'), AT(helpWindowFg)},       {Bg(7, 'F'), AT(helpWindowBg)},      {FgBoth(8, 'H'), AT(helpHighlightFg)},
    {Fg(9, 'm'), AT(helpMouseFg)},        {Bg(9, 'M'), AT(helpMouseBg)},       {Fg(10, 'e'), AT(helpExitFg)},
    {Bg(10, 'E'), AT(helpExitBg)},        {Fg(14, 'w'), AT(messageWindowFg)},  {Bg(14, 'W'), AT(messageWindowBg)},
    {FgBoth(15, 'T'), AT(messageTextFg)}, {Fg(16, 'p'), AT(messagePassiveFg)}, {Bg(16, 'P'), AT(messagePassiveBg)},
    {Fg(17, 'a'), AT(messageActiveFg)},   {Bg(17, 'A'), AT(messageActiveBg)},  {FgBoth(18, 'O'), AT(messageHotKeyFg)},
};

#undef AT

// Labels of rows 5..19; a label of blanks clears what the other page left on its row.
const char* const kMainLabels[kLabelCount] = {
    "   \xC4\xC4\xC4\xC4\xC4\xC4\xC4 Main Field \xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    "^M^ain field        ",
    "program ^T^itle     ",
    kBlank32,
    "^H^elp string       ",
    "mai^N^ menu passive ",
    "main menu ^O^ptions ",
    "main menu hot-^K^ey ",
    "   \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Window \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    "^W^indow field      ",
    "win^D^ow title      ",
    "menu option (pa^S^s)",
    "menu option (^A^ctv)",
    "mouse (^P^as.window)",
    "mouse (a^C^t.window)",
};

// The long trailing blanks on some labels matter: on rows 15 and 18 they erase the background
// entry of the main page, which has no counterpart here.
const char* const kHelpLabels[kLabelCount] = {
    "   \xC4\xC4\xC4\xC4\xC4\xC4\xC4 Help Field \xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    kBlank32,
    "help window ^F^ield ",
    "^H^ighlighted text                ",
    "^M^ouse pointers",
    "^E^xit string       ",
    kBlank32,
    kBlank27,
    "   \xC4\xC4\xC4\xC4\xC4\xC4 Info Message \xC4\xC4\xC4\xC4\xC4\xC4",
    "^W^indow field",
    "message ^T^ext                    ",
    "^P^assive menu      ",
    "^A^ctive menu       ",
    "h^O^tkey                          ",
    kBlank32,
};

struct Page {
    const ColourEntry* entries;
    int count;
    const char* const* labels;
};
// Indexed by State.page, which the loop flips with ^= 1, so that step relies on there being
// exactly two pages.
const Page kPages[2] = {
    {kMainEntries, sizeof kMainEntries / sizeof kMainEntries[0], kMainLabels},
    {kHelpEntries, sizeof kHelpEntries / sizeof kHelpEntries[0], kHelpLabels},
};

// Drawing and click lookup share this table, so a changed text needs its columns changed too.
// Without the ^ marks " < Next window > " is 17 characters: from column 19 it ends at 35, and the
// next button starts at 36.
constexpr ButtonPlace kButtons[4] = {
    {FocusNextWindow, 19, " < ^N^ext window > ", 19, 35},
    {FocusOk, 36, " < ^Esc^ - ok > ", 36, 49},
    {FocusUndo, 50, " < ^U^ndo > ", 50, 59},
    {FocusHelp, 60, " < ^F1^ - help > ", 60, 75},
};
// Esc and F1 work from the grid too, so their hot letters always show; the others only while
// a button has the focus.
bool AlwaysHot(int focus) { return focus == FocusOk || focus == FocusHelp; }

// The screen's working state, shared with its mouse hit-test.
struct ColourScreenState {
    int page;
    // Index of the entry last chosen, handed back to RunMenu so that the selection stays on it
    // from one step to the next.
    int current;
    int focus;
    // Redraw bits for the next pass. Input handling may set them as well as the loop's switch.
    int redraw;
};
// At file level because ColourScreenHitTest takes no arguments; ColourScreen resets it on each
// entry.
ColourScreenState State;

uint8_t& SchemeByte(std::size_t offset) { return reinterpret_cast<uint8_t*>(&session::settings.colours)[offset]; }

// The step counts on as a signed byte: 16..127 wrap to 0 at once, 128..255 count up to 255 first.
void StepColour(uint8_t& colour) {
    // 7 gives 8, and 15 gives 16, which wraps to 0. A stored 200 is read as -56 and becomes -55,
    // stored as 201; 255 is -1 and becomes 0.
    int next = static_cast<int8_t>(colour) + 1;
    colour = static_cast<uint8_t>(next > 15 ? 0 : next);
}

// The sample is 34 columns wide, 7 to 40, inside the box that DrawOpening puts around it.
void DrawMenuSample() {
    const ColourScheme& c = session::settings.colours;
    WriteText(6, 7, c.menuHotKeyFg, c.menuPassiveBg, " Search ");
    WriteText(6, 15, c.menuPassiveFg, c.menuPassiveBg, "Appointments ");
    WriteText(6, 28, c.menuHotKeyFg, c.menuOptionsBg, " Make ");
    WriteMarkup(6, 34, c.menuOptionsFg, c.menuPassiveBg, c.menuHotKeyFg, " ^V^iewer");
    WriteText(7, 7, c.titleFg, c.titleBg, "    KELVARIN                      ");
    // Refilling these rows also wipes the sample windows of the other page, so this has to run
    // before they are drawn.
    for (int row = 8; row <= 16; ++row) {
        WriteText(row, 7, c.mainFieldFg, c.mainFieldBg,
                  "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
                  "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0");
    }
    WriteText(17, 7, c.helpStringFg, c.helpStringBg, "                    Tue May 5,1992");
    WriteText(18, 7, c.helpStringFg, c.helpStringBg, "Enter - view, Esc - exit          ");
}

void DrawWindowSample() {
    const ColourScheme& c = session::settings.colours;
    OpenWindow(Rect{9, 8, 15, 38}, c.windowFg, c.windowBg, 0, nullptr, WindowFlags::Shadow);
    OpenWindow(Rect{10, 10, 14, 22}, c.windowFg, c.windowBg, 0, nullptr, WindowFlags::None);
    OpenWindow(Rect{10, 23, 14, 36}, c.windowFg, c.windowBg, 0, nullptr, WindowFlags::None);
    WriteText(9, 20, c.windowTitleFg, c.windowTitleBg, " Title ");
    WriteText(10, 12, c.windowTitleFg, c.windowTitleBg, " active ");
    WriteText(10, 25, c.windowTitleFg, c.windowTitleBg, " passive ");
    WriteText(11, 11, c.optionPassiveFg, c.optionPassiveBg, " May 5, 92 ");
    // The single ^ switches to the hot colour for the last character, so the marker shows
    // mouseActiveFg on the option's background.
    WriteMarkup(12, 11, c.optionActiveFg, c.optionActiveBg, c.mouseActiveFg, " May 8, 92 ^\xB2");
    WriteText(13, 11, c.optionPassiveFg, c.optionPassiveBg, " May 9, 92 \xB1");
    // The scheme has no background of its own for the active mouse colour, so both windows' arrows
    // use mousePassiveBg and differ only in foreground.
    WriteText(11, 22, c.mouseActiveFg, c.mousePassiveBg, "\x18");
    WriteText(14, 22, c.mouseActiveFg, c.mousePassiveBg, "\x19");
    WriteText(11, 24, c.optionPassiveFg, c.optionPassiveBg, " April ?? R ");
    WriteText(12, 24, c.optionPassiveFg, c.optionPassiveBg, " ?????  7   \xB1");
    WriteText(13, 24, c.optionPassiveFg, c.optionPassiveBg, "            \xB1");
    WriteText(11, 36, c.mousePassiveFg, c.mousePassiveBg, "\x18");
    WriteText(14, 36, c.mousePassiveFg, c.mousePassiveBg, "\x19");
}

void DrawHelpSample() {
    const ColourScheme& c = session::settings.colours;
    OpenWindow(Rect{8, 9, 16, 37}, c.helpWindowFg, c.helpWindowBg, 0, nullptr, WindowFlags::Shadow);
    WriteText(8, 18, c.helpWindowFg, c.helpWindowBg, " Help title ");  // as the help window draws it
    WriteText(9, 10, c.helpWindowFg, c.helpWindowBg, "Help text");
    WriteText(10, 10, c.helpHighlightFg, c.helpWindowBg, "Highlighted text");
    WriteText(16, 11, c.helpMouseFg, c.helpMouseBg, "\x19\x18");
    WriteText(9, 37, c.helpMouseFg, c.helpMouseBg, "\x18");
    WriteText(15, 37, c.helpMouseFg, c.helpMouseBg, "\x19");
    WriteText(10, 37, c.helpMouseFg, c.helpWindowBg, "\xB1");
    for (int row = 11; row <= 14; ++row) WriteText(row, 37, c.helpWindowFg, c.helpWindowBg, "\xB1");
    WriteText(16, 24, c.helpExitFg, c.helpExitBg, "< Esc-exit >");
    // Opened after the help lines because it overlaps rows 11 to 15 of the help window; its right
    // edge at 34 leaves the scroll column at 37 visible.
    OpenWindow(Rect{11, 11, 15, 34}, c.messageWindowFg, c.messageWindowBg, 0, nullptr, WindowFlags::None);
    WriteText(12, 17, c.messageTextFg, c.messageWindowBg, "info message");
    WriteMarkup(13, 17, c.messageActiveFg, c.messageActiveBg, c.messageHotKeyFg, "<    ^O^k    >");
    WriteMarkup(14, 23, c.messagePassiveFg, c.messagePassiveBg, c.messageHotKeyFg, "<^F1^ - ^H^elp>");
}

void DrawSample() {
    DrawMenuSample();
    if (State.page == 0) {
        DrawWindowSample();
    } else {
        DrawHelpSample();
    }
}

void DrawLabels() {
    const Page& page = kPages[State.page];
    // The letters choose entries only while the grid has the focus, so only then are they
    // highlighted.
    int hot = State.focus == FocusGrid ? kCurrentFg : kFrameFg;
    for (int i = 0; i < kLabelCount; ++i) {
        WriteMarkup(kFirstLabelRow + i, kLabelColumn, kFrameFg, kFrameBg, hot, page.labels[i]);
    }
    // Labels come first in either case: their trailing blanks would erase entries already drawn.
    if (State.focus == FocusGrid) return;  // the menu draws the live grid
    for (int i = 0; i < page.count; ++i) {
        const MenuItem& item = page.entries[i].item;
        WriteText(item.row, item.column, kEntryFg, kFrameBg, item.text);
    }
}

void DrawButtons() {
    bool onButton = State.focus != FocusGrid;
    DrawButtonRow(kButtonRow, kButtons, [&](const ButtonPlace& button) {
        bool focused = State.focus == button.focus;
        bool hot = AlwaysHot(button.focus) || onButton;
        return ButtonLook{focused ? kCurrentFg : kEntryFg, focused ? kCurrentBg : kFrameBg,
                          hot ? kCurrentFg : kEntryFg};
    });
}

void DrawOpening() {
    ShowStatus(kStatus);
    OpenWindow(Rect{4, 5, 22, 75}, kFrameFg, kFrameBg, 1, nullptr, WindowFlags::Shadow | WindowFlags::Explode);
    WriteText(4, 37, kFrameFg, kFrameBg, " Colors ");
    OpenWindow(Rect{5, 6, 19, 41}, kFrameFg, kFrameBg, 0, nullptr, WindowFlags::None);
    WriteMarkup(kStatusRow, kStatusOkColumn, kEntryFg, kFrameBg, kCurrentFg, " < ^Esc^ - ok > ");
}

// What a pass asks for, besides an entry index (0 and up).
enum Action {
    // Starting at -100 keeps every action negative (ActMouse is -93), so none can collide with an
    // entry index.
    ActNone = -100,
    ActNextFocus,
    ActPreviousFocus,
    ActNextWindow,
    ActUndo,
    ActOk,
    ActMenuBar,
    ActMouse,
};

bool IsKey(EventCode event, uint8_t scan) { return IsExtended(event) && ScanOf(event) == scan; }

// Reads one event while a button has the focus. Up and Help change State themselves and answer
// ActNone, so their redraw bits must survive the loop's switch.
int ButtonAction() {
    EventCode event = ReadEvent(NoRepeat);
    if (EventKind(event) != 0) return ActMouse;
    if (event == KeyTab || IsKey(event, ScanRight)) return ActNextFocus;
    if (event == KeyShiftTab || IsKey(event, ScanLeft)) return ActPreviousFocus;
    if (IsKey(event, ScanUp)) {
        State.focus = FocusGrid;
        State.redraw = RedrawButtons | RedrawLabels;
        return ActNone;
    }
    if (event == KeyEsc) return ActOk;
    // These letters work only here. In the grid they belong to entries, such as 'n' and 'N' on the
    // main page.
    if (event == 'N' || event == 'n') return ActNextWindow;
    if (event == 'U' || event == 'u') return ActUndo;
    if (event != KeyEnter) return ActNone;
    switch (State.focus) {
    case FocusNextWindow: return ActNextWindow;
    case FocusOk: return ActOk;
    case FocusUndo: return ActUndo;
    default:
        ShowHelp();
        State.focus = FocusGrid;
        State.redraw = RedrawButtons | RedrawLabels;
        return ActNone;
    }
}

int GridAction() {
    const Page& page = kPages[State.page];
    MenuItem items[22];
    for (int i = 0; i < page.count; ++i) items[i] = page.entries[i].item;
    // The rectangle is the same area ColourScreenHitTest tests. A click beyond it comes back as
    // kOutside and is then looked up as a mouse action.
    int result = RunMenu(items, page.count, MenuColours{kEntryFg, kFrameBg, 0, kCurrentFg, kCurrentBg, kCurrentFg},
                         Rect{6, kFgColumn, 19, 74}, State.current);
    if (result >= 0) return result;
    if (result == result::kCancel) return ActOk;
    if (result == result::kNextField) return ActNextFocus;
    if (result == result::kPreviousField) return ActPreviousFocus;
    if (result == result::kOutside) return ActMouse;
    return ActNone;
}

// The hit-test may move the focus or show help and still answer 0, so ActNone here does not mean
// that nothing happened.
int MouseAction() {
    if (MouseHitTest(ScreenId::Colours) == 0) return ActNone;
    switch (session::screen.actionCode) {
    case result::kMenuBar: return ActMenuBar;
    case result::kCancel: return ActOk;
    case kActionNextWindow: return ActNextWindow;
    case kActionUndo: return ActUndo;
    default: return ActNone;
    }
}

}  // namespace

int ColourScreen() {
    State = ColourScreenState{0, 0, FocusGrid, RedrawButtons | RedrawSample | RedrawLabels};
    DrawOpening();
    for (;;) {
        if (State.redraw & RedrawSample) DrawSample();
        if (State.redraw & RedrawLabels) DrawLabels();
        if (State.redraw & RedrawButtons) DrawButtons();
        // Cleared before input is read, not after: ButtonAction and the hit-test set new bits
        // during the read, and clearing later would lose them.
        State.redraw = 0;
        session::help.currentHelpTopic = TopicOf(Topic::Colors);

        int action = State.focus == FocusGrid ? GridAction() : ButtonAction();
        // Must be resolved before the switch, whose default case takes any value left over as an
        // entry index.
        if (action == ActMouse) action = MouseAction();
        // Read after the input, since handling it may already have moved the focus back to the
        // grid.
        bool onButton = State.focus != FocusGrid;
        switch (action) {
        case ActNone: break;
        case ActNextFocus:
            State.focus = (State.focus + 1) % kFocusCount;
            // Landing on 0 or 1 means the grid was just entered or left, so the labels' hot
            // letters and the grid entries change their look as well.
            State.redraw = State.focus >= 2 ? RedrawButtons : RedrawButtons | RedrawLabels;
            break;
        case ActPreviousFocus:
            // Adding the count first keeps the dividend from going negative: from the grid, (0 + 5
            // - 1) % 5 = 4, the Help button.
            State.focus = (State.focus + kFocusCount - 1) % kFocusCount;
            State.redraw = State.focus == FocusGrid ? RedrawButtons | RedrawLabels : RedrawButtons;
            break;
        case ActNextWindow:
            State.page ^= 1;
            // Saving here also moves the point Undo returns to: steps made before a page change
            // are no longer undone by it.
            SaveSettingsShowingErrors();
            if (onButton) {
                State.focus = FocusGrid;
                State.redraw = RedrawButtons | RedrawSample | RedrawLabels;
            } else {
                State.redraw = RedrawSample | RedrawLabels;
            }
            break;
        case ActUndo:
            LoadSettingsShowingErrors();
            if (onButton) {
                State.focus = FocusGrid;
                State.redraw = RedrawButtons | RedrawSample | RedrawLabels;
            } else {
                // Labels and grid entries use the fixed colours, so reloading the scheme changes
                // only the sample.
                State.redraw = RedrawSample;
            }
            break;
        case ActOk:
            RefreshWorkingColours();
            SaveSettingsShowingErrors();
            return 1;
        // Skips the refresh and save of the OK path; steps made since the last save stay in the
        // live settings only.
        case ActMenuBar: return 0;
        default:
            // An entry of the grid was chosen: step its colour.
            State.current = action;
            // Writes into the live scheme, so the next sample draw already shows the new value.
            StepColour(SchemeByte(kPages[State.page].entries[action].offset));
            State.redraw = RedrawSample;
            break;
        }
    }
}

// Reached through MouseHitTest while MouseAction runs, so the focus and redraw bits set here are
// picked up on the loop's next pass.
int ColourScreenHitTest() {
    int row = toolkit::state.mouseState.row;
    int column = toolkit::state.mouseState.column;
    if (row >= 6 && row <= 19 && column >= kFgColumn && column <= 74) {
        State.focus = FocusGrid;
        State.redraw = RedrawButtons | RedrawLabels;
        // Answering 0 ends this pass without an action; on the next one the focus is on the grid
        // and RunMenu finds the click still waiting.
        toolkit::state.mouseState.clickKind = 1;  // the grid takes the same click
        return 0;
    }
    if (row != kButtonRow) return 0;
    switch (ButtonFocusAt(kButtons, column)) {
    case FocusNextWindow: session::screen.actionCode = kActionNextWindow; return 1;
    case FocusOk: session::screen.actionCode = result::kCancel; return 1;
    case FocusUndo: session::screen.actionCode = kActionUndo; return 1;
    // Help is shown right here and needs no action code, so the answer stays 0.
    case FocusHelp: ShowHelp(); break;
    default: break;
    }
    return 0;
}
