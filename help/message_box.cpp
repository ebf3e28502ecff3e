#include "help/message_box.h"

#include <cstring>

#include "platform/platform.h"
#include "platform/version.h"
#include "settings/settings_record.h"
#include "tui/events.h"
#include "tui/lists.h"
#include "tui/menus.h"
#include "tui/screen_writing.h"
#include "tui/toolkit_state.h"

namespace session {
HelpState help;
}  // namespace session

namespace {
// The header's first line: the name and the version, centred on the 47 columns of a help line.
constexpr char kHeaderName[] = "KELVARIN MANAGER v";
constexpr int kHeaderWidth = 47;
constexpr int kHeaderTitleLength = sizeof kHeaderName - 1 + sizeof kKelvarinVersion - 1;
static_assert(kHeaderTitleLength <= kHeaderWidth, "the version fits a help line");
struct HeaderLine {
    char text[kHeaderWidth + 1] = {};
};
constexpr HeaderLine CentredTitleLine() {
    HeaderLine line;
    for (int i = 0; i < kHeaderWidth; ++i) line.text[i] = ' ';
    int at = (kHeaderWidth - kHeaderTitleLength) / 2;
    for (int i = 0; kHeaderName[i] != '\0'; ++i) line.text[at++] = kHeaderName[i];
    for (int i = 0; kKelvarinVersion[i] != '\0'; ++i) line.text[at++] = kKelvarinVersion[i];
    return line;
}
constexpr HeaderLine kTitleLine = CentredTitleLine();
}  // namespace

const char* const StandardHelpHeader[] = {
    kTitleLine.text,
    " Reminders and start-up batch files. Esc - exit",
    "",
};

