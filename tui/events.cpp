#include "tui/events.h"

#include "platform/platform.h"
#include "tui/toolkit_state.h"

namespace {
constexpr uint8_t kPressBits = 0x2A;  // left, right or middle pressed
constexpr uint8_t kLeftPressBit = 0x02;
constexpr uint8_t kRightPressBit = 0x08;
constexpr uint32_t kDoubleClickTicks = 10;
constexpr uint32_t kFirstRepeatTicks = 10;

// RepeatFast repeats on every pass of the wait loop once the first repeat came. A pass here
// is one short wait (Clock::WaitOnePass, a tenth of a tick): a repeat on every call without
// waiting would keep the processor busy while the button is held and show none of the steps.
// Set by that wait, taken by the repeat it allows.
bool passWaited = false;

bool RepeatsFast(RepeatMode mode) {
    return mode != NoRepeat && (mode & 2) == 0 && toolkit::state.mouseState.repeatState == 2;
}
}  // namespace

void OpenPointerGuard(uint16_t token) {
    if (toolkit::state.pointerState == 1) {
        HidePointer();
        toolkit::state.pointerState = token;
    }
}

void ClosePointerGuard(uint16_t token) {
    if (toolkit::state.pointerState == token) ShowPointer();
}

void MouseHandler(uint16_t conditions, uint16_t x, uint16_t y) {
    MouseStateRecord& m = toolkit::state.mouseState;
    m.repeatState = 0;  // any mouse event ends an auto-repeat
    if (int steps = platform::WheelSteps(conditions)) {
        int wheel = m.wheel + steps;
        m.wheel = static_cast<int8_t>(wheel < -100 ? -100 : (wheel > 100 ? 100 : wheel));
        m.wheelColumn = static_cast<uint8_t>(x / 8 + 1);
        m.wheelRow = static_cast<uint8_t>(y / 8 + 1);
        return;
    }
    m.eventMask = static_cast<uint8_t>(conditions);
    if ((conditions & kPressBits) == 0) return;
    m.buttons = static_cast<uint8_t>(conditions & kPressBits);
    m.column = static_cast<uint8_t>(x / 8 + 1);
    m.row = static_cast<uint8_t>(y / 8 + 1);
    m.clickKind = 1;
    if (conditions & kLeftPressBit) {
        uint32_t now = Ticks().ReadTicks();
        m.pressTime = now;
        // lastPressTime 0 means no previous press (after a double click or a reset). The test
        // keeps a first press in the ticks just after midnight (now < 10) from pairing with
        // that "none".
        if (m.lastPressTime != 0 && now - m.lastPressTime < kDoubleClickTicks && m.eventMask == m.lastMask &&
            m.row == m.lastRow && m.column == m.lastColumn) {
            m.clickKind = 2;
            m.lastPressTime = 0;  // the next press starts a new pair
        } else {
            m.lastPressTime = now;
        }
        m.lastMask = m.eventMask;
        m.lastRow = m.row;
        m.lastColumn = m.column;
    }
}

namespace {
// The tick by which a repeat of the held left button falls due, or kNoDeadline.
uint32_t RepeatDeadline(RepeatMode mode) {
    const MouseStateRecord& m = toolkit::state.mouseState;
    if (mode == NoRepeat || m.repeatState == 0) return platform::kNoDeadline;
    if (m.repeatState == 1) return m.pressTime + kFirstRepeatTicks + 1;
    return m.pressTime + 2;
}

// Makes a click of the held left button when its repeat is due.
void AutoRepeat(RepeatMode mode) {
    MouseStateRecord& m = toolkit::state.mouseState;
    if (mode == NoRepeat || m.clickKind != 0 || m.repeatState == 0) return;
    uint32_t now = ReadTicks();
    uint32_t delay = m.repeatState == 1 ? kFirstRepeatTicks : 1;
    if (now <= m.pressTime + delay) return;
    if (m.repeatState == 1) {
        m.pressTime += kFirstRepeatTicks;
        m.repeatState = 2;
    } else if (mode & 2) {
        m.pressTime += 1;
    } else if (!passWaited) {
        // RepeatFast leaves pressTime at press + 10, so every pass is due: once a pass.
        return;
    }
    passWaited = false;
    m.clickKind = 1;
}
}  // namespace

namespace {
HelpHook helpHook;
}  // namespace

void InstallHelpHook(HelpHook hook) { helpHook = hook; }
bool HelpAvailable() { return helpHook.available != nullptr && helpHook.available(); }
void OpenHelp() {
    if (helpHook.show != nullptr) helpHook.show();
}

