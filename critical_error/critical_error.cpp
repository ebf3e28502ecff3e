/*
 * Asks the user what to do about a failed disk or device operation and hands the choice back as a
 * number. The error code and, for a general failure, the device data are turned into an index into
 * a fixed table of messages. The handler shows that message in a window, then loops until a key or
 * a mouse click leaves a non-zero answer in one static dialog record. Key codes go through a
 * lookup table to an action, while clicks are matched by row and column, and both change the same
 * record. Help can be opened from the dialog and returns to it without answering.
 */
#include "critical_error/critical_error.h"

#include <cstring>

#include "help/help_topics.h"
#include "help/message_box.h"
#include "platform/platform.h"
#include "settings/settings_record.h"
#include "tui/buttons.h"
#include "tui/events.h"
#include "tui/screen_writing.h"
#include "tui/toolkit_state.h"
#include "tui/windows.h"

// The spellings are the program's own; users have seen them for years.
const char* const CriticalErrorMessages[kCriticalMessageCount] = {
    "Attempt to write to a write-protected disk",
    "Unknown drive",
    "Drive not ready",
    "Unknown command",
    "Disk access error",
    "Printer out of paper",
    "Unknown DOS error",
    "General DOS failure",
    "Bad disk FAT area",
    "Error while disk directory access",
    "Disk data area error",
    "Current standart input error",
    "Current standart ouput error",
    "Current null device error",
    "Current clock device error",
};

namespace {

constexpr uint16_t kNotADisk = 0x8000;        // AH bit 7
constexpr int kDeviceStandardInput = 0x0001;  // bits of the device header's attribute word
constexpr int kDeviceStandardOutput = 0x0002;
constexpr int kDeviceNull = 0x0004;
constexpr int kDeviceClock = 0x0008;

// Code 12 is both the last code accepted and the first one past kMessageOfError, so the table
// covers exactly the codes below it.
constexpr int kGeneralFailure = 12;
constexpr int kLastDosError = 12;

// Message index for the error codes 0..11; 12 depends on the device.
constexpr int kMessageOfError[kGeneralFailure] = {0, 1, 2, 3, 4, 3, 4, 4, 4, 5, 4, 4};

}  // namespace

// Codes above 12 give message 6 and codes below 12 come from the table: 9 gives 5, the printer
// message. For code 12 with bit 15 of deviceError clear, bits 9 and 10 pick one of messages 7 to
// 10: 0x0400 >> 9 is 2, so the result is 9, the directory message. With bit 15 set the attribute
// word decides; the first matching test wins when several bits are set, and 12 is the result when
// none is.
int CriticalMessageIndex(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes) {
    if (errorCode > kLastDosError) return 6;
    if (errorCode < kGeneralFailure) return kMessageOfError[errorCode];
    if ((deviceError & kNotADisk) == 0) return 7 + ((deviceError >> 9) & 3);
    if (deviceAttributes & kDeviceStandardInput) return 11;
    if (deviceAttributes & kDeviceStandardOutput) return 12;
    if (deviceAttributes & kDeviceNull) return 13;
    if (deviceAttributes & kDeviceClock) return 14;
    return 12;
}

// The upper- and lower-case letters of R, A, F and H come twice: from the Latin layout and
// from a Russian keyboard driver in code page 866.
const CriticalKey CriticalKeys[] = {
    {0x011B, CriticalKeyAction::AnswerFail},
    {0x0100, CriticalKeyAction::AnswerFail},
    {0x0F09, CriticalKeyAction::ToggleHelpFocus},
    {0x1352, CriticalKeyAction::AnswerRetry},
    {0x1372, CriticalKeyAction::AnswerRetry},
    {0x138A, CriticalKeyAction::AnswerRetry},
    {0x13AA, CriticalKeyAction::AnswerRetry},
    {0x1E41, CriticalKeyAction::AnswerAbort},
    {0x1E61, CriticalKeyAction::AnswerAbort},
    {0x1E94, CriticalKeyAction::AnswerAbort},
    {0x1EE4, CriticalKeyAction::AnswerAbort},
    {0x2146, CriticalKeyAction::AnswerFail},
    {0x2166, CriticalKeyAction::AnswerFail},
    {0x2180, CriticalKeyAction::AnswerFail},
    {0x21A0, CriticalKeyAction::AnswerFail},
    {0x2348, CriticalKeyAction::Help},
    {0x2368, CriticalKeyAction::Help},
    {0x2390, CriticalKeyAction::Help},
    {0x23E0, CriticalKeyAction::Help},
    {0x3B00, CriticalKeyAction::Help},
    {0x1C0D, CriticalKeyAction::Enter},
    {0xE00D, CriticalKeyAction::Enter},
    {0x4700, CriticalKeyAction::SelectRetry},
    {0x47E0, CriticalKeyAction::SelectRetry},
    {0x4900, CriticalKeyAction::SelectRetry},
    {0x49E0, CriticalKeyAction::SelectRetry},
    {0x4F00, CriticalKeyAction::SelectFail},
    {0x4FE0, CriticalKeyAction::SelectFail},
    {0x5100, CriticalKeyAction::SelectFail},
    {0x51E0, CriticalKeyAction::SelectFail},
    {0x4B00, CriticalKeyAction::SelectPrevious},
    {0x4BE0, CriticalKeyAction::SelectPrevious},
    {0x4D00, CriticalKeyAction::SelectNext},
    {0x4DE0, CriticalKeyAction::SelectNext},
};
const int kCriticalKeyCount = sizeof CriticalKeys / sizeof CriticalKeys[0];

