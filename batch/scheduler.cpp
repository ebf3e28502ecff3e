#include "batch/scheduler.h"

#include <cstdio>

#include "dialogs/message_box.h"
#include "main/startup.h"
#include "platform/platform.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tui/events.h"

namespace {

// Hidden, system and read-only files, directories and the volume label all count: an entry
// of the name is a batch file as far as the scheduler is concerned.
constexpr uint16_t kAnyEntry = 0xFFFF;
constexpr const char* kZeroSizedFile = "Can't execute the 0-sized file ";

}  // namespace

int TryBatchSlot(BatchSlot slot) {
    if (slot == 0) slot = Today.weekday;
    platform::FindData found;
    if (DirSearch().FindFirst(ProgramFile(BatchFileNames[slot]), kAnyEntry, found) != 0) return 0;
    if (found.size == 0) {
        // Shown again at every test of the slot until the file is filled or deleted.
        char message[64];
        std::snprintf(message, sizeof message, "%s%s", kZeroSizedFile, BatchFileNames[slot]);
        ShowPointer();
        CurrentHelpTopic = nullptr;
        ShowNotice(message);
        return 0;
    }
    BatchResult = static_cast<int16_t>(slot + 1);
    return 1;
}

int DecideBatch(char c) {
    const DateStamp today = Today.stamp;
    const bool firstCall = c == 'S';
    // A first call that finds one of the first three kinds already run today is a second
    // start of the computer on the same day.
    if (Settings.dailyDate != today && TryBatchSlot(kDailySlot)) return 1;
    if (firstCall && Settings.dailyDate == today) return 0;
    if (StampMinusDays(today, 7) > Settings.weeklyDate && TryBatchSlot(kWeeklySlot)) return 1;
    if (firstCall && Settings.weeklyDate == today) return 0;
    if (Settings.weekdayDate != today && TryBatchSlot(0)) return 1;
    if (firstCall && Settings.weekdayDate == today) return 0;
    if (StampMinusDays(today, 30) > Settings.monthlyDate && TryBatchSlot(kMonthlySlot)) return 1;
    return 0;
}