namespace {
// The message box --------------------------------------------------------------------------

constexpr int kBoxTop = 9;
constexpr int kLongestText = 72;
const char kProgramError[] = "Program error. Better to reboot.";
constexpr int kLabelFg = 8;  // dark grey: the Help button while there is no topic

// Rows 9-17 and the shadow row; the widest box covers all 80 columns.
StaticScreenSave<10, 80> messageSave;
TextState messageState;

// Rows and columns are patched before each use.
MenuItem boxButtons[3] = {
    {Choice, 0, 0, {'O', 'o', 0, 0}, " <    ^O^k    > "},
    {Choice, 0, 0, {'C', 'c', 0, 0}, " <  ^C^ancel  > "},
    {HelpButton, 0, 0, {'H', 'h', 0, 0}, " < ^F1^ - ^H^elp > "},
};

// The help window -----------------------------------------------------------------------------

constexpr int kHelpTop = 4, kHelpLeft = 15, kHelpBottom = 22, kHelpRight = 65;
constexpr int kTextLeft = 16, kTextRight = 64, kTextBottom = 21;
constexpr int kMaxHeaderLines = 12;
const char kExitText[] = " < Esc - exit > ";
constexpr int kExitColumn = 38;
constexpr int kExitLast = 53;
constexpr int kDownIndicator = 18;  // columns of the scroll indicators on the bottom frame
constexpr int kUpIndicator = 23;
const char kFrameLine[] = "\xCD\xCD\xCD";
const char kDownMark[] = " \x19 ";
const char kUpMark[] = " \x18 ";
constexpr uint32_t kFirstRepeatTicks = 10;
constexpr uint8_t kLeftPress = 0x02;  // mouse condition bits
constexpr uint8_t kRightPress = 0x08;

// Rows 4-22 and the shadow row, columns 15-65 and the shadow column.
StaticScreenSave<20, 52> helpSave;
TextState helpState;

// The lines the help window's list draws from (providers take no context).
const char* const* shownHeader = nullptr;
HelpTopic shownTopic = nullptr;

void CopyLine(char* destination, const char* line) {
    std::strncpy(destination, line, kMarkupMax);
    destination[kMarkupMax] = '\0';
}
void HeaderRow(char* destination, int index) { CopyLine(destination, shownHeader[index]); }
void BodyRow(char* destination, int index) { CopyLine(destination, shownTopic[1 + index]); }

int CountLines(const char* const* lines) {
    int count = 0;
    while (lines[count][0] != '\0') ++count;
    return count;
}

enum HelpAction { NoAction, Exit, FirstPage, LineUp, PageUp, LastPage, LineDown, PageDown, Jump };

struct KeyAction {
    uint16_t key;
    HelpAction action;
};
// BIOS key codes: scan code high, character low.
constexpr KeyAction kHelpKeys[] = {
    {0x011B, Exit},      {0x0100, Exit},      {0x1C0D, Exit},      {0x1C0A, Exit},      {0x1C00, Exit},
    {0xE00D, Exit},      {0xA600, Exit},      {0x4700, FirstPage}, {0x47E0, FirstPage}, {0x7700, FirstPage},
    {0x77E0, FirstPage}, {0x9700, FirstPage}, {0x4800, LineUp},    {0x48E0, LineUp},    {0x8D00, LineUp},
    {0x8DE0, LineUp},    {0x9800, LineUp},    {0x4900, PageUp},    {0x49E0, PageUp},    {0x8400, PageUp},
    {0x84E0, PageUp},    {0x9900, PageUp},    {0x4F00, LastPage},  {0x4FE0, LastPage},  {0x7500, LastPage},
    {0x75E0, LastPage},  {0x9F00, LastPage},  {0x5000, LineDown},  {0x50E0, LineDown},  {0x9100, LineDown},
    {0x91E0, LineDown},  {0xA000, LineDown},  {0x5100, PageDown},  {0x51E0, PageDown},  {0x7600, PageDown},
    {0x76E0, PageDown},  {0xA100, PageDown},
};

HelpAction KeyToAction(uint16_t key) {
    for (const KeyAction& entry : kHelpKeys)
        if (entry.key == key) return entry.action;
    return NoAction;
}

struct HelpView {
    int firstRow;  // F, the first text row
    int visible;   // V, the text rows
    int lastTop;   // M
    int top;       // t
    int jumpTo;    // the top line a click on the track asks for
};

// A left press (or its repeat) at the press position.
HelpAction PressAction(HelpView& view) {
    int row = toolkit::state.mouseState.row, column = toolkit::state.mouseState.column;
    if (row == kHelpBottom && column >= kExitColumn && column <= kExitLast) return Exit;
    // The scroll controls answer only while there is a pointer to aim with.
    if (toolkit::state.pointerState == 0) return NoAction;
    if (row == kHelpBottom && column >= kDownIndicator && column <= kDownIndicator + 2) return LineDown;
    if (row == kHelpBottom && column >= kUpIndicator && column <= kUpIndicator + 2) return LineUp;
    if (column != kHelpRight) return NoAction;
    int F = view.firstRow;
    if (row == F - 1) return PageUp;
    if (row == kHelpBottom) return PageDown;
    if (row == F) return LineUp;
    if (row == kTextBottom) return LineDown;
    if (row > F && row < kTextBottom) {
        unsigned k = row - F - 1, span = view.visible - 3;
        unsigned product = k * view.lastTop;
        view.jumpTo = static_cast<int>(product / span + (2 * (product % span) >= span ? 1 : 0));
        return Jump;
    }
    return NoAction;
}

void Perform(HelpView& view, HelpAction action) {
    int page = view.visible - 2;
    switch (action) {
    case FirstPage: view.top = 0; break;
    case LineUp:
        if (view.top > 0) --view.top;
        break;
    case PageUp: view.top = view.top >= page ? view.top - page : 0; break;
    case LastPage: view.top = view.lastTop; break;
    case LineDown:
        if (view.top < view.lastTop) ++view.top;
        break;
    case PageDown: view.top = view.top + page < view.lastTop ? view.top + page : view.lastTop; break;
    case Jump: view.top = view.jumpTo; break;
    default: break;
    }
}

void DrawHelpBody(const HelpView& view, int bodyLines) {
    const HelpColours& c = session::colours.helpWindow;
    if (view.top < view.lastTop)
        WriteText(kHelpBottom, kDownIndicator, c.mouseFg, c.mouseBg, kDownMark);
    else
        WriteText(kHelpBottom, kDownIndicator, c.windowFg, c.windowBg, kFrameLine);
    if (view.top > 0)
        WriteText(kHelpBottom, kUpIndicator, c.mouseFg, c.mouseBg, kUpMark);
    else
        WriteText(kHelpBottom, kUpIndicator, c.windowFg, c.windowBg, kFrameLine);
    WriteText(view.firstRow - 1, kHelpRight, c.mouseFg, c.mouseBg, "\x1E");
    WriteText(kHelpBottom, kHelpRight, c.mouseFg, c.mouseBg, "\x1F");
    DrawList(Rect{view.firstRow, kTextLeft, kTextBottom, kTextRight}, view.top, view.top, bodyLines, BodyRow,
             ListColours{c.windowFg, c.windowBg, c.windowFg, c.windowBg, c.highlightFg, c.mouseFg, c.mouseBg},
             ScrollByPosition | ScrollBar | PageArrows);
}

// Waits for the next key, click or repeat of a held left button and turns it into an action.
// Keys come from the BIOS keyboard and clicks from the mouse record: this also runs while the
// critical-error dialog holds the machine, where the console may not be used.
HelpAction NextHelpAction(HelpView& view, int& repeat) {
    MouseStateRecord& m = toolkit::state.mouseState;
    for (;;) {
        if (Keys().KeyWaiting()) {
            uint16_t key = Keys().ReadKey();
            // The standard keyboard service reports the grey keys with a 00h character.
            if (!Keys().EnhancedKeyboard() && (key & 0xFF) == 0xE0 && (key >> 8) != 0) key &= 0xFF00;
            m.eventMask = 0;
            m.clickKind = 0;
            repeat = 0;
            return KeyToAction(key);
        }
        if (int step = TakeWheelStep()) {
            // Over the window a step scrolls it as a click on its arrow would; elsewhere (and
            // without a pointer to aim with) it does nothing.
            bool over = m.wheelRow >= kHelpTop && m.wheelRow <= kHelpBottom && m.wheelColumn >= kHelpLeft &&
                        m.wheelColumn <= kHelpRight;
            if (over && toolkit::state.pointerState != 0) return step < 0 ? LineUp : LineDown;
            continue;
        }
        if (m.clickKind != 0) {
            m.clickKind = 0;
            // Which button went down is taken from the press itself: the release may already
            // have followed it when the press is seen here.
            if (m.buttons == kRightPress) return Exit;
            if (m.buttons != kLeftPress) continue;
            repeat = 1;
            return PressAction(view);
        }
        uint32_t deadline = platform::kNoDeadline;
        if (repeat != 0 && m.eventMask == kLeftPress) {
            uint32_t now = ReadTicks();
            // Once repeating, the press time is not advanced: a repeat on every pass, and a
            // pass here is a tick.
            static uint32_t lastRepeat = 0;
            if (repeat == 1 && now > m.pressTime + kFirstRepeatTicks) {
                repeat = 2;
                lastRepeat = now;
                return PressAction(view);
            }
            if (repeat == 2 && now != lastRepeat) {
                lastRepeat = now;
                return PressAction(view);
            }
            deadline = repeat == 1 ? m.pressTime + kFirstRepeatTicks + 1 : now + 1;
        } else {
            repeat = 0;
        }
        Ticks().WaitForInput(deadline);
    }
}
}  // namespace