// The whole 16-bit code must match, scan code in the high byte and character in the low one:
// 0x1352 is scan code 0x13 with 'R'. An unlisted key gives None, which leaves the dialog as it is.
CriticalKeyAction CriticalKeyActionOf(uint16_t key) {
    for (const CriticalKey& entry : CriticalKeys) {
        if (entry.code == key) return entry.action;
    }
    return CriticalKeyAction::None;
}

namespace {

constexpr int kTop = 9;  // the message box's top row too
// At 23 the window spans columns 14 to 67, which leaves room for the buttons at 17 to 62.
constexpr int kMinHalfWidth = 23;
constexpr int kButtonRow = kTop + 4;
constexpr int kHelpRow = kTop + 7;

// The focus of a button is its answer less one: 0 Retry, 1 Abort, 2 Fail.
constexpr ButtonPlace kButtons[3] = {
    {0, 17, " < ^R^etry > ", 17, 27},
    {1, 28, " < ^A^bort (exit to DOS) > ", 28, 52},
    {2, 53, " < ^F^ail > ", 53, 62},
};
constexpr char kHelpButton[] = " < ^F1^ - ^H^elp > ";

// The handler runs inside a failing file-system call: everything it keeps is static, and it
// allocates nothing.
struct CriticalDialog {
    TextState text;
    int halfWidth;
    int selected;  // 0 Retry, 1 Abort, 2 Fail
    bool helpFocused;
    int answer;  // 0 while none has been given
};
// The one instance keeps its values between calls, so the handler must set them afresh each time
// it opens.
CriticalDialog Dialog;

// At most one button is shown active: while help has the focus no answer button is, though the
// selection is kept for when the focus returns.
void DrawButtons() {
    const MessageColours& c = session::colours.messageBox;
    PointerGuard guard(TokenCritical);
    DrawButtonRow(kButtonRow, kButtons, [&](const ButtonPlace& button) {
        bool active = !Dialog.helpFocused && Dialog.selected == button.focus;
        return ButtonLook{active ? c.activeFg : c.passiveFg, active ? c.activeBg : c.passiveBg, c.hotKeyFg};
    });
    // The offset follows the window's right edge: at half width 23 the 15 visible characters take
    // columns 52 to 66, just inside column 67.
    WriteMarkup(kHelpRow, Dialog.halfWidth + 29, Dialog.helpFocused ? c.activeFg : c.passiveFg,
                Dialog.helpFocused ? c.activeBg : c.passiveBg, c.hotKeyFg, kHelpButton);
}

// The topic is put back afterwards because the error can interrupt code that has set its own. A
// zero answer keeps the handler's loop running, and the focus goes back to the selected answer
// button.
void OpenCriticalHelp() {
    HelpTopic saved = session::help.currentHelpTopic;
    session::help.currentHelpTopic = TopicOf(Topic::CriticalDosError);
    ShowHelp();
    session::help.currentHelpTopic = saved;
    Dialog.answer = 0;
    Dialog.helpFocused = false;
}

void ActOnKey(uint16_t key) {
    switch (CriticalKeyActionOf(key)) {
    case CriticalKeyAction::AnswerRetry: Dialog.answer = platform::kAnswerRetry; break;
    case CriticalKeyAction::AnswerAbort: Dialog.answer = platform::kAnswerAbort; break;
    case CriticalKeyAction::AnswerFail: Dialog.answer = platform::kAnswerFail; break;
    case CriticalKeyAction::ToggleHelpFocus: Dialog.helpFocused = !Dialog.helpFocused; break;
    case CriticalKeyAction::Help: OpenCriticalHelp(); break;
    case CriticalKeyAction::Enter:
        if (Dialog.helpFocused) {
            OpenCriticalHelp();
        } else {
            // Relies on Retry, Abort and Fail being answers 1, 2 and 3, as the direct keys must
            // give the same values. None may be 0, which means no answer yet.
            Dialog.answer = Dialog.selected + 1;
        }
        break;
    case CriticalKeyAction::SelectRetry: Dialog.selected = 0; break;
    case CriticalKeyAction::SelectFail: Dialog.selected = 2; break;
    // Adding 2 steps back without going negative: from 0 (Retry) it wraps to 2 (Fail).
    case CriticalKeyAction::SelectPrevious: Dialog.selected = (Dialog.selected + 2) % 3; break;
    case CriticalKeyAction::SelectNext: Dialog.selected = (Dialog.selected + 1) % 3; break;
    case CriticalKeyAction::None: break;
    }
}

// A click on a button selects it; a click on the selected one answers it.
void ActOnClick() {
    int row = toolkit::state.mouseState.row;
    int column = toolkit::state.mouseState.column;
    // This button value opens help wherever the pointer is; of the others, only 2 is matched
    // against the rows below.
    if (toolkit::state.mouseState.buttons == 8) {
        OpenCriticalHelp();
        return;
    }
    if (toolkit::state.mouseState.buttons != 2) return;
    // Nearly the whole row counts as the help button: columns 15 to 66 at half width 23.
    if (row == kHelpRow && column >= 38 - Dialog.halfWidth && column <= 43 + Dialog.halfWidth) {
        OpenCriticalHelp();
        return;
    }
    if (row != kButtonRow) return;
    int chosen = ButtonFocusAt(kButtons, column);
    if (chosen < 0) return;
    if (Dialog.selected == chosen) {
        Dialog.answer = chosen + 1;
    } else {
        Dialog.selected = chosen;
    }
}

}  // namespace

