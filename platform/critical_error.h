#pragma once
// The critical-error interrupt: a file-system call that meets a device failure asks the
// installed handler, which answers Retry (1), Abort (2) or Fail (3).
#include <cstdint>

namespace platform {

constexpr int kAnswerRetry = 1;
constexpr int kAnswerAbort = 2;
constexpr int kAnswerFail = 3;

// deviceError: AH bit 7 (not a disk), AH bits 1-2 (disk area), AL (drive); errorCode 0..12;
// deviceAttributes: the device header's attribute word.
using CriticalErrorHandler = int (*)(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes);

class CriticalErrors {
public:
    virtual ~CriticalErrors() = default;
    // Installs the handler and returns the one before (nullptr: the system's own, which fails).
    virtual CriticalErrorHandler Install(CriticalErrorHandler handler) = 0;
    // Puts a device failure that a call met earlier (while another handler answered Fail for
    // it) to the installed handler, as the failing call would have: Retry or Fail. Abort ends
    // the program there as it does in a call; without a handler the answer is Fail.
    virtual int Ask(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes) = 0;
};

}  // namespace platform
