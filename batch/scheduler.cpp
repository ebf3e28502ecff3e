#include "batch/scheduler.h"

#include "platform/platform.h"
#include "platform/program_folder.h"
#include "settings/dates.h"
#include "settings/settings_record.h"

namespace {

// Hidden, system and read-only files, directories and the volume label all count: an entry
// of the name is a batch file as far as the scheduler is concerned.
constexpr uint16_t kAnyEntry = 0xFFFF;

}  // namespace

SlotFile TryBatchSlot(BatchSlot& slot) {
    if (slot == 0) slot = session::dates.today.weekday;
    platform::FindData found;
    if (DirSearch().FindFirst(ProgramFile(BatchFileNames[slot]), kAnyEntry, found) != 0) return SlotFile::Missing;
    return found.size == 0 ? SlotFile::Empty : SlotFile::Due;
}

namespace {

// slot + 1 when the slot is due; an empty file is reported every time it is tested, until
// it is filled or deleted.
int Due(BatchSlot slot, EmptyBatchFileReport reportEmpty) {
    SlotFile file = TryBatchSlot(slot);
    if (file == SlotFile::Empty && reportEmpty != nullptr) reportEmpty(slot);
    return file == SlotFile::Due ? slot + 1 : 0;
}

}  // namespace

int DecideBatch(char c, EmptyBatchFileReport reportEmpty) {
    const DateStamp today = session::dates.today.stamp;
    const bool firstCall = c == 'S';
    int chosen = 0;
    // A first call that finds one of the first three kinds already run today is a second
    // start of the computer on the same day.
    if (session::settings.dailyDate != today && (chosen = Due(kDailySlot, reportEmpty)) != 0) return chosen;
    if (firstCall && session::settings.dailyDate == today) return 0;
    if (StampMinusDays(today, 7) > session::settings.weeklyDate && (chosen = Due(kWeeklySlot, reportEmpty)) != 0)
        return chosen;
    if (firstCall && session::settings.weeklyDate == today) return 0;
    if (session::settings.weekdayDate != today && (chosen = Due(0, reportEmpty)) != 0) return chosen;
    if (firstCall && session::settings.weekdayDate == today) return 0;
    if (StampMinusDays(today, 30) > session::settings.monthlyDate) return Due(kMonthlySlot, reportEmpty);
    return 0;
}