int TakeWheelStep() {
    MouseStateRecord& m = toolkit::state.mouseState;
    if (m.wheel == 0) return 0;
    int step = m.wheel < 0 ? -1 : 1;
    m.wheel = static_cast<int8_t>(m.wheel - step);
    return step;
}

namespace {
// A wheel step where the caller takes none (a button, a field or a menu has the focus): over a
// list whose arrows are on the screen it is a click on the arrow, which the dialog's hit test
// hands on to that list as it does a click of the hand. Elsewhere, and without a pointer to
// aim with, the steps are dropped. 0 when there is no click.
EventCode WheelClick() {
    MouseStateRecord& m = toolkit::state.mouseState;
    const toolkit::ListPlace* list =
        toolkit::state.pointerState != 0 ? toolkit::ShownListAt(m.wheelRow, m.wheelColumn) : nullptr;
    if (list == nullptr) {
        m.wheel = 0;
        return 0;
    }
    int step = TakeWheelStep();
    if (step == 0) return 0;
    m.row = static_cast<uint8_t>(step < 0 ? list->T : list->B);
    m.column = static_cast<uint8_t>(list->R + 1);
    m.buttons = kLeftPressBit;
    return static_cast<EventCode>(EventClick + m.row * 256 + m.column);
}
}  // namespace

EventCode ReadEvent(RepeatMode mode, WheelEvents wheel, bool* helpShown) {
    MouseStateRecord& m = toolkit::state.mouseState;
    for (;;) {
        if (Keys().ConsoleKeyWaiting()) {
            m.repeatState = 0;
            uint8_t c = Keys().ConsoleReadByte();
            if (c != 0 && c != 0xE0) return c;
            uint8_t k = Keys().ConsoleReadByte();
            if (c == 0xE0) return static_cast<EventCode>(PrefixedKey + k);
            if (k == ScanF1 && HelpAvailable()) {
                OpenHelp();  // the F1 is used up
                if (!helpShown) continue;
                *helpShown = true;
                return 0;
            }
            return static_cast<EventCode>(ExtendedKey + k);
        }
        if (wheel == WheelEvents::ArrowClicks) {
            if (EventCode click = WheelClick()) return click;
        } else if (int step = TakeWheelStep()) {
            return step < 0 ? EventWheelUp : EventWheelDown;
        }
        if (ButtonsDown(1) == 0) m.repeatState = 0;
        AutoRepeat(mode);
        if (m.clickKind == 0) {
            if (RepeatsFast(mode)) {
                Ticks().WaitOnePass();
                passWaited = true;
            } else {
                Ticks().WaitForInput(RepeatDeadline(mode));
            }
            continue;
        }
        if (m.repeatState == 0) m.repeatState = 1;  // a new click arms the auto-repeat
        EventCode event = 0;
        if (m.buttons == kLeftPressBit)
            event = static_cast<EventCode>((m.clickKind == 1 ? EventClick : EventDoubleClick) + m.row * 256 + m.column);
        else if (m.buttons == kRightPressBit && HelpAvailable()) {
            OpenHelp();
            m.clickKind = 0;
            if (!helpShown) continue;
            *helpShown = true;
            return 0;
        }
        m.clickKind = 0;
        if (event != 0) return event;
    }
}

int MouseReset() {
    toolkit::state.mouseState.lastPressTime = 0;
    int buttons = MouseDriver().Reset();
    if (buttons == 0) return 0;
    toolkit::state.mouseState = {};
    return buttons;
}

void InstallMouseHandler(uint8_t mask, platform::MouseHandlerFn handler) {
    MouseDriver().SetHandler(mask, handler);
    toolkit::state.mouseState.clickKind = 0;
}

void RemoveMouseHandler() { MouseDriver().SetHandler(0, nullptr); }

void ShowPointer() {
    MouseDriver().ShowPointer();
    toolkit::state.pointerState = 1;
}

void HidePointer() {
    MouseDriver().HidePointer();
    toolkit::state.pointerState = 0;
}

int ButtonsDown(int mask) { return MouseDriver().ButtonStatus() & mask; }

void FlushEvents() {
    while (Keys().ConsoleKeyWaiting()) Keys().ConsoleReadByte();
    toolkit::state.mouseState = {};
}

uint32_t ReadTicks() { return Ticks().ReadTicks(); }

void Beep() { Ticks().Beep(); }
