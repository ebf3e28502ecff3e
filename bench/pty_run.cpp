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
#include <sstream>

namespace bench {

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

long StatusField(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t length = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    return 0;
}

[[noreturn]] void StartChild(const PtyRun& run, int slave) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& word : run.argv) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

bool RunsProgram(pid_t pid, const std::string& path) {
    char target[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    return path.compare(0, std::string::npos, target, static_cast<size_t>(length)) == 0;
}

}  // namespace

long PeakResidentKb(pid_t pid) { return StatusField(pid, "VmHWM"); }

long VoluntarySwitches(pid_t pid) { return StatusField(pid, "voluntary_ctxt_switches"); }

double ProcessCpuSeconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long runNs = 0;
    if (schedstat >> runNs) return runNs / 1e9;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

PtyResult RunOnPty(const PtyRun& run) {
    PtyResult result;
    char resolved[PATH_MAX];
    std::string programPath = realpath(run.argv[0].c_str(), resolved) ? resolved : run.argv[0];
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return result;
    double start = Now();
    pid_t pid = fork();
    if (pid < 0) {
        close(master);
        close(slave);
        return result;
    }
    if (pid == 0) {
        close(master);
        StartChild(run, slave);
    }
    close(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    bool eof = false, reaped = false;
    double deadline = start + run.timeoutMs / 1000.0;
    double drainUntil = 0;
    char buffer[65536];
    while (!eof || !reaped) {
        pollfd p{master, POLLIN, 0};
        if (!eof) poll(&p, 1, run.pollPeak ? 2 : 20);
        else usleep(2000);
        for (;;) {
            ssize_t got = eof ? 0 : read(master, buffer, sizeof buffer);
            if (got > 0) {
                result.bytes += static_cast<size_t>(got);
                continue;
            }
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) eof = true;   // EIO: the slave side is closed
            break;
        }
        if (!reaped) {
            // Until the exec the child is a copy of this program: its memory is not the figure.
            if (run.pollPeak && RunsProgram(pid, programPath)) {
                long peak = PeakResidentKb(pid);
                if (peak > result.peakKb) result.peakKb = peak;
            }
            int status = 0;
            rusage usage{};
            pid_t r = wait4(pid, &status, WNOHANG, &usage);
            if (r == pid) {
                reaped = true;
                result.wallSeconds = Now() - start;
                result.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
                result.exited = WIFEXITED(status);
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
    close(master);
    return result;
}

}  // namespace bench
