#pragma once
// Keyboard, mouse and timing events: the 16-bit event codes, the mouse record that the mouse
// handler fills, the pointer's visibility and the pointer guard, the tick count and the beep.
#include <cstdint>

#include "platform/mouse.h"

// 0001h-00FFh a character (code page 437); 0100h + scan code an extended key; 0200h + scan
// code an extended key that came with the E0h prefix; 4000h + row x 256 + column a left
// click; C000h + row x 256 + column a left double click (rows and columns 1-based).
using EventCode = uint16_t;

constexpr EventCode KeyBackspace = 8;
constexpr EventCode KeyTab = 9;
constexpr EventCode KeyEnter = 13;
constexpr EventCode KeyEsc = 27;
constexpr EventCode ExtendedKey = 0x0100;       // + scan code
constexpr EventCode PrefixedKey = 0x0200;       // + scan code (E0h prefix)
constexpr EventCode EventClick = 0x4000;        // + row x 256 + column
constexpr EventCode EventDoubleClick = 0xC000;  // + row x 256 + column
// A step of the mouse wheel, only for the callers that ask for them (the lists); where the
// pointer was is in toolkit::state.mouseState.wheelRow and wheelColumn. Others get a step over
// a list as a click on its arrow (WheelEvents).
constexpr EventCode EventWheelUp = 0x8000;
constexpr EventCode EventWheelDown = 0x8001;

// Scan codes the toolkit itself interprets.
constexpr uint8_t ScanShiftTab = 0x0F;
constexpr uint8_t ScanF1 = 0x3B;
constexpr uint8_t ScanHome = 0x47;
constexpr uint8_t ScanUp = 0x48;
constexpr uint8_t ScanPgUp = 0x49;
constexpr uint8_t ScanLeft = 0x4B;
constexpr uint8_t ScanRight = 0x4D;
constexpr uint8_t ScanEnd = 0x4F;
constexpr uint8_t ScanDown = 0x50;
constexpr uint8_t ScanPgDn = 0x51;
constexpr uint8_t ScanDel = 0x53;

// Shift+Tab (the terminal's ESC [ Z): back to the previous field wherever Tab goes on to the next.
constexpr EventCode KeyShiftTab = ExtendedKey + ScanShiftTab;

// The smallest 16-bit value that is a result code (below), not an event.
constexpr EventCode FirstResultCode = 0xFFF5;

// Decoding an event code.
// 0 key, 1 click, 2 wheel step, 3 double click
constexpr int EventKind(EventCode code) { return code >> 14; }
constexpr bool IsExtended(EventCode code) { return EventKind(code) == 0 && (code & 0x0300) != 0; }
constexpr bool IsClick(EventCode code) { return (EventKind(code) & 1) != 0 && code < FirstResultCode; }
constexpr bool IsWheel(EventCode code) { return EventKind(code) == 2; }
constexpr uint8_t ScanOf(EventCode code) { return static_cast<uint8_t>(code & 0xFF); }
constexpr int ClickRow(EventCode code) { return (code >> 8) & 0x3F; }
constexpr int ClickColumn(EventCode code) { return code & 0xFF; }

// The results the engines (menus, lists, line editor) return in the place of an event. Their
// 16-bit forms are FFFEh, FFFDh, FFF8h, FFF7h, FFF6h and FFF5h; the engines return them as int, in
// the same value as a chosen row (0 and up) or a menu button (-4..-7), so they are plain ints
// under one name, compared and switched on beside those, not an enumeration to cast.
namespace result {
constexpr int16_t kCancel = -2;          // Esc: leave without choosing
constexpr int16_t kNextField = -3;       // Tab: on to the next field of the dialog
constexpr int16_t kLeft = -8;            // Left arrow in a list
constexpr int16_t kRight = -9;           // Right arrow in a list
constexpr int16_t kOutside = -10;        // a click outside the element
constexpr int16_t kPreviousField = -11;  // Shift+Tab: back to the previous field
}  // namespace result
constexpr EventCode AsEvent(int result) { return static_cast<EventCode>(result); }

