// The appointment scan on the host's file system beside remind(1) on the same reminders
// written as a remind file, over folders of 1,000, 4,000 and 8,190 dated message files (half
// of them before today) with 100 recurring and 1,000 unrelated files. Every figure is measured
// in interleaved pairs, ours and remind's one after the other, and reported as the min and
// median of the pair ratios. Wall time throughout: remind runs as a process of its own, the
// scan's directory reads are system calls; both count as the user waits for them.
//
//   kel_bench_scan [--remind=/usr/bin/remind] [--pairs=N] [--table-only]
//
// Prints the rows of figure 1 of the benchmark table; progress goes to stderr.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/message_folder.h"
#include "bench/scan_host.h"
#include "bench/table.h"

extern char** environ;

namespace {

constexpr int kSizes[] = {1000, 4000, 8190};
constexpr int kLargest = 8190;

struct Data {
    std::string root;
    std::map<int, std::string> folders;      // dated files -> folder
    std::map<int, std::string> remindFiles;  // dated files -> remind file
    std::string remind = "/usr/bin/remind";
    std::string driver;  // kel_bench_scan_driver
    int pairs = 41;
};
Data data;

double Now() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The wall time of one whole process, its output thrown away; -1 when it failed.
double RunQuietly(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    double start = Now();
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - start;
}

// The scan in this process, as the windows show it.
double ScanInProcess(int files, ScanMode mode) {
    double start = Now();
    int result = bench::ScanAsShown(data.folders[files], mode);
    double seconds = Now() - start;
    return result == 2 ? seconds : -1;
}

// Reading the directory alone: every name, nothing asked of any file.
double DirectoryRead(int files) {
    double start = Now();
    DIR* dir = opendir(data.folders[files].c_str());
    if (!dir) return -1;
    long names = 0;
    while (readdir(dir)) ++names;
    closedir(dir);
    double seconds = Now() - start;
    return names > 0 ? seconds : -1;
}

auto Remind(int files, bool heavy) {
    std::vector<std::string> words{data.remind};
    if (heavy) words.push_back("-n");
    words.push_back(data.remindFiles[files]);
    return [words] { return RunQuietly(words); };
}

std::string Ms(double seconds) { return seconds < 0 ? "failed" : bench::Format("%.2f ms", seconds * 1e3); }

void Progress(const char* what) { std::fprintf(stderr, "kel_bench_scan: %s\n", what); }

void FigureOne() {
    const char* folderText = "8,190 dated + 100 recurring + 1,000 other files";
    auto search = [](int files) { return [files] { return ScanInProcess(files, ScanMode::Search); }; };
    auto appointments = [](int files) { return [files] { return ScanInProcess(files, ScanMode::Appointments); }; };
    Progress("Search scan vs remind");
    bench::PairFigure s = bench::MeasurePairs(data.pairs, search(kLargest), Remind(kLargest, false));
    bench::PrintPairRow(
        "1",
        std::string("Search scan (and the first page's details), ") + folderText + ", vs remind on the same reminders",
        Ms(s.ours), "remind " + Ms(s.peer), s, 0.8, "median <= 0.80");
    Progress("Appointments scan vs remind");
    bench::PairFigure a = bench::MeasurePairs(data.pairs, appointments(kLargest), Remind(kLargest, false));
    bench::PrintPairRow("1", "Appointments scan, the same folder, vs remind", Ms(a.ours), "remind " + Ms(a.peer), a,
                        1.0, "median <= 1.00");
    Progress("whole processes");
    std::vector<std::string> driverSearch{data.driver, data.folders[kLargest], "search"};
    bench::PairFigure p = bench::MeasurePairs(
        data.pairs, [&] { return RunQuietly(driverSearch); }, Remind(kLargest, false));
    bench::PrintPairRow("1", "Search scan as a whole process (kel_bench_scan_driver: start, scan, exit) vs remind",
                        Ms(p.ours), "remind " + Ms(p.peer), p, -1, "");
    Progress("against remind -n");
    bench::PairFigure sn = bench::MeasurePairs(data.pairs, search(kLargest), Remind(kLargest, true));
    bench::PrintPairRow("1", "Search scan vs `remind -n` (every reminder's next date)", Ms(sn.ours),
                        "remind -n " + Ms(sn.peer), sn, 0.5, "far below: median <= 0.50");
    bench::PairFigure an = bench::MeasurePairs(data.pairs, appointments(kLargest), Remind(kLargest, true));
    bench::PrintPairRow("1", "Appointments scan vs `remind -n`", Ms(an.ours), "remind -n " + Ms(an.peer), an, 0.5,
                        "far below: median <= 0.50");
    Progress("floor");
    bench::PairFigure f = bench::MeasurePairs(
        data.pairs, [] { return DirectoryRead(kLargest); }, Remind(kLargest, false));
    bench::PrintPairRow("1", "floor: reading the directory alone (opendir, readdir, closedir) vs remind", Ms(f.ours),
                        "remind " + Ms(f.peer), f, -1, "");
    Progress("growth");
    std::string ours, peers;
    std::vector<double> scans;
    for (int files : kSizes) {
        bench::PairFigure g = bench::MeasurePairs(data.pairs / 2 + 1, search(files), Remind(files, false));
        ours += (ours.empty() ? "" : " / ") + Ms(g.ours);
        peers += (peers.empty() ? "" : " / ") + Ms(g.peer);
        scans.push_back(g.ours);
    }
    bench::PrintRow(
        "1",
        "Search scan vs remind at 1,000 / 4,000 / 8,190 dated files; ratio: the scan's growth 1,000 -> 8,190 (files x8.19)",
        ours, peers, scans.front() > 0 ? scans.back() / scans.front() : -1, "", -1);
}

}  // namespace

int main(int argc, char** argv) {
    bool tableOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--remind=", 9) == 0) {
            data.remind = argv[i] + 9;
        } else if (std::strncmp(argv[i], "--pairs=", 8) == 0) {
            data.pairs = std::max(1, std::atoi(argv[i] + 8));
        } else if (std::strcmp(argv[i], "--table-only") == 0) {
            tableOnly = true;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string here = length > 0 ? std::string(self, static_cast<size_t>(length)) : std::string(argv[0]);
    data.driver = here.substr(0, here.rfind('/') + 1) + "kel_bench_scan_driver";

    static bench::HostScanServices services;
    services.Install();
    bench::CivilDate today{session::dates.today.year, session::dates.today.month, session::dates.today.day};

    data.root = bench::MakeTempFolder("scan");
    if (data.root.empty()) {
        std::perror("temporary folder");
        return 1;
    }
    for (int files : kSizes) {
        bench::FolderPlan plan;
        plan.datedFiles = files;
        std::string folder = data.root + "/msgs-" + std::to_string(files);
        std::string remindFile = data.root + "/reminders-" + std::to_string(files) + ".rem";
        if (bench::WriteMessageFolder(folder, plan, today) < 0 ||
            bench::WriteRemindFile(remindFile, plan, today) != 0) {
            std::perror(folder.c_str());
            bench::RemoveTree(data.root);
            return 1;
        }
        data.folders[files] = folder;
        data.remindFiles[files] = remindFile;
    }
    if (!tableOnly) bench::PrintTableHeader();
    FigureOne();
    bench::RemoveTree(data.root);
    return 0;
}
