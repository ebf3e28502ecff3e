#include "batch/scheduler.h"

#include "platform/dos_error.h"
#include "platform/platform.h"
#include "platform/program_folder.h"
#include "settings/dates.h"
#include "settings/settings_record.h"

namespace {

// Hidden, system and read-only files, directories and the volume label all count: an entry
// of the name is a batch file as far as the scheduler is concerned.
constexpr uint16_t kAnyEntry = 0xFFFF;

}  // namespace

SlotFile TryBatchSlot(BatchSlot slot) {
    const char* path = ProgramFile(kBatchFiles[slot].name);
    platform::FindData found;
    if (DirSearch().FindFirst(path, kAnyEntry, found) != 0) return SlotFile::Missing;
    if (found.size == 0) return SlotFile::Empty;
    // A name that leads nowhere (a link to a file that is gone) is no file the launcher could
    // run: were it chosen, every login would end at its failed start.
    return ProgramStarter().Locate(path) == platform::FileNotFound ? SlotFile::Missing : SlotFile::Due;
}

namespace {

// The date test of the slot's kind, on the date it last ran. An interval counts calendar
// days, so a weekly file keeps its weekday; a file never run (or whose stored date is no real
// one) is due at once, one whose date lies ahead (the clock was set back) waits for the
// interval after that date.
bool DateSaysDue(const BatchFile& file, const TodayRecord& today) {
    DateStamp lastRun = session::settings.*file.lastRun;
    if (file.intervalDays == 0) return lastRun != today.stamp;
    int days = 0;
    return !DaysSinceStamp(lastRun, today, days) || days >= file.intervalDays;
}

// An empty file is reported every time it is tested, until it is filled or deleted.
bool FileSaysDue(BatchSlot slot, EmptyBatchFileReport reportEmpty) {
    SlotFile file = TryBatchSlot(slot);
    if (file == SlotFile::Empty && reportEmpty != nullptr) reportEmpty(slot);
    return file == SlotFile::Due;
}

}  // namespace

int DecideBatch(char c, EmptyBatchFileReport reportEmpty) {
    const DateStamp today = session::dates.today.stamp;
    const bool firstCall = c == 'S';
    for (BatchKind kind : kBatchKinds) {
        BatchSlot slot = SlotOfKind(kind, session::dates.today.weekday);
        const BatchFile& file = kBatchFiles[slot];
        if (DateSaysDue(file, session::dates.today) && FileSaysDue(slot, reportEmpty)) return ExitCodeOfSlot(slot);
        // A first call that finds a kind already run today is a second start of the computer
        // on the same day.
        if (firstCall && session::settings.*file.lastRun == today) return 0;
    }
    return 0;
}