ScreenSave* MessageSaveArea() { return messageSave.Buffer(); }

int MessageBox(const char* text, int withCancel) {
    SaveTextState(messageState);
    const MessageColours& c = session::colours.messageBox;
    int length = static_cast<int>(std::strlen(text));
    int half = (length + 1) / 2;
    if (length > kLongestText) {
        text = kProgramError;
        half = 16;
    }
    int w = half > 16 ? half : 16;
    bool help = session::help.currentHelpTopic != nullptr;
    int T = kBoxTop;
    OpenWindow(Rect{T, 37 - w, help ? T + 8 : T + 6, 44 + w}, c.windowFg, c.windowBg, help ? 1 : 0,
               messageSave.Buffer(), WindowFlags::SaveUnder | WindowFlags::Shadow | WindowFlags::Explode);
    WriteText(T + 2, 41 - half, c.textFg, c.windowBg, text);
    FlushEvents();

    MenuItem& ok = boxButtons[0];
    MenuItem& cancel = boxButtons[1];
    MenuItem& helpButton = boxButtons[2];
    ok.row = cancel.row = static_cast<uint8_t>(T + 4);
    ok.column = withCancel ? 27 : 34;
    cancel.column = 41;
    helpButton.row = static_cast<uint8_t>(T + 7);
    helpButton.column = static_cast<uint8_t>(w + 28);
    // The items are Ok, then Cancel when asked for, then Help while a topic is current.
    MenuItem items[3];
    int count = 0;
    items[count++] = ok;
    if (withCancel) items[count++] = cancel;
    if (help) items[count++] = helpButton;
    int chosen = RunButtonMenu(items, count,
                               MenuColours{c.passiveFg, c.passiveBg, kLabelFg, c.activeFg, c.activeBg, c.hotKeyFg}, 0);

    RestoreArea(messageSave.Buffer(), 0);
    RestoreTextState(messageState);
    return chosen == 0 ? 13 : 27;
}

