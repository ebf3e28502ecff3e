/*
 * Runs a program on a fresh 80 by 25 pseudo-terminal and gathers its CPU time, memory, output size
 * and exit. The forked child becomes the spawner, which gets the program's command line as
 * arguments and reports in text lines over a pipe, while the parent drains the terminal, parses
 * those lines and waits for the child. The spawner's path is shared state, so SetSpawner has to
 * come before the first RunOnPty. The /proc readers serve that loop and also callers that hold a
 * pid of their own.
 */
#include "bench/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/e2e/pty_child.h"

namespace bench {

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Gives 0 when the process is gone or the field is absent, so a caller can't tell that from a real
// zero. The colon test stops a name from matching a longer one that begins the same way.
long StatusField(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t length = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    return 0;
}

std::string spawner;

// Runs in the forked child and never returns. A failed chdir ends as 126, which RunOnPty passes on
// as an ordinary exit code; a failed exec ends as 127, which it treats as not exited.
[[noreturn]] void StartChild(const PtyRun& run, int slave, int report) {
    e2e::BecomePtyChild(slave);
    dup2(report, 3);
    // If the pipe already is descriptor 3, dup2 changes nothing and closing it would lose the
    // report.
    if (report != 3) close(report);
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(spawner.c_str()));
    for (const std::string& word : run.argv) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// The kernel's link holds a resolved path, so `path` must be free of symbolic links to match;
// RunOnPty passes the result of realpath.
bool RunsProgram(pid_t pid, const std::string& path) {
    char target[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    return path.compare(0, std::string::npos, target, static_cast<size_t>(length)) == 0;
}

// Takes the spawner's report lines out of `text` as they are complete.
void ReadReport(std::string& text, pid_t& program, PtyResult& result) {
    // An unfinished line stays in `text` for the next call: "pid 41\nexit 0 us" sets the program
    // to 41 and leaves "exit 0 us".
    for (size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
        std::string line = text.substr(0, end);
        int pid = 0, code = 0;
        long user = 0, system = 0, rss = 0, wall = 0;
        if (std::sscanf(line.c_str(), "pid %d", &pid) == 1) {
            // Four matches suffice, so a report without wall_us still counts and leaves that time
            // at 0. The code read here is not stored: the exit code comes from waitpid.
            program = pid;
        } else if (std::sscanf(line.c_str(), "exit %d user_us %ld sys_us %ld maxrss_kb %ld wall_us %ld", &code, &user,
                               &system, &rss, &wall) >= 4) {
            result.userSeconds = user / 1e6;
            result.systemSeconds = system / 1e6;
            result.maxRssKb = rss;
            result.programWallSeconds = wall / 1e6;
        }
    }
}

}  // namespace

void SetSpawner(const std::string& path) { spawner = path; }

long PeakResidentKb(pid_t pid) { return StatusField(pid, "VmHWM"); }

long VoluntarySwitches(pid_t pid) { return StatusField(pid, "voluntary_ctxt_switches"); }

// The first number in schedstat is the time spent on the CPU in nanoseconds; -1 means it could not
// be read.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long runNs = 0;
    return schedstat >> runNs ? runNs / 1e9 : -1;
}

PtyResult RunOnPty(const PtyRun& run) {
    PtyResult result;
    char resolved[PATH_MAX];
    std::string programPath = realpath(run.argv[0].c_str(), resolved) ? resolved : run.argv[0];
    int master = -1, slave = -1;
    int report[2] = {-1, -1};
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (pipe(report) != 0) return result;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        close(report[0]);
        close(report[1]);
        return result;
    }
    // Taken before the fork, so wallSeconds includes starting the spawner, unlike
    // programWallSeconds from the report.
    double start = Now();
    pid_t pid = fork();
    if (pid == 0) {
        close(master);
        close(report[0]);
        StartChild(run, slave, report[1]);
    }
    // While the parent held its own copies of these ends, neither the terminal nor the pipe could
    // report end of file.
    close(slave);
    close(report[1]);
    if (pid < 0) {
        close(master);
        close(report[0]);
        return result;
    }
    // Both are read until nothing is left, which would block forever on a quiet program without
    // O_NONBLOCK.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(report[0], F_SETFL, fcntl(report[0], F_GETFL) | O_NONBLOCK);

    pid_t program = -1;  // the measured program: the spawner's child
    std::string reportText;
    bool eof = false, reaped = false;
    double deadline = start + run.timeoutMs / 1000.0;
    double drainUntil = 0;
    char buffer[65536];
    // After end of file the loop sleeps instead of polling, since a hung-up terminal makes poll
    // return at once.
    while (!eof || !reaped) {
        pollfd p{master, POLLIN, 0};
        if (!eof)
            poll(&p, 1, run.pollPeak ? 2 : 20);
        else
            usleep(2000);
        for (;;) {
            ssize_t got = eof ? 0 : read(master, buffer, sizeof buffer);
            if (got > 0) {
                result.bytes += static_cast<size_t>(got);
                // Answered as a terminal would (a request cut between two reads is missed).
                if (std::string_view(buffer, static_cast<size_t>(got)).find("\x1b[5n") != std::string_view::npos) {
                    if (write(master, "\x1b[0n", 4) < 0) {
                    }
                }
                continue;
            }
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                eof = true;  // EIO: the slave side is closed
            break;
        }
        for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
            reportText.append(buffer, static_cast<size_t>(got));
        ReadReport(reportText, program, result);
        if (!reaped) {
            // Until its exec the child is a copy of the spawner: that memory is not the figure.
            if (run.pollPeak && program > 0 && RunsProgram(program, programPath)) {
                long peak = PeakResidentKb(program);
                if (peak > result.peakKb) result.peakKb = peak;
            }
            int status = 0;
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                reaped = true;
                result.wallSeconds = Now() - start;
                result.exited = WIFEXITED(status) && WEXITSTATUS(status) != 127;
                result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                // A child it left behind may keep the terminal open: drain briefly.
                drainUntil = Now() + 0.5;
            }
        }
        if (reaped && Now() > drainUntil) break;
        if (!reaped && Now() > deadline) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            result.exited = false;
            break;
        }
    }
    // The exit line may arrive after the loop's last read of the pipe, so it is emptied once more
    // before closing.
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
        reportText.append(buffer, static_cast<size_t>(got));
    ReadReport(reportText, program, result);
    close(report[0]);
    close(master);
    return result;
}

}  // namespace bench