int CriticalErrorHandler(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes) {
    SaveTextState(Dialog.text);
    const char* message = CriticalErrorMessages[CriticalMessageIndex(deviceError, errorCode, deviceAttributes)];
    // Half the length, rounded up, centres the text. The longest listed message has 42 characters,
    // giving 21 and columns 20 to 61, so the minimum width holds; a message of 47 or more would
    // widen the window.
    int half = static_cast<int>((std::strlen(message) + 1) / 2);
    Dialog.halfWidth = half > kMinHalfWidth ? half : kMinHalfWidth;
    const MessageColours& c = session::colours.messageBox;
    int w = Dialog.halfWidth;
    ScreenSave* save = OpenWindow(Rect{kTop, 37 - w, kTop + 8, 44 + w}, c.windowFg, c.windowBg, 1, MessageSaveArea(),
                                  WindowFlags::SaveUnder | WindowFlags::Shadow | WindowFlags::Explode);
    WriteText(kTop + 2, 41 - half, c.textFg, c.windowBg, message);

    // Without this reset the previous call's answer would end the loop before anything was shown.
    Dialog.selected = 0;
    Dialog.helpFocused = false;
    Dialog.answer = 0;
    // Keys typed before the failure are not answers to it.
    while (Keys().KeyWaiting()) Keys().ReadKey();
    toolkit::state.mouseState.clickKind = 0;

    while (Dialog.answer == 0) {
        DrawButtons();
        if (Keys().KeyWaiting()) {
            ActOnKey(Keys().ReadKey());
        } else if (toolkit::state.mouseState.clickKind != 0) {
            // Cleared before acting so that one click is handled once; ActOnClick reads only the
            // position and buttons.
            toolkit::state.mouseState.clickKind = 0;
            ActOnClick();
        } else {
            Ticks().WaitForInput(platform::kNoDeadline);
        }
    }
    // Undone in reverse order: the window goes first, then the text state saved before it was
    // opened.
    RestoreArea(save, 0);
    RestoreTextState(Dialog.text);
    return Dialog.answer;
}
