// The appointment scan on the host's file system beside remind(1) on the same reminders
// written as a remind file, over folders of 1,000, 4,000 and 8,190 dated message files (half
// of them before today) with 100 recurring and 1,000 unrelated files. Both sides of every row
// run as whole processes on a pseudo-terminal, in interleaved pairs, ours and remind's one
// after the other, and are reported as the min and median of the pair ratios: ours is
// kel_bench_scan_driver (start, scan, the first page's details, exit) from the installed
// helpers, linked as the product is. The same scan timed inside this process stands beside it,
// in a column of its own. Wall time throughout, from the fork to the end of the wait: the
// directory reads are system calls, and both count as the user waits for them.
//
//   kel_bench_scan [--remind=/usr/bin/remind] [--helpers=DIR] [--pairs=N] [--table-only]
//
// DIR holds kel_bench_scan_driver and kel_bench_floor_readdir (default: beside this program).
// Prints the rows of figure 1 of the benchmark table; progress goes to stderr.
#include <dirent.h>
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
#include "bench/pty_run.h"
#include "bench/scan_host.h"
#include "bench/table.h"

namespace {

constexpr int kSizes[] = {1000, 4000, 8190};
constexpr int kLargest = 8190;

struct Data {
    std::string root;
    std::map<int, std::string> folders;      // dated files -> folder
    std::map<int, std::string> remindFiles;  // dated files -> remind file
    std::string remind = "/usr/bin/remind";
    std::string helpers;  // the folder of kel_bench_scan_driver and kel_bench_floor_readdir
    int pairs = 41;
};
Data data;

double Now() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The wall time of one whole process on a terminal of its own; -1 when it failed.
double WholeProcess(const std::vector<std::string>& argv) {
    bench::PtyRun run;
    run.argv = argv;
    bench::PtyResult r = bench::RunOnPty(run);
    return r.exited && r.exitCode == 0 ? r.programWallSeconds : -1;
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
    return [words] { return WholeProcess(words); };
}

auto Driver(int files, ScanMode mode) {
    std::vector<std::string> words{data.helpers + "kel_bench_scan_driver", data.folders[files],
                                   mode == ScanMode::Search ? "search" : "appointments"};
    return [words] { return WholeProcess(words); };
}

auto InProcess(int files, ScanMode mode) {
    return [files, mode] { return ScanInProcess(files, mode); };
}

std::string Ms(double seconds) { return seconds < 0 ? "failed" : bench::Format("%.2f ms", seconds * 1e3); }

// "2.67 ms; 0.49 / 0.70": the in-process figure and its pair ratios against the peer's whole
// process.
std::string InProcessText(const bench::PairFigure& f) { return Ms(f.ours) + "; " + bench::RatioText(f); }

void Progress(const char* what) { std::fprintf(stderr, "kel_bench_scan: %s\n", what); }

// One row of a scan against a remind run: both as whole processes, and the scan in-process.
void ScanRow(const std::string& what, ScanMode mode, bool heavy, double limit, const std::string& target) {
    bench::PairFigure whole = bench::MeasurePairs(data.pairs, Driver(kLargest, mode), Remind(kLargest, heavy));
    bench::PairFigure inside = bench::MeasurePairs(data.pairs, InProcess(kLargest, mode), Remind(kLargest, heavy));
    std::string peer = (heavy ? "remind -n " : "remind ") + Ms(whole.peer);
    bench::Row row = bench::PairRow("1", what, Ms(whole.ours), peer, whole, limit, target);
    row.inProcess = InProcessText(inside);
    bench::PrintRow(row);
}

void FigureOne() {
    const std::string folderText = "8,190 dated + 100 recurring + 1,000 other files";
    Progress("Search scan vs remind");
    ScanRow("Search scan (and the first page's details), " + folderText + ", vs remind on the same reminders",
            ScanMode::Search, false, 0.8, "median <= 0.80");
    Progress("Appointments scan vs remind");
    ScanRow("Appointments scan, the same folder, vs remind", ScanMode::Appointments, false, 0.9, "median <= 0.90");
    Progress("against remind -n");
    ScanRow("Search scan vs `remind -n` (every reminder's next date)", ScanMode::Search, true, 0.5,
            "far below: median <= 0.50");
    ScanRow("Appointments scan vs `remind -n`", ScanMode::Appointments, true, 0.5, "far below: median <= 0.50");

    Progress("floor");
    std::vector<std::string> floorWords{data.helpers + "kel_bench_floor_readdir", data.folders[kLargest]};
    bench::PairFigure f = bench::MeasurePairs(
        data.pairs, [&] { return WholeProcess(floorWords); }, Remind(kLargest, false));
    bench::PairFigure fi = bench::MeasurePairs(
        data.pairs, [] { return DirectoryRead(kLargest); }, Remind(kLargest, false));
    bench::Row floor =
        bench::PairRow("1", "floor: reading the directory alone (a static opendir, readdir, closedir) vs remind",
                       Ms(f.ours), "remind " + Ms(f.peer), f, -1, "");
    floor.inProcess = InProcessText(fi);
    bench::PrintRow(floor);

    Progress("growth");
    std::string ours, peers, inside;
    std::vector<double> scans, insideScans;
    for (int files : kSizes) {
        bench::PairFigure g =
            bench::MeasurePairs(data.pairs / 2 + 1, Driver(files, ScanMode::Search), Remind(files, false));
        bench::PairFigure gi =
            bench::MeasurePairs(data.pairs / 2 + 1, InProcess(files, ScanMode::Search), Remind(files, false));
        ours += (ours.empty() ? "" : " / ") + Ms(g.ours);
        peers += (peers.empty() ? "" : " / ") + Ms(g.peer);
        inside += (inside.empty() ? "" : " / ") + Ms(gi.ours);
        scans.push_back(g.ours);
        insideScans.push_back(gi.ours);
    }
    auto growth = [](const std::vector<double>& times) {
        return times.front() > 0 ? times.back() / times.front() : -1;
    };
    bench::Row row = bench::PlainRow(
        "1",
        "Search scan vs remind at 1,000 / 4,000 / 8,190 dated files; ratio: the scan's growth 1,000 -> 8,190 (files x8.19)",
        ours, peers, growth(scans), "", -1);
    row.inProcess = inside + bench::Format("; growth %.2f", growth(insideScans));
    bench::PrintRow(row);
}

}  // namespace

int main(int argc, char** argv) {
    bool tableOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--remind=", 9) == 0) {
            data.remind = argv[i] + 9;
        } else if (std::strncmp(argv[i], "--helpers=", 10) == 0) {
            data.helpers = std::string(argv[i] + 10) + "/";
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
    std::string ownFolder = here.substr(0, here.rfind('/') + 1);
    if (data.helpers.empty()) data.helpers = ownFolder;
    bench::SetSpawner(ownFolder + "kel_bench_spawn");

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
