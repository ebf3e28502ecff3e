// The appointment scan on the host's file system, in both modes, over folders of 1,000, 4,000
// and 8,190 dated message files (half of them before today) with 100 recurring and 1,000
// unrelated files; beside it remind(1) on the same reminders written as a remind file.
//
//   kel_bench_scan [--remind=/usr/bin/remind] [--table-only] [Google Benchmark flags]
//
// Prints Google Benchmark's own lines and then the rows of figure 1 of the benchmark table.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "appointments/names.h"
#include "appointments/scan.h"
#include "bench/message_folder.h"
#include "bench/table.h"
#include "main/startup.h"
#include "platform/host/files.h"
#include "platform/host/system.h"
#include "platform/platform.h"
#include "settings/dates.h"

extern char** environ;

namespace {

constexpr int kSizes[] = {1000, 4000, 8190};
constexpr int kLargest = 8190;

// The scan needs only the directory search, the memory blocks and the drives' letter-case
// policy of the host; the terminal is never touched.
struct HostScanServices {
    platform::host::HostCriticalErrors critical{nullptr};
    platform::host::HostDirectorySearch search{critical};
    platform::host::HostMemory memory;
    platform::host::HostDrives drives{critical};
    platform::host::HostCalendar calendar;

    void Install() {
        platform::Services services;
        services.search = &search;
        services.memory = &memory;
        services.drives = &drives;
        services.criticalErrors = &critical;
        services.calendar = &calendar;
        platform::Install(services);
    }
};

struct Data {
    std::string root;
    std::map<int, std::string> folders;      // dated files -> folder
    std::map<int, std::string> remindFiles;  // dated files -> remind file
    std::string remind = "/usr/bin/remind";
};
Data data;

// "C:\tmp\kel-scan-x\msgs-8190\KEL_MAIN": the scan names its pattern beside the program.
std::string ProgramPathIn(const std::string& folder) {
    std::string dos = "C:";
    for (char c : folder) dos += c == '/' ? '\\' : c;
    return dos + "\\KEL_MAIN";
}

void UseFolder(int files) { SetProgramPath(ProgramPathIn(data.folders[files]).c_str()); }

void BM_Scan(benchmark::State& state, ScanMode mode, int files) {
    UseFolder(files);
    int result = 0;
    for (auto _ : state) {
        result = ScanAppointments(mode);
        benchmark::DoNotOptimize(result);
    }
    state.counters["belated_or_listed"] = SpecificDateCatalogue.Count();
    state.counters["recurring"] = MultiDateCatalogue.Count();
    ReleaseCatalogues();
    if (result != 2) state.SkipWithError("the scan did not find the messages");
}

// Both directory passes alone, as the scan makes them: the floor under any sort.
void BM_DirectoryPasses(benchmark::State& state, int files) {
    UseFolder(files);
    MakeSearchPattern();
    std::string pattern = ProgramFile(NameTemplate);
    for (auto _ : state) {
        int entries = 0;
        for (int pass = 0; pass < 2; ++pass) {
            platform::FindData found;
            for (int rc = DirSearch().FindFirst(pattern.c_str(), 0x3F, found); rc == 0; rc = DirSearch().FindNext(found)) {
                AppointmentEntry entry;
                if (ParseAppointmentName(found.name, found.size, found.attributes, entry) != NameClass::Invalid) ++entries;
            }
        }
        benchmark::DoNotOptimize(entries);
    }
}

// The belated messages in the order the directory gives them, as the Search scan sorts them.
std::vector<AppointmentEntry> BelatedInDirectoryOrder(int files) {
    UseFolder(files);
    MakeSearchPattern();
    std::string pattern = ProgramFile(NameTemplate);
    AppointmentEntry today;
    today.year = static_cast<uint8_t>(session::dates.today.year - 1990);
    today.month = session::dates.today.month;
    today.day = session::dates.today.day;
    std::vector<AppointmentEntry> belated;
    platform::FindData found;
    for (int rc = DirSearch().FindFirst(pattern.c_str(), 0x3F, found); rc == 0; rc = DirSearch().FindNext(found)) {
        AppointmentEntry entry;
        if (ParseAppointmentName(found.name, found.size, found.attributes, entry) == NameClass::SpecificDate &&
            DateKey(entry) < DateKey(today))
            belated.push_back(entry);
    }
    return belated;
}

void BM_SortBelated(benchmark::State& state, int files) {
    std::vector<AppointmentEntry> unsorted = BelatedInDirectoryOrder(files);
    std::vector<AppointmentEntry> records;
    for (auto _ : state) {
        state.PauseTiming();
        records = unsorted;
        state.ResumeTiming();
        SortCatalogue(records.data(), static_cast<uint16_t>(records.size() - 1));
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["records"] = static_cast<double>(unsorted.size());
}

// The least two directory passes can cost on this file system: readdir and one fstatat on the
// open directory for each name of the message form, nothing else.
void BM_DirectoryFloor(benchmark::State& state, int files, int passes) {
    std::string folder = data.folders[files];
    for (auto _ : state) {
        long bytes = 0;
        for (int pass = 0; pass < passes; ++pass) {
            DIR* dir = opendir(folder.c_str());
            if (!dir) break;
            while (dirent* entry = readdir(dir)) {
                const char* n = entry->d_name;
                if (std::strlen(n) != 12 || n[2] != '-' || n[5] != '-' || std::strcmp(n + 8, ".APT") != 0) continue;
                struct stat info;
                if (fstatat(dirfd(dir), n, &info, 0) == 0) bytes += info.st_size;
            }
            closedir(dir);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// One whole process, its output thrown away; 0 or -1.
int RunQuietly(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return 0;
}

void BM_Process(benchmark::State& state, std::vector<std::string> words) {
    for (auto _ : state)
        if (RunQuietly(words) != 0) {
            state.SkipWithError(("could not run " + words[0]).c_str());
            break;
        }
}

// Keeps the median of every benchmark (or its single run) for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> milliseconds;
    std::map<std::string, bool> failed;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            std::string name = run.run_name.function_name;
            if (run.error_occurred) failed[name] = true;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            // Adjusted times are in the run's unit; the multiplier is that unit's per second.
            milliseconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        }
    }
    double Ms(const std::string& name) const {
        if (failed.count(name)) return -2;
        auto it = milliseconds.find(name);
        return it == milliseconds.end() ? -1 : it->second;
    }
};

std::string Name(const char* kind, int files) { return std::string(kind) + "/" + std::to_string(files); }

// -1: not run (filtered out), -2: the benchmark reported an error.
std::string Ms(double value) {
    if (value == -2) return "failed";
    return value < 0 ? "not run" : bench::Format("%.2f ms", value);
}

void PrintFigureOne(const TableReporter& r) {
    double search = r.Ms(Name("scan_search", kLargest));
    double remind = r.Ms(Name("remind", kLargest));
    bench::PrintRow("1", "Search scan, 8,190 dated + 100 recurring + 1,000 other files, vs remind on the same reminders",
                    Ms(search), Ms(remind), search > 0 && remind > 0 ? search / remind : -1, "ratio <= 1.00",
                    search > 0 && remind > 0 ? search <= remind : 0);
    for (const char* kind : {"scan_search", "scan_appointments", "remind"}) {
        std::string ours, peer;
        double first = r.Ms(Name(kind, kSizes[0]));
        double last = r.Ms(Name(kind, kLargest));
        std::string times;
        for (int files : kSizes) times += (times.empty() ? "" : " / ") + Ms(r.Ms(Name(kind, files)));
        std::string what = std::string(kind == std::string("remind") ? "remind" : kind == std::string("scan_search") ? "Search scan" : "Appointments scan") +
                           ": 1,000 / 4,000 / 8,190 dated files; growth 1,000 -> 8,190 (files x8.19)";
        bool isRemind = kind == std::string("remind");
        bench::PrintRow("1", what, isRemind ? "" : times, isRemind ? times : "",
                        first > 0 && last > 0 ? last / first : -1, "", -1);
    }
    double passes = r.Ms(Name("directory_passes", kLargest));
    double sort = r.Ms(Name("sort_belated", kLargest));
    bench::PrintRow("1", "of the 8,190-file Search scan: both directory passes alone / sorting the belated half "
                         "(no equal keys: the exchange sort's order by std::sort)",
                    Ms(passes) + " / " + Ms(sort), "", -1, "", -1);
    double floor2 = r.Ms(Name("directory_floor_two_passes", kLargest));
    double floor1 = r.Ms(Name("directory_floor_one_pass", kLargest));
    bench::PrintRow("1", "what it would take: readdir + one fstatat per message name, two passes / one pass",
                    Ms(floor2) + " / " + Ms(floor1), Ms(remind), -1, "", -1);
}

}  // namespace

int main(int argc, char** argv) {
    bool tableOnly = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--remind=", 9) == 0) {
            data.remind = argv[i] + 9;
        } else if (std::strcmp(argv[i], "--table-only") == 0) {
            tableOnly = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    static HostScanServices services;
    services.Install();
    ReadToday();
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
        if (bench::WriteMessageFolder(folder, plan, today) < 0 || bench::WriteRemindFile(remindFile, plan, today) != 0) {
            std::perror(folder.c_str());
            bench::RemoveTree(data.root);
            return 1;
        }
        data.folders[files] = folder;
        data.remindFiles[files] = remindFile;
    }