int ShowNotice(const char* text) { return MessageBox(text, 0); }
int AskOkCancel(const char* text) { return MessageBox(text, 1); }

void ShowHelp() {
    if (!session::help.currentHelpTopic) return;
    HelpWindow();
}

void InstallHelpKey() {
    InstallHelpHook({[] { return session::help.currentHelpTopic != nullptr; }, ShowHelp});
}

void ResetHelpState() {
    session::help = {};
    InstallHelpKey();
}

void HelpWindow() {
    // Taking the topic keeps F1 from reopening help inside help.
    HelpTopic topic = session::help.currentHelpTopic;
    session::help.currentHelpTopic = nullptr;
    if (!topic) return;
    SaveTextState(helpState);
    const HelpColours& c = session::colours.helpWindow;
    shownHeader = session::help.helpHeaderLines;
    shownTopic = topic;
    int headerLines = session::help.helpHeaderLines ? CountLines(session::help.helpHeaderLines) : 0;
    if (headerLines > kMaxHeaderLines) headerLines = kMaxHeaderLines;
    // The divider lies just below the header lines.
    int divider = headerLines > 0 ? kHelpBottom - (5 + headerLines) - 1 : 0;
    OpenWindow(Rect{kHelpTop, kHelpLeft, kHelpBottom, kHelpRight}, c.windowFg, c.windowBg, divider, helpSave.Buffer(),
               WindowFlags::SaveUnder | WindowFlags::Shadow | WindowFlags::Explode | WindowFlags::DoubleFrame);
    HelpView view{};
    if (headerLines > 0) {
        DrawList(Rect{5, kTextLeft, 4 + headerLines, kTextRight}, 0, 0, headerLines, HeaderRow,
                 ListColours{c.windowFg, c.windowBg, c.windowFg, c.windowBg, c.highlightFg, c.mouseFg, c.mouseBg},
                 ScrollByPosition);
        view.firstRow = 6 + headerLines;
        view.visible = 16 - headerLines;
    } else {
        view.firstRow = 5;
        view.visible = 17;
    }
    const char* title = topic[0];
    WriteText(kHelpTop, kTextLeft + (49 - static_cast<int>(std::strlen(title))) / 2, c.windowFg, c.windowBg, title);
    WriteText(kHelpBottom, kExitColumn, c.exitFg, c.exitBg, kExitText);

    int bodyLines = CountLines(topic + 1);
    view.lastTop = bodyLines > view.visible ? bodyLines - view.visible : 0;
    view.top = 0;
    // A button held from before must not repeat here, and the click that opened the help
    // must not act in it: clicks here count by the button pressed, so the right click that
    // opened the window, still pending, would otherwise close it at once.
    toolkit::state.mouseState.eventMask = 0;
    toolkit::state.mouseState.clickKind = 0;
    int repeat = 0;
    for (;;) {
        DrawHelpBody(view, bodyLines);
        HelpAction action = NextHelpAction(view, repeat);
        if (action == Exit) break;
        Perform(view, action);
    }
    RestoreArea(helpSave.Buffer(), 0);
    RestoreTextState(helpState);
    session::help.currentHelpTopic = topic;
}
