// kel_bench_spawn PROGRAM ARGS...: runs the program as its child and writes what wait4 says of
// it to file descriptor 3: "pid P\n" at the start, "exit E user_us U sys_us S maxrss_kb M wall_us W\n" at
// the end (W from before the fork to the end of the wait); exits with the child's exit code.
//
// Linked statically and kept tiny on purpose: a process's peak resident memory (ru_maxrss)
// counts what it had before exec too, so whoever forks the measured program must itself be
// smaller than it. The benchmark programs are far larger than the programs they measure.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
    if (argc < 2) return 127;
    constexpr int kReport = 3;
    fcntl(kReport, F_SETFD, FD_CLOEXEC);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    char line[160];
    int length = std::snprintf(line, sizeof line, "pid %d\n", static_cast<int>(pid));
    if (write(kReport, line, static_cast<size_t>(length)) < 0) {
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    length = std::snprintf(line, sizeof line, "exit %d user_us %ld sys_us %ld maxrss_kb %ld wall_us %ld\n", code,
                           usage.ru_utime.tv_sec * 1000000L + usage.ru_utime.tv_usec,
                           usage.ru_stime.tv_sec * 1000000L + usage.ru_stime.tv_usec, usage.ru_maxrss,
                           (end.tv_sec - start.tv_sec) * 1000000L + (end.tv_nsec - start.tv_nsec) / 1000);
    if (write(kReport, line, static_cast<size_t>(length)) < 0) {
    }
    return code;
}