    // Wall time throughout: remind runs as a process of its own, the scan's directory reads
    // are system calls; both count as the user waits for them.
    std::vector<benchmark::internal::Benchmark*> all;
    for (int files : kSizes) {
        all.push_back(benchmark::RegisterBenchmark(Name("scan_search", files).c_str(), BM_Scan, ScanMode::Search, files));
        all.push_back(benchmark::RegisterBenchmark(Name("scan_appointments", files).c_str(), BM_Scan,
                                                   ScanMode::Appointments, files));
        all.push_back(benchmark::RegisterBenchmark(Name("remind", files).c_str(), BM_Process,
                                                   std::vector<std::string>{data.remind, data.remindFiles[files]}));
    }
    all.push_back(benchmark::RegisterBenchmark(Name("directory_passes", kLargest).c_str(), BM_DirectoryPasses, kLargest));
    all.push_back(benchmark::RegisterBenchmark(Name("sort_belated", kLargest).c_str(), BM_SortBelated, kLargest));
    all.push_back(benchmark::RegisterBenchmark(Name("directory_floor_two_passes", kLargest).c_str(), BM_DirectoryFloor, kLargest, 2));
    all.push_back(benchmark::RegisterBenchmark(Name("directory_floor_one_pass", kLargest).c_str(), BM_DirectoryFloor, kLargest, 1));
    for (benchmark::internal::Benchmark* b : all) b->UseRealTime()->Unit(benchmark::kMillisecond);

    // Google Benchmark's own lines go to stderr, the table rows alone to stdout.
    TableReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (!tableOnly) {
        std::printf("\n");
        bench::PrintTableHeader();
    }
    PrintFigureOne(reporter);
    bench::RemoveTree(data.root);
    return 0;
}
