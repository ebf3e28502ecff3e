#pragma once
// One whole program on a pseudo-terminal of its own (80 x 25), run to its end: the CPU it
// used, the bytes it wrote to the terminal and, when asked, its own peak resident memory.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace bench {

struct PtyRun {
    std::vector<std::string> argv;                         // argv[0] is the program's path
    std::string directory;                                 // empty: ours
    std::vector<std::pair<std::string, std::string>> env;  // added to ours
    bool pollPeak = false;                                 // sample the program's VmHWM while it runs
    int timeoutMs = 30000;
};

struct PtyResult {
    bool exited = false;  // false: it did not start, or was killed at the time-out
    int exitCode = -1;
    double userSeconds = 0;  // CPU of the program and the children it waited for
    double systemSeconds = 0;
    double CpuSeconds() const { return userSeconds + systemSeconds; }
    double wallSeconds = 0;
    long maxRssKb = 0;              // ru_maxrss: its peak, or a child's when that was larger
    long peakKb = 0;                // the program's own VmHWM, last seen before it ended (pollPeak)
    size_t bytes = 0;               // written to the terminal
    double programWallSeconds = 0;  // the spawner's own: from its fork to the end of its wait
};

// A status request (ESC [ 5 n) the program writes is answered at once with ESC [ 0 n, as a
// terminal answers it.
// The program is started through kel_bench_spawn (spawn_rusage.cpp), which reports its
// resource use; `spawner` is that program's path.
void SetSpawner(const std::string& spawner);
PtyResult RunOnPty(const PtyRun& run);

// VmHWM (peak resident set) of a running process in KiB; 0 when it cannot be read.
long PeakResidentKb(pid_t pid);
// The process's CPU time so far in seconds, from the scheduler's nanoseconds (-1 when the
// kernel does not report them), and its voluntary context switches: how often it slept.
double ProcessCpuSeconds(pid_t pid);
long VoluntarySwitches(pid_t pid);

}  // namespace bench
