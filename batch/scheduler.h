#pragma once
// The decision of a batch-mode call: which batch file, if any, is due now.
#include "batch/batch_files.h"

// What testing a slot's file found: none, one of 0 bytes (which cannot run), or one that is due.
enum class SlotFile { Missing, Empty, Due };

// Where an empty batch file is reported while the decision goes on to the next kind; the
// shell shows the notice. May be null.
using EmptyBatchFileReport = void (*)(BatchSlot slot);

// With the first BatchCode character c ('S' on the first call of a boot, else the digit of
// the slot that has just run): the exit code of the call, ExitCodeOfSlot when a slot was
// chosen, else 0.
[[nodiscard]] int DecideBatch(char c, EmptyBatchFileReport reportEmpty);
// What is in the folder under the slot's name; an entry that no program start would find
// (a dangling link) is missing.
[[nodiscard]] SlotFile TryBatchSlot(BatchSlot slot);