// The record the mouse handler fills and the program reads (and partly clears) directly.
struct MouseStateRecord {
    uint8_t clickKind;       // 0 nothing pending, 1 a click, 2 a double click
    uint8_t buttons;         // press bits of the last press: 2 left, 8 right, 20h middle
    uint8_t eventMask;       // all condition bits of the last mouse event
    uint8_t row;             // 1-based row of the last press
    uint8_t column;          // 1-based column of the last press
    uint32_t lastPressTime;  // ticks of the previous left press; 0 = none
    uint32_t pressTime;      // ticks of the last left press, advanced by the auto-repeat
    uint8_t lastMask;        // eventMask of the previous left press
    uint8_t lastRow;
    uint8_t lastColumn;
    uint8_t repeatState;  // 0 no auto-repeat, 1 armed, 2 repeating
    // Wheel steps not yet taken (negative up, positive down) and where the pointer was at
    // the last one, 1-based. A wheel step is no press: it leaves everything above alone.
    int8_t wheel;
    uint8_t wheelRow;
    uint8_t wheelColumn;
};

// Pointer guard tokens.
constexpr uint16_t TokenText = 2;      // text output, ClearArea, SaveArea
constexpr uint16_t TokenExplode = 3;   // ExplodeArea, the file list
constexpr uint16_t TokenWindow = 4;    // OpenWindow, OpenTextBlock, RestoreArea
constexpr uint16_t TokenList = 5;      // DrawList
constexpr uint16_t TokenCritical = 7;  // the critical-error dialog

// Opening hides a shown pointer and takes the state with the token; closing shows it again
// only when the token is still the state, so the outermost guard alone shows the pointer.
void OpenPointerGuard(uint16_t token);
void ClosePointerGuard(uint16_t token);
struct PointerGuard {
    explicit PointerGuard(uint16_t token) : token(token) { OpenPointerGuard(token); }
    ~PointerGuard() { ClosePointerGuard(token); }
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;
    uint16_t token;
};

// Bit 0 switches repeating on, bit 1 paces it by the tick.
enum RepeatMode : uint8_t { NoRepeat = 0, RepeatFast = 1, RepeatPerTick = 3 };

// What ReadEvent makes of wheel steps. Reported: the steps themselves (the lists). ArrowClicks:
// a step over a list whose arrows are on the screen is a click on its up or down arrow, so that
// it moves that list whatever has the focus; other steps are dropped.
enum class WheelEvents : uint8_t { ArrowClicks, Reported };

// The next key or click; F1 and a right click open the help of the current topic instead.
// F1, the right button and a menu's Help button open the help of the screen in front. The
// toolkit draws no help window: the layer that does installs these two calls at start-up.
struct HelpHook {
    bool (*available)() = nullptr;  // is a topic current?
    void (*show)() = nullptr;       // opens the help window on it
};
void InstallHelpHook(HelpHook hook);
bool HelpAvailable();
void OpenHelp();

// With helpShown given, the call returns 0 as soon as such a help window has closed and sets
// it to true, so that the caller can draw its state after the help.
EventCode ReadEvent(RepeatMode mode, WheelEvents wheel = WheelEvents::ArrowClicks, bool* helpShown = nullptr);
// Takes one pending wheel step: -1 up, 1 down, 0 when none is pending.
int TakeWheelStep();
// What MouseHandler is installed for: presses and releases of the three buttons and wheel
// steps; movement is not wanted.
constexpr uint8_t kMouseHandlerEvents = 0x7E | platform::kWheelMoved;
// The number of mouse buttons, 0 when there is no mouse.
int MouseReset();
void InstallMouseHandler(uint8_t mask, platform::MouseHandlerFn handler);
void RemoveMouseHandler();
// The handler to install (mask 7Eh): records presses and recognises double clicks.
void MouseHandler(uint16_t conditions, uint16_t x, uint16_t y);
void ShowPointer();
void HidePointer();
// The buttons held now (bit 0 left, 1 right, 2 middle) AND mask.
int ButtonsDown(int mask);
// Drops every waiting key and every pending mouse record.
void FlushEvents();
uint32_t ReadTicks();
void Beep();
