// The two programs as whole processes on a pseudo-terminal, beside what a user would run
// instead: a batch call against anacron deciding that nothing is due (CPU), the launcher
// against /bin/sh while a batch file runs (peak memory), the bytes the main program writes
// to the terminal against the least a screen change needs, and what it costs while it waits.
//
//   kel_bench_programs [--bin=DIR] [--helpers=DIR] [--anacron=PATH] [--runs=N]
//                      [--idle-seconds=S] [--figures=2345] [--label=TEXT] [--table-only] [--keep]
//
// --bin names an installed copy of the programs (cmake --install); every installation folder
// of the figures holds hard links to its files, so that the programs measured are the files
// the install wrote. --helpers names the installed floors (default: beside this program).
// Prints the rows of figures 2 to 5 of the benchmark table; progress goes to stderr.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/message_folder.h"
#include "bench/pty_run.h"
#include "bench/screen_cost.h"
#include "bench/table.h"
#include "tests/e2e/harness.h"

namespace {

struct Options {
    std::string bin = KEL_BIN_DIR;
    std::string helpers;  // with its '/'
    std::string anacron = "/usr/sbin/anacron";
    int runs = 21;
    int idleSeconds = 10;
    std::string figures = "2345";
    bool tableOnly = false;
    bool keep = false;
};
Options options;
std::string root;
std::string spawnerFolder;  // where the helper programs of the benchmarks are, with its '/'

// The locale a user's terminal has: the main program draws its frames in UTF-8 then.
const std::vector<std::pair<std::string, std::string>> kTerminalEnv = {
    {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};

void Progress(const char* format, const std::string& text = "") {
    std::fprintf(stderr, format, text.c_str());
    std::fputc('\n', stderr);
}

bool WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return out.good() && chmod(path.c_str(), mode) == 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    out.close();
    struct stat info;
    return in && out.good() && stat(from.c_str(), &info) == 0 && chmod(to.c_str(), info.st_mode & 07777) == 0;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The installed file itself under a second name; a copy where no link can be made (another
// file system). How a program's file was written shows in what its pages cost to map.
bool LinkOrCopy(const std::string& from, const std::string& to) {
    return link(from.c_str(), to.c_str()) == 0 || CopyFile(from, to);
}

// An installation folder: the programs side by side, as the user installs them.
std::string MakeInstallation(const char* name, bool withLauncher) {
    std::string folder = root + "/" + name;
    mkdir(folder.c_str(), 0755);
    LinkOrCopy(options.bin + "/kel_main", folder + "/kel_main");
    if (withLauncher) LinkOrCopy(options.bin + "/kelvarin", folder + "/kelvarin");
    return folder;
}

// A settings file made by the program itself on a first batch call in an empty folder: the
// notice about the missing file is answered, nothing is due, the day's search finds nothing.
std::string seedSettings;
bool MakeSeedSettings() {
    std::string folder = MakeInstallation("seed", false);
    e2e::PtySession session;
    e2e::LaunchOptions launch;
    launch.program = folder + "/kel_main";
    launch.args = {"BATCH", "SN"};
    launch.workingDirectory = folder;
    launch.env = kTerminalEnv;
    if (!session.Start(launch)) return false;
    for (int answer = 0; answer < 3 && session.Running(); ++answer) {
        session.WaitForQuiet(400, 5000);
        if (session.Running()) session.SendKey(e2e::Key::Enter);
    }
    int code = -1, signal = 0;
    if (!session.WaitForExit(10000, code, signal)) return false;
    seedSettings = folder + "/KELVARIN.DAT";
    return Exists(seedSettings);
}

std::string Kb(long kb) { return std::to_string(kb) + " KiB"; }
std::string Ms(double seconds) { return bench::Format("%.2f ms", seconds * 1e3); }

// --- 2. A batch call against anacron -------------------------------------------------------

bench::PtyResult RunBatchCall(const std::string& folder, const char* code) {
    bench::PtyRun run;
    run.argv = {folder + "/kel_main", "BATCH", code};
    run.directory = folder;
    run.env = kTerminalEnv;
    return bench::RunOnPty(run);
}

bool BannerSays(const std::string& folder, const char* code, const char* text) {
    e2e::PtySession session;
    e2e::LaunchOptions launch;
    launch.program = folder + "/kel_main";
    launch.args = {"BATCH", code};
    launch.workingDirectory = folder;
    launch.env = kTerminalEnv;
    if (!session.Start(launch)) return false;
    int exitCode = -1, signal = 0;
    session.WaitForExit(10000, exitCode, signal);
    return session.ScreenContains(text) || session.Output().find(text) != std::string::npos;
}

// The installation folder of figure 2: DAILY.BAT, WEEKLY.BAT and MONTHLY.BAT have all run
// today, so that a second call of the day (SN) and the call after MONTHLY.BAT (9N) find
// nothing due; with `messages`, the 8,190 dated files and the rest of figure 1's folder too.
std::string MakeBatchFolder(const char* name, bool messages) {
    std::string folder = MakeInstallation(name, false);
    CopyFile(seedSettings, folder + "/KELVARIN.DAT");
    if (messages) {
        bench::FolderPlan plan;
        plan.datedFiles = 8190;
        bench::WriteMessageFolder(folder, plan, bench::LocalToday());
    }
    for (const char* job : {"DAILY.BAT", "WEEKLY.BAT", "MONTHLY.BAT"})
        WriteFile(folder + "/" + job, ": nothing to do\n", 0755);
    std::string code = "SN";
    for (int call = 0; call < 8; ++call) {
        bench::PtyResult r = RunBatchCall(folder, code.c_str());
        if (!r.exited) break;
        if (r.exitCode < 1 || r.exitCode > 10) break;  // 0: nothing more is due today
        code = std::string(1, static_cast<char>('0' + r.exitCode - 1)) + "N";
    }
    return folder;
}

// 1/18.2 s: the banner's opening waits one timer tick on the host, whatever the phase.
constexpr double kTickSeconds = 65536.0 / 1193180.0;

void FigureTwo() {
    Progress("figure 2: batch calls against anacron");
    std::string folder = MakeBatchFolder("batch", false);
    std::string crowded = MakeBatchFolder("batch-8190", true);

    std::string spool = root + "/anacron-spool";
    std::string tab = root + "/anacrontab";
    mkdir(spool.c_str(), 0700);
    WriteFile(tab, "SHELL=/bin/sh\nPATH=/usr/bin:/bin\n1\t0\tdaily\ttrue\n7\t0\tweekly\ttrue\n30\t0\tmonthly\ttrue\n");
    bench::PtyRun stamp;
    stamp.argv = {options.anacron, "-u", "-t", tab, "-S", spool};
    bench::RunOnPty(stamp);
    bench::PtyRun anacron;
    // -d in the foreground, -n no start-up delay, -q quiet: the timestamps say nothing is due.
    anacron.argv = {options.anacron, "-d", "-q", "-n", "-t", tab, "-S", spool};
    bench::PtyRun trueRun;
    trueRun.argv = {"/bin/true"};
    bench::PtyRun callFloor;
    std::string floorFile = root + "/floor.dat";
    CopyFile(seedSettings, floorFile);
    callFloor.argv = {options.helpers + "kel_bench_floor_call", floorFile};
    bench::PtyRun tickFloor;
    tickFloor.argv = {options.helpers + "kel_bench_floor_tick"};

    // What the calls show, once, on a terminal that can be read.
    std::string secondNote = BannerSays(folder, "SN", "Second call a day.") ? "" : " (not message 0!)";
    std::string ninthNote = BannerSays(folder, "9N", "Successful completion") ? "" : " (not message 12!)";
    if (!BannerSays(crowded, "SN", "Second call a day.")) secondNote += " (8,190: not message 0!)";

    // Peak resident memory (ru_maxrss) of every run: neither side starts a child here.
    std::vector<double> secondPeaks, ninthPeaks, crowdedPeaks, peerPeaks;
    int badExits = 0;
    auto batch = [&](const std::string& where, const char* code, std::vector<double>* peaks, bool wall = false) {
        return [&, where, code, peaks, wall] {
            bench::PtyResult r = RunBatchCall(where, code);
            if (peaks) peaks->push_back(static_cast<double>(r.maxRssKb));
            if (!r.exited || r.exitCode != 0) {
                ++badExits;
                return -1.0;
            }
            return wall ? r.programWallSeconds : r.CpuSeconds();
        };
    };
    auto measure = [&](const bench::PtyRun& run, std::vector<double>* peaks, bool wall = false) {
        return [&, peaks, wall] {
            bench::PtyResult r = bench::RunOnPty(run);
            if (peaks) peaks->push_back(static_cast<double>(r.maxRssKb));
            if (!r.exited || r.exitCode != 0) return -1.0;
            return wall ? r.programWallSeconds : r.CpuSeconds();
        };
    };
    const int runs = options.runs;
    bench::PairFigure sn = bench::MeasurePairs(runs, batch(folder, "SN", &secondPeaks), measure(anacron, &peerPeaks));
    bench::PairFigure nn = bench::MeasurePairs(runs, batch(folder, "9N", &ninthPeaks), measure(anacron, &peerPeaks));
    bench::PairFigure snCrowded =
        bench::MeasurePairs(runs, batch(crowded, "SN", &crowdedPeaks), measure(anacron, nullptr));
    bench::PairFigure nnCrowded =
        bench::MeasurePairs(runs, batch(crowded, "9N", &crowdedPeaks), measure(anacron, nullptr));
    bench::PairFigure snWall =
        bench::MeasurePairs(runs, batch(folder, "SN", nullptr, true), measure(anacron, nullptr, true));
    bench::PairFigure callFloorPairs =
        bench::MeasurePairs(runs, measure(callFloor, nullptr), measure(anacron, nullptr));
    bench::PairFigure trueFloor = bench::MeasurePairs(runs, measure(trueRun, nullptr), measure(anacron, nullptr));
    bench::PairFigure tickFloorPairs =
        bench::MeasurePairs(runs, measure(tickFloor, nullptr), measure(anacron, nullptr));
    std::string exits = badExits ? " (" + std::to_string(badExits) + " runs did not exit with 0!)" : "";

    const char* cpuTarget = "median <= 1.00";
    bench::PrintRow(bench::PairRow(
        "2",
        "CPU user+sys, `kel_main BATCH SN`, second call of the day (message 0) vs `anacron -d -q -n` with 3 jobs, none due",
        Ms(sn.ours) + secondNote + exits, "anacron " + Ms(sn.peer), sn, 1.0, cpuTarget));
    bench::PrintRow(
        bench::PairRow("2", "CPU user+sys, `kel_main BATCH 9N`, nothing more due (message 12) vs the same anacron run",
                       Ms(nn.ours) + ninthNote, "anacron " + Ms(nn.peer), nn, 1.0, cpuTarget));
    bench::PrintRow(bench::PairRow(
        "2", "CPU user+sys, `BATCH SN` in a folder holding 8,190 dated + 100 recurring + 1,000 other files",
        Ms(snCrowded.ours), "anacron " + Ms(snCrowded.peer), snCrowded, 1.0, cpuTarget));
    bench::PrintRow(bench::PairRow("2", "CPU user+sys, `BATCH 9N` in that folder (the day's search already made)",
                                   Ms(nnCrowded.ours), "anacron " + Ms(nnCrowded.peer), nnCrowded, 1.0, cpuTarget));
    bench::PrintRow(bench::PairRow("2",
                                   "floor: a static program that reads the 476 bytes of settings, waits the opening's "
                                   "one tick and reads them back, as a call with nothing due does, vs anacron",
                                   Ms(callFloorPairs.ours), "anacron " + Ms(callFloorPairs.peer), callFloorPairs, -1,
                                   ""));
    bench::PrintRow(bench::PairRow("2", "floor: /bin/true vs anacron", Ms(trueFloor.ours),
                                   "anacron " + Ms(trueFloor.peer), trueFloor, -1, ""));
    bench::PrintRow(bench::PairRow("2", "floor: a static program that only waits the opening's one tick vs anacron",
                                   Ms(tickFloorPairs.ours), "anacron " + Ms(tickFloorPairs.peer), tickFloorPairs, -1,
                                   ""));
    double beyond = snWall.ours - kTickSeconds;
    bench::Row wall = bench::PairRow(
        "2",
        "wall time, `BATCH SN` vs the same anacron run; of ours, what is not the opening's one-tick wait (54.9 ms)",
        Ms(snWall.ours) + "; " + Ms(beyond) + " beyond", "anacron " + Ms(snWall.peer), snWall, -1, "beyond <= 5 ms");
    wall.met = snWall.ours >= 0 ? beyond <= 0.005 : 0;
    bench::PrintRow(wall);
    double second = bench::MedianOf(secondPeaks), ninth = bench::MedianOf(ninthPeaks);
    double crowdedPeak = bench::MedianOf(crowdedPeaks), peer = bench::MedianOf(peerPeaks);
    double largest = std::max({second, ninth, crowdedPeak});
    double ratio = peer > 0 ? largest / peer : -1;
    bench::PrintRow(bench::PlainRow(
        "2",
        "peak resident memory (ru_maxrss, median of the runs) of `kel_main` SN / 9N / in the 8,190-file folder vs "
        "anacron's; ratio: the largest of the three",
        Kb(static_cast<long>(second)) + " / " + Kb(static_cast<long>(ninth)) + " / " +
            Kb(static_cast<long>(crowdedPeak)),
        "anacron " + Kb(static_cast<long>(peer)), ratio, "ratio <= 0.70", ratio >= 0 && ratio <= 0.7));
}

// --- 3. The launcher's own peak memory while a batch file runs -----------------------------

void FigureThree() {
    Progress("figure 3: the launcher against /bin/sh");
    std::string folder = MakeInstallation("launcher", true);
    // Long enough to be seen running: the launcher waits on it as the shell waits on its child.
    WriteFile(folder + "/DAILY.BAT", "sleep 0.3\n", 0755);
    WriteFile(folder + "/sequence.sh", "/bin/sh ./DAILY.BAT\ntrue\n", 0644);
    int launcherCode = -2, calls = 0;
    int runs = std::max(3, options.runs / 4);
    auto launcherPeak = [&] {
        CopyFile(seedSettings, folder + "/KELVARIN.DAT");  // DAILY.BAT is due again
        bench::PtyRun launcher;
        launcher.argv = {folder + "/kelvarin"};
        launcher.directory = folder;
        launcher.env = kTerminalEnv;
        launcher.pollPeak = true;
        bench::PtyResult l = bench::RunOnPty(launcher);
        launcherCode = l.exited ? l.exitCode : -1;
        calls = l.wallSeconds >= 0.3 ? 1 : 0;  // the batch file's 0.3 s were waited for
        return static_cast<double>(l.peakKb);
    };
    auto shellPeak = [&] {
        bench::PtyRun sh;
        sh.argv = {"/bin/sh", "./sequence.sh"};
        sh.directory = folder;
        sh.env = kTerminalEnv;
        sh.pollPeak = true;
        return static_cast<double>(bench::RunOnPty(sh).peakKb);
    };
    bench::PairFigure f = bench::MeasurePairs(runs, launcherPeak, shellPeak);
    std::string note = launcherCode == 0 ? "" : " (exit " + std::to_string(launcherCode) + "!)";
    if (!calls) note += " (DAILY.BAT did not run!)";
    bench::PrintRow(bench::PairRow(
        "3", "peak resident memory (VmHWM) of the launcher itself while DAILY.BAT runs vs /bin/sh running it",
        Kb(static_cast<long>(f.ours)) + note, Kb(static_cast<long>(f.peer)), f, 1.0, "median <= 1.00"));
}

// --- 4. Bytes to the terminal, and 5. waiting ----------------------------------------------

struct Step {
    size_t bytes = 0;
    long plain = 0;
    int cells = 0;
};

// Waits until the screen has settled after a key, then measures what the key cost.
Step Measure(e2e::PtySession& session, size_t& mark, bench::ScreenImage& screen) {
    // The answer to a key has to start before a pause can mean that it is finished.
    for (int waited = 0; waited < 3000 && session.Output().size() == mark; waited += 5) usleep(5000);
    session.WaitForQuiet(400, 8000);
    bench::ScreenImage now = bench::Capture(session);
    Step step;
    size_t total = session.Output().size();
    step.bytes = total - mark;
    step.plain = bench::PlainBytes(screen, now);
    step.cells = bench::ChangedCells(screen, now);
    mark = total;
    screen = now;
    if (std::getenv("KEL_BENCH_SCREENS")) {
        std::string written = session.Output().substr(total - step.bytes);
        std::string shown;
        for (char c : written) shown += c == '\x1b' ? std::string("\\e") : std::string(1, c);
        std::fprintf(stderr, "%zu bytes: %s\n%s\n", step.bytes, step.bytes < 400 ? shown.c_str() : "",
                     session.Screen().c_str());
    }
    return step;
}

void RowOfBytes(const std::string& what, const Step& step, bool target) {
    double ratio = step.plain > 0 ? double(step.bytes) / double(step.plain) : -1;
    bench::PrintRow(bench::PlainRow("4", what + " (" + std::to_string(step.cells) + " cells change)",
                                    std::to_string(step.bytes) + " bytes",
                                    std::to_string(step.plain) + " bytes, plainly encoded", ratio,
                                    target ? "ratio <= 1.00" : "", target ? ratio >= 0 && ratio <= 1.0 : -1));
}

struct Waiting {
    double cpuSeconds = 0;
    double wakeUpsPerSecond = 0;
};

// Nanoseconds where the kernel has them, clock ticks (10 ms) otherwise.
double CpuSeconds(e2e::PtySession& session) {
    double seconds = bench::ProcessCpuSeconds(session.Pid());
    return seconds >= 0 ? seconds : session.CpuSeconds();
}

Waiting Wait(e2e::PtySession& session, int seconds) {
    double cpu0 = CpuSeconds(session);
    long switches0 = bench::VoluntarySwitches(session.Pid());
    sleep(static_cast<unsigned>(seconds));
    Waiting w;
    w.cpuSeconds = CpuSeconds(session) - cpu0;
    w.wakeUpsPerSecond = double(bench::VoluntarySwitches(session.Pid()) - switches0) / seconds;
    return w;
}

void FiguresFourAndFive(bool four, bool five) {
    Progress("figures 4 and 5: the main program on a terminal");
    std::string folder = MakeInstallation("screen", false);
    CopyFile(seedSettings, folder + "/KELVARIN.DAT");
    // Twenty messages, all after today: Search finds nothing to show, Appointments lists them
    // on more than one page.
    bench::FolderPlan plan;
    plan.datedFiles = 20;
    plan.recurringFiles = 0;
    plan.unrelatedFiles = 0;
    plan.futureOnly = 1;
    bench::WriteMessageFolder(folder, plan, bench::LocalToday());

    e2e::PtySession session;
    e2e::LaunchOptions launch;
    launch.program = folder + "/kel_main";
    launch.workingDirectory = folder;
    launch.env = kTerminalEnv;
    if (!session.Start(launch)) {
        Progress("kel_main did not start: %s", session.LastError());
        return;
    }
    const char* kNothingToday = " NO APPOINTMENTS TO VIEW FOR TODAY ";
    size_t mark = 0;
    bench::ScreenImage screen = bench::BlankScreen();
    session.WaitForText(kNothingToday, 8000);
    Step first = Measure(session, mark, screen);
    session.SendKey(e2e::Key::Enter);
    Step firstClose = Measure(session, mark, screen);
    session.SendText("S");
    session.WaitForText(kNothingToday, 8000);
    Step open = Measure(session, mark, screen);
    session.SendKey(e2e::Key::Enter);
    session.WaitForNoText(kNothingToday, 8000);
    Step close = Measure(session, mark, screen);

    Waiting menu;
    if (five) menu = Wait(session, options.idleSeconds);
    session.SendText("A");
    session.WaitForText("List of Appointments", 8000);
    Step window = Measure(session, mark, screen);
    session.SendKey(e2e::Key::Down);
    Step down = Measure(session, mark, screen);

    Waiting held;
    if (five) {
        // Held on the fourth row of the left list: a click at once, then repeats a tick.
        session.MousePress(10, 20);
        session.WaitForQuiet(300, 3000);
        held = Wait(session, options.idleSeconds);
        session.MouseRelease(10, 20);
        session.WaitForQuiet(300, 3000);
    }
    session.SendKey(e2e::Key::Esc);
    session.WaitForQuiet(400, 5000);
    session.SendKey(e2e::Key::Esc);
    int code = -1, signal = 0;
    bool ended = session.WaitForExit(5000, code, signal);

    if (four) {
        RowOfBytes("bytes: first full main screen with the Search notice over it, from a blank terminal", first, false);
        RowOfBytes("bytes: that notice closing, the main screen redrawn with Quit current", firstClose, false);
        RowOfBytes("bytes: one message box opening (Search again: its notice)", open, false);
        RowOfBytes("bytes: that message box closing", close, false);
        RowOfBytes("bytes: the List of Appointments window opening", window, false);
        RowOfBytes("bytes: one Down key in the 12-row list", down, true);
    }
    if (five) {
        double menuMs = menu.cpuSeconds * 1e3, heldMs = held.cpuSeconds * 1e3;
        bench::PrintRow(bench::PlainRow(
            "5",
            bench::Format("idle: main menu waiting for a key, %.0f s: CPU; wake-ups a second", options.idleSeconds),
            bench::Format("%.3f ms", menuMs) + bench::Format("; %.1f/s", menu.wakeUpsPerSecond), "0 ms; 0/s", -1, "0",
            menuMs < 0.1 && menu.wakeUpsPerSecond < 0.15));
        bench::PrintRow(bench::PlainRow(
            "5",
            bench::Format(
                "list with the left button held (auto-repeat), %.0f s: CPU; wake-ups a second vs ticks a second",
                options.idleSeconds),
            bench::Format("%.3f ms", heldMs) + bench::Format("; %.1f/s", held.wakeUpsPerSecond), "18.2 ticks/s",
            held.wakeUpsPerSecond / 18.2, "ratio <= 1.10", held.wakeUpsPerSecond <= 18.2 * 1.1));
    }
    if (!ended) Progress("kel_main did not end after Esc, Esc; the screen:\n%s", session.Screen());
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) {
            return a.compare(0, std::strlen(name), name) == 0 ? a.substr(std::strlen(name)) : std::string();
        };
        if (!value("--bin=").empty())
            options.bin = value("--bin=");
        else if (!value("--helpers=").empty())
            options.helpers = value("--helpers=") + "/";
        else if (!value("--anacron=").empty())
            options.anacron = value("--anacron=");
        else if (!value("--runs=").empty())
            options.runs = std::max(1, std::atoi(value("--runs=").c_str()));
        else if (!value("--idle-seconds=").empty())
            options.idleSeconds = std::max(1, std::atoi(value("--idle-seconds=").c_str()));
        else if (!value("--figures=").empty())
            options.figures = value("--figures=");
        else if (!value("--label=").empty())
            bench::RowLabel() = " [" + value("--label=") + "]";
        else if (a == "--table-only")
            options.tableOnly = true;
        else if (a == "--keep")
            options.keep = true;
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    for (const char* program : {"kel_main", "kelvarin"})
        if (!Exists(options.bin + "/" + program)) {
            std::fprintf(stderr, "%s/%s is not built\n", options.bin.c_str(), program);
            return 1;
        }
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string here = length > 0 ? std::string(self, static_cast<size_t>(length)) : std::string(argv[0]);
    std::string spawner = here.substr(0, here.rfind('/') + 1) + "kel_bench_spawn";
    if (!Exists(spawner)) {
        std::fprintf(stderr, "%s is not built\n", spawner.c_str());
        return 1;
    }
    bench::SetSpawner(spawner);
    spawnerFolder = here.substr(0, here.rfind('/') + 1);
    if (options.helpers.empty()) options.helpers = spawnerFolder;
    root = bench::MakeTempFolder("programs");
    if (root.empty() || !MakeSeedSettings()) {
        std::fprintf(stderr, "could not make a settings file with kel_main in %s\n", root.c_str());
        return 1;
    }
    if (!options.tableOnly) bench::PrintTableHeader();
    auto wanted = [](char figure) { return options.figures.find(figure) != std::string::npos; };
    if (wanted('2')) FigureTwo();
    if (wanted('3')) FigureThree();
    if (wanted('4') || wanted('5')) FiguresFourAndFive(wanted('4'), wanted('5'));
    if (options.keep)
        Progress("folders kept in %s", root);
    else
        bench::RemoveTree(root);
    return 0;
}
