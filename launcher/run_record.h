#pragma once
// What a login ran, for the user to look up: a line in KELVARIN.LOG beside the programs for
// each batch file run (when it started, how it ended, how long it took), each start that
// failed and an abnormal end; and, after the sequence, a line below the final banner for each
// batch file that did not end with exit status 0. A log that cannot be written is left
// alone: it never stops a login.
#include <cstdint>

#include "platform/calendar.h"

namespace launcher {

// When a child was started: the local time for the log, the elapsed count for its duration.
struct ChildStart {
    platform::SystemTime time;
    uint64_t milliseconds = 0;
};

// How a child ended: its exit status, or the name of the signal that ended it.
struct ChildEnd {
    int exitStatus = 0;
    const char* signal = nullptr;  // "SIGTERM"; nullptr when it exited by itself
};

// A new login's record, its log beside the launcher at launcherPath; no failure yet.
void BeginRunRecord(const char* launcherPath);
[[nodiscard]] ChildStart NoteStart();
// interrupted: Ctrl+C (or both Shift keys) came while the batch file ran.
void RecordBatchEnd(const char* name, const ChildStart& start, const ChildEnd& end, bool interrupted);
// The message is what the launcher says of the failed start.
void RecordFailedStart(const char* name, const char* message);
// The main program ended with an answer that names no batch file (mainProgram), or more batch
// files than kinds were asked for in one login (nullptr).
void RecordAbnormalEnd(const ChildEnd* mainProgram);
// The lines of the batch files that failed, in the terminal's own colours; nothing when none.
void ReportFailedBatchFiles();

}  // namespace launcher
