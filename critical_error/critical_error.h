#pragma once
// The handler the file-system calls reach on a device or disk failure: a box with the error's
// description and Retry, Abort, Fail and Help. It allocates nothing and reads keys and clicks
// only through the keyboard buffer and toolkit::state.mouseState.
#include <cstdint>

constexpr int kCriticalMessageCount = 15;
extern const char* const CriticalErrorMessages[kCriticalMessageCount];

// The index into CriticalErrorMessages for what the system hands in.
int CriticalMessageIndex(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes);

enum class CriticalKeyAction : uint8_t {
    None,
    AnswerRetry,
    AnswerAbort,
    AnswerFail,
    ToggleHelpFocus,  // Tab: between the button row and Help
    Help,
    Enter,  // the selected button, or help when Help has the focus
    SelectRetry,
    SelectFail,
    SelectPrevious,  // from Retry to Fail
    SelectNext,      // from Fail to Retry
};

struct CriticalKey {
    uint16_t code;  // BIOS key code: scan code high, character low
    CriticalKeyAction action;
};
extern const CriticalKey CriticalKeys[];
extern const int kCriticalKeyCount;

CriticalKeyAction CriticalKeyActionOf(uint16_t key);

// Answers 1 Retry, 2 Abort, 3 Fail. Matches platform::CriticalErrorHandler.
int CriticalErrorHandler(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes);
