#include "launcher/run_record.h"

#include <cstdio>

#include "batch/batch_files.h"
#include "platform/platform.h"
#include "platform/program_folder.h"

namespace launcher {

namespace {

constexpr const char* kLogName = "KELVARIN.LOG";
// A month of logins with every kind due each day, and more; trimmed back only now and then,
// so that a login seldom rewrites it.
constexpr int kLogKeptLines = 1000;
constexpr int kLogTrimmedPast = 1200;

platform::ProgramFolder logPath;

// At most one file of each kind runs in a login, and a fifth ends it.
constexpr int kMostFailures = kBatchKindCount + 1;
constexpr int kFailureLineSize = 64;  // an 8.3 name and the longest ending, "ended by signal SIGSTKFLT."
char failures[kMostFailures][kFailureLineSize];
int failureCount = 0;

// "ended with exit status 3" or "ended by signal SIGTERM".
void DescribeEnd(const ChildEnd& end, char* text, int size) {
    if (end.signal)
        std::snprintf(text, static_cast<size_t>(size), "ended by signal %s", end.signal);
    else
        std::snprintf(text, static_cast<size_t>(size), "ended with exit status %d", end.exitStatus);
}

// One line: the local date and time in ISO form, then the text.
void Log(const platform::SystemTime& time, const char* text) {
    char line[512];
    std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d %s\n", time.date.year, time.date.month,
                  time.date.day, time.hour, time.minute, time.second, text);
    // Whatever went wrong with the log, the login goes on.
    (void)FileSystem().AppendToLog(logPath.Path(), line, kLogKeptLines, kLogTrimmedPast);
}

}  // namespace

void BeginRunRecord(const char* launcherPath) {
    logPath.Set(launcherPath);
    logPath.File(kLogName);
    failureCount = 0;
}

ChildStart NoteStart() { return ChildStart{SystemCalendar().GetDateAndTime(), Ticks().ElapsedMilliseconds()}; }

void RecordBatchEnd(const char* name, const ChildStart& start, const ChildEnd& end, bool interrupted) {
    char ending[48];
    DescribeEnd(end, ending, sizeof ending);
    uint64_t tenths = (Ticks().ElapsedMilliseconds() - start.milliseconds) / 100;
    char text[160];
    std::snprintf(text, sizeof text, "%s %s after %llu.%llu s%s", name, ending,
                  static_cast<unsigned long long>(tenths / 10), static_cast<unsigned long long>(tenths % 10),
                  interrupted ? " (interrupted by the user)" : "");
    Log(start.time, text);
    if ((end.signal || end.exitStatus != 0) && failureCount < kMostFailures)
        std::snprintf(failures[failureCount++], kFailureLineSize, "%s %s.\n", name, ending);
}

void RecordFailedStart(const char* name, const char* message) {
    char text[160];
    std::snprintf(text, sizeof text, "%s could not be started: %s", name, message);
    Log(SystemCalendar().GetDateAndTime(), text);
}

void RecordAbnormalEnd(const ChildEnd* mainProgram) {
    char reason[64];
    if (mainProgram)
        DescribeEnd(*mainProgram, reason, sizeof reason);
    else
        std::snprintf(reason, sizeof reason, "more than %d batch files in one login", kBatchKindCount);
    char text[160];
    std::snprintf(text, sizeof text, "Abnormal program termination: %s%s", mainProgram ? "KEL_MAIN.EXE " : "", reason);
    Log(SystemCalendar().GetDateAndTime(), text);
}

void ReportFailedBatchFiles() {
    for (int i = 0; i < failureCount; ++i) Process().WriteStandardOutputPlain(failures[i]);
    failureCount = 0;
}

}  // namespace launcher
