#pragma once
// The decision of a batch-mode call: which batch file, if any, is due now.
#include "batch/batch_files.h"

// With the first BatchCode character c ('S' on the first call of a boot, else the digit of
// the slot that has just run): 1 and BatchResult = slot + 1 when a slot was chosen, else 0.
int DecideBatch(char c);

// 1 (and BatchResult = slot + 1) when the slot's file is there and not empty, else 0.
// Slot 0 stands for today's weekday file.
int TryBatchSlot(BatchSlot slot);
