// A real boot: the launcher and the main program from the build, in a fresh folder with the
// ten batch files, on a pseudo-terminal and a faked date, as a login would run them.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::LaunchOptions;
using e2e::PtySession;

const char* const kBatchFiles[] = {
    "SUNDAY.BAT", "MONDAY.BAT",   "TUESDAY.BAT", "WEDNSDAY.BAT", "THURSDAY.BAT",
    "FRIDAY.BAT", "SATURDAY.BAT", "DAILY.BAT",   "WEEKLY.BAT",   "MONTHLY.BAT",
};
const char* const kWednesday = "1993-03-17 08:00:00";
const char* const kAllDone = " KELVARIN MANAGER: - Successful completion, all job has been done. Good luck! ";
const char* const kSecondCall = " Second call a day.  Exit without batch processing and appointment searching. ";
const char* const kMissingSettings = "KELVARIN.DAT FILE DOESN'T EXIST";
const char* const kUserInterrupted = " User interrupted the KELVARIN execution sequence. Not all job has been done. ";
const char* const kMessagesFound = " Messages Found ";
const char* const kAbnormalEnd = "Abnormal program termination";
constexpr int kRunMs = 30000;

class BootTest : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::ProgramBuilt("kelvarin") || !e2e::ProgramBuilt("kel_main")) GTEST_SKIP() << "programs not built";
        folder_ = std::make_unique<e2e::TempDir>();
        for (const char* program : {"kelvarin", "kel_main"})
            fs::copy_file(e2e::FakedDateBinPath(program), folder_->File(program));
        // Each batch file writes its name into the log; the launcher runs it through /bin/sh.
        for (const char* name : kBatchFiles)
            folder_->Write(name, "echo " + std::string(name) + " >> \"${0%/*}/runs.log\"\n");
    }

    LaunchOptions Login(const std::string& date = kWednesday) const {
        LaunchOptions options;
        options.program = folder_->File("kelvarin");
        options.workingDirectory = folder_->Path();
        options.fakeTime = date;
        options.unsetEnv = {"COMSPEC"};
        return options;
    }
    // DAILY.BAT alone, and a message due on the day: the second call records DAILY.BAT's
    // date, then its search lists the message and waits.
    void DailyBatAndAMessageDue(const std::string& messageName) const {
        for (const char* name : kBatchFiles)
            if (std::string(name) != "DAILY.BAT") fs::remove(folder_->File(name));
        folder_->Write(messageName, "Dentist at 10:30\n");
    }
    // A fresh folder's first run, past the missing-file notice (its Ok pressed).
    static bool StartPastTheNotice(PtySession& session, const LaunchOptions& options) {
        if (!session.Start(options) || !session.WaitForText(kMissingSettings, kRunMs)) return false;
        session.SendKey(Key::Enter);
        return true;
    }
    // The same, then the list of the messages due, drawn and waiting.
    static bool StartToTheMessageList(PtySession& session, const LaunchOptions& options) {
        return StartPastTheNotice(session, options) && session.WaitForText(kMessagesFound, kRunMs) &&
               session.WaitForQuiet();
    }
    // The main program the launcher started (its only child).
    static pid_t ChildOf(pid_t parent) {
        std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
        pid_t child = 0;
        children >> child;
        return child;
    }
    std::string Read(const std::string& file) const { return folder_->Read(file); }
    bool Exists(const std::string& file) const { return fs::exists(folder_->File(file)); }
    static int Word(const std::string& bytes, int offset) {
        return static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8;
    }
    // The terminal after the launcher has gone: modes as before, the cursor shown on row 13,
    // below the banner (at the top of the cleared display after an interactive run).
    static void ExpectTerminalBack(PtySession& session, int cursorRow = 13) {
        EXPECT_TRUE(session.WaitForCursor(cursorRow, 1));
        EXPECT_TRUE(session.CursorVisible());
        struct termios before = session.InitialModes(), after = session.SlaveModes();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_FALSE(session.MouseReportingOn());
    }

    // No such process, or one that has ended and waits to be reaped.
    static bool Ended(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidField, name, state;
        if (!(stat >> pidField >> name >> state)) return true;
        return state == "Z";
    }
    static void ExpectModesAsAtStart(PtySession& session) {
        struct termios before = session.InitialModes(), after = session.SlaveModes();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
        EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
    }
    // The launcher as the ~/.profile line starts it: from a login shell that runs it without
    // job control, in the shell's own process group. The shell then writes down the launcher's
    // exit status and reads a line from the terminal, which it can only do with the terminal's
    // foreground back.
    LaunchOptions FromProfile(LaunchOptions options) const {
        options.args = {"-c", "\"$0\"; echo $? > \"$1\"; read line; echo \"$line\" > \"$2\"", options.program,
                        folder_->File("status"), folder_->File("typed")};
        options.program = "/bin/sh";
        return options;
    }
    // The launcher's pid: the session's program, or the shell's child.
    static pid_t LauncherOf(PtySession& session, bool fromProfile) {
        return fromProfile ? ChildOf(session.Pid()) : session.Pid();
    }
    // The login shell after the launcher: it saw the status, and it reads what is typed next.
    void ExpectTheShellGoesOn(PtySession& session, int status) {
        ASSERT_TRUE(session.WaitUntil([&] { return !Read("status").empty(); }, kRunMs, "the launcher's status"));
        EXPECT_EQ(Read("status"), std::to_string(status) + "\n");
        session.SendText("back\r");
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
        EXPECT_EQ(Read("typed"), "back\n");
    }
    // A fresh folder as SetUp makes it, for a test that runs more than one login.
    void TearDownFolder() {
        folder_.reset();
        SetUp();
    }

    std::unique_ptr<e2e::TempDir> folder_;
};

TEST_F(BootTest, AWednesdayBootRunsFourFilesOnceThenASecondBootRunsNone) {
    {
        PtySession session;
        // A fresh folder has no settings yet: the first call says so and waits for the Ok.
        ASSERT_TRUE(StartPastTheNotice(session, Login())) << session.LastError();
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(signal, 0);
        EXPECT_EQ(Read("runs.log"), "DAILY.BAT\nWEEKLY.BAT\nWEDNSDAY.BAT\nMONTHLY.BAT\n");
        EXPECT_EQ(session.RowText(11), "│" + std::string(kAllDone) + "║") << session.Screen();
        ExpectTerminalBack(session);
    }
    std::string settings = Read("KELVARIN.DAT");
    ASSERT_EQ(settings.size(), 476u);
    EXPECT_EQ(static_cast<uint8_t>(settings[0]), 21);
    for (int offset : {2, 4, 6, 10}) EXPECT_EQ(Word(settings, offset), 0x9271) << offset;
    EXPECT_FALSE(Exists("KELVARIN.$$$"));

    PtySession again;
    ASSERT_TRUE(again.Start(Login())) << again.LastError();
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(again.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Read("runs.log"), "DAILY.BAT\nWEEKLY.BAT\nWEDNSDAY.BAT\nMONTHLY.BAT\n");
    EXPECT_EQ(again.RowText(11), "│" + std::string(kSecondCall) + "║") << again.Screen();
    ExpectTerminalBack(again);
}

// Logins on the last day of 1992 (a Thursday), the next day and a week after the first: the
// intervals are calendar days, across the year's end.
TEST_F(BootTest, LoginsAcrossNewYearRunWeeklyAndMonthlyFilesByCalendarDays) {
    struct Day {
        const char* date;
        const char* runs;
    };
    const Day days[] = {
        {"1992-12-31 08:00:00", "DAILY.BAT\nWEEKLY.BAT\nTHURSDAY.BAT\nMONTHLY.BAT\n"},
        {"1993-01-01 08:00:00", "DAILY.BAT\nFRIDAY.BAT\n"},
        {"1993-01-06 08:00:00", "DAILY.BAT\nWEDNSDAY.BAT\n"},
        {"1993-01-07 08:00:00", "DAILY.BAT\nWEEKLY.BAT\nTHURSDAY.BAT\n"},
    };
    for (const Day& day : days) {
        SCOPED_TRACE(day.date);
        fs::remove(folder_->File("runs.log"));
        PtySession session;
        ASSERT_TRUE(session.Start(Login(day.date))) << session.LastError();
        if (!Exists("KELVARIN.DAT")) {
            ASSERT_TRUE(session.WaitForText(kMissingSettings, kRunMs));
            session.SendKey(Key::Enter);
        }
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(Read("runs.log"), day.runs);
        EXPECT_EQ(session.RowText(11), "│" + std::string(kAllDone) + "║") << session.Screen();
    }
}

// A WEEKLY.BAT that fails is named below the final banner, in the terminal's own colours,
// and every file of the login is in KELVARIN.LOG, made with the mode KELVARIN.DAT has.
TEST_F(BootTest, AFailingBatchFileIsNamedBelowTheBannerAndEveryRunIsLogged) {
    folder_->Write("WEEKLY.BAT", "echo WEEKLY.BAT >> \"${0%/*}/runs.log\"; printf '\\033[1;31;44m'; exit 3\n");
    PtySession session;
    ASSERT_TRUE(StartPastTheNotice(session, Login())) << session.LastError();
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Read("runs.log"), "DAILY.BAT\nWEEKLY.BAT\nWEDNSDAY.BAT\nMONTHLY.BAT\n");
    EXPECT_EQ(session.RowText(11), "│" + std::string(kAllDone) + "║") << session.Screen();
    EXPECT_EQ(session.RowTextTrimmed(13), "WEEKLY.BAT ended with exit status 3.") << session.Screen();
    e2e::CellColours colours = session.Colours(13, 1);
    EXPECT_TRUE(colours.fgDefault && colours.bgDefault && !colours.bold);
    EXPECT_EQ(session.RowTextTrimmed(14), "");
    ExpectTerminalBack(session, 14);

    // One line each: the date and time it started, the name, how it ended, how long it took.
    std::string log = Read("KELVARIN.LOG");
    const char* const names[] = {"DAILY.BAT", "WEEKLY.BAT", "WEDNSDAY.BAT", "MONTHLY.BAT"};
    size_t at = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        size_t end = log.find('\n', at);
        ASSERT_NE(end, std::string::npos) << log;
        std::string line = log.substr(at, end - at);
        at = end + 1;
        ASSERT_GT(line.size(), 20u);
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[0])) && line[4] == '-' && line[10] == ' ' &&
                    line[13] == ':' && line[19] == ' ')
            << line;
        std::string status = std::string(name) == "WEEKLY.BAT" ? "3" : "0";
        EXPECT_EQ(line.substr(20, line.find(" after ") - 20), std::string(name) + " ended with exit status " + status);
        EXPECT_EQ(line.substr(line.size() - 2), " s");
    }
    EXPECT_EQ(at, log.size());
    struct stat logInfo {
    }, settingsInfo{};
    ASSERT_EQ(stat(folder_->File("KELVARIN.LOG").c_str(), &logInfo), 0);
    ASSERT_EQ(stat(folder_->File("KELVARIN.DAT").c_str(), &settingsInfo), 0);
    EXPECT_EQ(logInfo.st_mode, settingsInfo.st_mode);
}

// A DAILY.BAT that is a link to nothing is no batch file: the login goes on to the other kinds
// and the reminder, and ends well.
TEST_F(BootTest, ADanglingBatchFileLinkIsSkippedAsMissing) {
    fs::remove(folder_->File("DAILY.BAT"));
    fs::create_symlink(folder_->File("gone.sh"), folder_->File("DAILY.BAT"));
    folder_->Write("03-17-93.APT", "Dentist at 10:30\n");
    PtySession session;
    ASSERT_TRUE(StartPastTheNotice(session, Login())) << session.LastError();
    ASSERT_TRUE(session.WaitForText(kMessagesFound, kRunMs));
    EXPECT_EQ(Read("runs.log"), "WEEKLY.BAT\nWEDNSDAY.BAT\nMONTHLY.BAT\n");
    ASSERT_TRUE(session.PressUntilGone(Key::Esc, kMessagesFound, kRunMs));
    ASSERT_TRUE(session.PressUntilGone(Key::Esc, "Quit", kRunMs));
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(session.RowText(11), "│" + std::string(kAllDone) + "║") << session.Screen();
    EXPECT_EQ(session.Output().find("Can't find"), std::string::npos);
    ExpectTerminalBack(session);
}

TEST_F(BootTest, TheMainProgramLeavesTheTerminalAsItWasOnEveryWayOut) {
    struct Case {
        const char* date;
        std::vector<std::string> args;
        std::vector<Key> keys;  // each sent once the screen shows the next notice or menu
        std::vector<const char*> screens;
    };
    const Case cases[] = {
        {"1991-12-31 23:00:00", {}, {Key::Enter}, {"SYSTEM DATE IS WRONG. QUIT."}},
        {"1992-01-01 08:00:00",
         {"batch", "SN"},
         {Key::Enter, Key::Enter, Key::Esc},
         {"UNEXPECTED COMMAND STRING ARGUMENTS", "NO APPOINTMENTS TO VIEW FOR TODAY", "Quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        folder_->Write("KELVARIN.DAT", "");  // an empty file: its notice comes first
        LaunchOptions options = Login(c.date);
        options.program = folder_->File("kel_main");
        options.args = c.args;
        PtySession session;
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        ASSERT_TRUE(session.WaitForText("ERROR IN KELVARIN.DAT FILE", kRunMs));
        session.SendKey(Key::Enter);
        for (size_t i = 0; i < c.keys.size(); ++i) {
            ASSERT_TRUE(session.WaitForText(c.screens[i], kRunMs));
            session.SendKey(c.keys[i]);
        }
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
        EXPECT_EQ(exitCode, 0);
        ExpectTerminalBack(session, 1);
        EXPECT_EQ(Read("KELVARIN.DAT").size(), 476u);
        EXPECT_FALSE(Exists("runs.log"));
    }
}

// Root may write any file: a test of permissions runs the programs as nobody (with no groups),
// in a folder given to nobody. False when that cannot be done here.
bool AsUnprivileged(const e2e::TempDir& folder, LaunchOptions& options) {
    if (geteuid() != 0) return true;
    const struct passwd* nobody = getpwnam("nobody");
    const struct group* nogroup = getgrnam("nogroup");
    if (!nobody || !nogroup) return false;
    if (chown(folder.Path().c_str(), nobody->pw_uid, nogroup->gr_gid) != 0) return false;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
        if (chown(entry.path().c_str(), nobody->pw_uid, nogroup->gr_gid) != 0) return false;
    options.uid = static_cast<int>(nobody->pw_uid);
    options.gid = static_cast<int>(nogroup->gr_gid);
    return true;
}

TEST_F(BootTest, AReadOnlySettingsFileStaysAsItWas) {
    // A rename would replace it whatever its permissions: the save must refuse first.
    LaunchOptions login = Login();
    if (!AsUnprivileged(*folder_, login)) GTEST_SKIP() << "root, and no user nobody to run the programs as";
    PtySession first;
    ASSERT_TRUE(StartPastTheNotice(first, login)) << first.LastError();
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(first.WaitForExit(kRunMs, exitCode, signal));
    std::string before = Read("KELVARIN.DAT");
    ASSERT_EQ(before.size(), 476u);
    fs::permissions(folder_->File("KELVARIN.DAT"), fs::perms::owner_read | fs::perms::group_read);

    // The next day's first call: it chooses DAILY.BAT and cannot save that it did so.
    LaunchOptions options = Login("1993-03-18 08:00:00");
    options.program = folder_->File("kel_main");
    options.args = {"BATCH", "SN"};
    ASSERT_TRUE(AsUnprivileged(*folder_, options));
    PtySession next;
    ASSERT_TRUE(next.Start(options)) << next.LastError();
    ASSERT_TRUE(next.WaitForText("CANNOT SAVE PARAMETERS. PERMISSION DENIED.", kRunMs));
    next.SendKey(Key::Enter);
    ASSERT_TRUE(next.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 8);
    EXPECT_EQ(Read("KELVARIN.DAT"), before);
    EXPECT_FALSE(Exists("KELVARIN.$$$"));
}

// How a login starts the launcher: a terminal window's own program (the session's leader), or
// the ~/.profile line.
struct Start {
    const char* name;
    bool fromProfile;
};
constexpr Start kStarts[] = {{"the session's first program", false}, {"the ~/.profile line", true}};

TEST_F(BootTest, CtrlCDuringABatchFileEndsTheSequenceAndTheLauncherGoesOn) {
    for (const Start& start : kStarts) {
        SCOPED_TRACE(start.name);
        TearDownFolder();
        folder_->Write("DAILY.BAT", "echo DAILY.BAT >> \"${0%/*}/runs.log\"; sleep 20\n");
        PtySession session;
        ASSERT_TRUE(StartPastTheNotice(session, start.fromProfile ? FromProfile(Login()) : Login()))
            << session.LastError();
        ASSERT_TRUE(session.WaitUntil([&] { return Read("runs.log") == "DAILY.BAT\n"; }, kRunMs, "DAILY.BAT running"));
        session.SendCtrl('c');
        if (start.fromProfile) {
            ExpectTheShellGoesOn(session, 0);
        } else {
            int exitCode = -1, signal = 0;
            ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
            EXPECT_EQ(exitCode, 0);
            EXPECT_EQ(signal, 0);
            ExpectTerminalBack(session, 14);
        }
        EXPECT_EQ(Read("runs.log"), "DAILY.BAT\n");
        EXPECT_EQ(session.RowText(11), "│" + std::string(kUserInterrupted) + "║") << session.Screen();
        // The shell that ran it ended by the Ctrl+C too: said below the banner and logged.
        EXPECT_EQ(session.RowTextTrimmed(13), "DAILY.BAT ended by signal SIGINT.") << session.Screen();
        EXPECT_NE(Read("KELVARIN.LOG").find(" DAILY.BAT ended by signal SIGINT after "), std::string::npos);
        EXPECT_NE(Read("KELVARIN.LOG").find(" (interrupted by the user)\n"), std::string::npos);
        std::string settings = Read("KELVARIN.DAT");
        ASSERT_EQ(settings.size(), 476u);
        EXPECT_EQ(Word(settings, 2), 0x9271);  // DAILY.BAT counts as run
        EXPECT_EQ(Word(settings, 4), 0);
    }
}

// Ctrl+Z in a batch file: the login's sequence is nobody's job that a shell could continue, so
// it goes on at once (the batch file reads a line typed after the Ctrl+Z) and comes to its end.
TEST_F(BootTest, CtrlZDuringABatchFileDoesNotStopTheLogin) {
    folder_->Write("DAILY.BAT",
                   "echo $$ > \"${0%/*}/daily.pid\"; read line; echo DAILY.BAT $line >> \"${0%/*}/runs.log\"\n");
    PtySession session;
    ASSERT_TRUE(StartPastTheNotice(session, FromProfile(Login()))) << session.LastError();
    ASSERT_TRUE(session.WaitUntil([&] { return !Read("daily.pid").empty(); }, kRunMs, "DAILY.BAT running"));
    session.SendCtrl('z');
    session.SendText("go\r");
    ExpectTheShellGoesOn(session, 0);
    EXPECT_EQ(Read("runs.log"), "DAILY.BAT go\nWEEKLY.BAT\nWEDNSDAY.BAT\nMONTHLY.BAT\n");
    EXPECT_EQ(session.RowText(11), "│" + std::string(kAllDone) + "║") << session.Screen();
}

// A signal to the launcher alone (as a logout's kill or a closed session's SIGHUP gives it)
// while DAILY.BAT runs: the batch file and what it started get it too and are waited for, the
// terminal is put back, and the launcher ends by the signal, as it would with no child running.
// Started from ~/.profile it shares no group with the shell, which gets the terminal back.
TEST_F(BootTest, ASignalToTheLauncherEndsTheBatchFileFirst) {
    struct Case {
        int sig;
        bool fromProfile;
    };
    const Case cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true},
                          {SIGHUP, true},   {SIGUSR1, true}, {SIGPIPE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.fromProfile ? ", from ~/.profile" : ""));
        TearDownFolder();
        folder_->Write("DAILY.BAT", "echo $$ > \"${0%/*}/daily.pid\"; stty raw -echo; printf '\\033[?25l'; sleep 30\n");
        PtySession session;
        ASSERT_TRUE(StartPastTheNotice(session, c.fromProfile ? FromProfile(Login()) : Login())) << session.LastError();
        pid_t daily = 0, sleep = 0;
        ASSERT_TRUE(session.WaitUntil(
            [&] {
                if (Read("daily.pid").empty()) return false;
                daily = std::stoi(Read("daily.pid"));
                sleep = ChildOf(daily);
                return sleep > 0 && !session.CursorVisible();
            },
            kRunMs, "DAILY.BAT running its sleep"));
        pid_t launcher = LauncherOf(session, c.fromProfile);
        ASSERT_EQ(ChildOf(launcher), daily);
        ASSERT_EQ(kill(launcher, c.sig), 0);
        if (c.fromProfile) {
            ASSERT_TRUE(session.WaitUntil([&] { return !Read("status").empty(); }, kRunMs, "the launcher's end"));
            EXPECT_EQ(Read("status"), std::to_string(128 + c.sig) + "\n");
        } else {
            int exitCode = -1, signal = 0;
            ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
            EXPECT_EQ(signal, c.sig);
        }
        // Gone, with what it started, not left running without its parent. The batch file
        // was waited for; its own child ends beside it.
        EXPECT_TRUE(Ended(daily));
        EXPECT_TRUE(session.WaitUntil([&] { return Ended(sleep); }, kRunMs, "the batch file's sleep ended"));
        EXPECT_EQ(session.Output().find(kAbnormalEnd), std::string::npos);
        ExpectModesAsAtStart(session);
        EXPECT_TRUE(session.CursorVisible());
        if (c.fromProfile) ExpectTheShellGoesOn(session, 128 + c.sig);
    }
}

// Whatever a batch file does to the terminal, the next program and the login shell get it as
// the launcher found it: modes, the normal screen, the cursor, no mouse reports.
TEST_F(BootTest, ABatchFileCannotLeaveTheTerminalChanged) {
    folder_->Write("DAILY.BAT", "stty raw -echo; printf '\\033[?1049h\\033[?25l\\033[?1000h'\n");
    PtySession session;
    ASSERT_TRUE(StartPastTheNotice(session, Login())) << session.LastError();
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(signal, 0);
    EXPECT_TRUE(session.ScreenContains(kAllDone)) << session.Screen();
    ExpectModesAsAtStart(session);
    EXPECT_FALSE(session.AltScreen());
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_FALSE(session.MouseReportingOn());
}

// What comes after a batch file (here the launcher's start error, as well the shell's prompt)
// goes below its output, with the cursor and the keypad's keys as the shell wants them.
TEST_F(BootTest, AfterABatchFileTheCursorStaysBelowItsOutputAndTheKeysAreNormal) {
    folder_->Write("DAILY.BAT",
                   "echo one; echo two; echo three; printf '\\033[?1h\\033='; rm -f \"${0%/*}/kel_main\"\n");
    PtySession session;
    ASSERT_TRUE(StartPastTheNotice(session, Login())) << session.LastError();
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(session.RowTextTrimmed(13), "one") << session.Screen();
    EXPECT_EQ(session.RowTextTrimmed(15), "three");
    EXPECT_EQ(session.RowTextTrimmed(19), "Can't find the KEL_MAIN.EXE.");
    EXPECT_NE(session.RowText(11).find("DAILY.BAT (runs once a day)"), std::string::npos);
    EXPECT_GT(session.CursorRow(), 19);
    EXPECT_EQ(session.KeyBytes(Key::Up), "\x1b[A");  // not ESC O A
    EXPECT_FALSE(session.AltScreen());
}

// The first banner of a login over a 120 x 40 terminal full of the shell's text: nothing of it
// stays beside or below the banner, and every row below it has the terminal's own colours.
TEST_F(BootTest, ALoginLeavesNothingOfAnOldScreenBesideOrBelowItsBanner) {
    LaunchOptions options = Login();
    options.rows = 40;
    options.cols = 120;
    options.args = {"-c", "seq -s ' ' 1 3000 | fold -w 120 | head -n 39; exec \"$0\"", options.program};
    options.program = "/bin/sh";
    PtySession session;
    ASSERT_TRUE(StartPastTheNotice(session, options)) << session.LastError();
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(session.RowText(11).substr(0, session.RowText(11).size() - 40), "│" + std::string(kAllDone) + "║");
    for (int row = 1; row <= 40; ++row) {
        std::string text = session.RowText(row);
        std::string beside = row <= 12 ? text.substr(text.size() - 40) : text;
        EXPECT_EQ(beside.find_first_not_of(' '), std::string::npos) << "row " << row << "\n" << session.Screen();
    }
    for (auto [row, column] : {std::pair{5, 100}, {13, 1}, {25, 80}, {40, 120}}) {
        e2e::CellColours colours = session.Colours(row, column);
        EXPECT_TRUE(colours.bgDefault && colours.fgDefault) << row << "," << column;
    }
    ExpectTerminalBack(session);
}

// A login's banner needs 80 x 13: drawn whole from 13 rows on (24 rows keep its row 2), and
// below that the request to enlarge the terminal, on a line of its own.
TEST_F(BootTest, ALoginsBannerNeedsThirteenRowsAndASmallerTerminalIsAskedToGrow) {
    {
        PtySession first;
        ASSERT_TRUE(StartPastTheNotice(first, Login())) << first.LastError();
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(first.WaitForExit(kRunMs, exitCode, signal));
    }
    struct Case {
        int rows;
        bool banner;
    };
    for (Case c : {Case{24, true}, Case{20, true}, Case{13, true}, Case{12, false}}) {
        SCOPED_TRACE(c.rows);
        LaunchOptions options = Login("1993-03-17 09:00:00");  // a later login the same day
        options.rows = c.rows;
        PtySession session;
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
        EXPECT_EQ(exitCode, 0);
        if (c.banner) {
            EXPECT_NE(session.RowText(2).find("KELVARIN MANAGER"), std::string::npos) << session.Screen();
            EXPECT_EQ(session.RowText(11), "│" + std::string(kSecondCall) + "║");
            ExpectTerminalBack(session);
        } else {
            EXPECT_EQ(session.RowTextTrimmed(1), "Please enlarge the terminal to at least 80 x 13.")
                << session.Screen();
            ExpectTerminalBack(session, 2);
        }
    }
}

TEST_F(BootTest, ALoginWithoutATerminalStartsNothing) {
    // setsid: a new session with no controlling terminal, as a graphical login has.
    std::string command = "cd '" + folder_->Path() + "' && timeout 10 setsid -w ./kelvarin </dev/null >out.txt 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read("out.txt"), "");
    EXPECT_FALSE(Exists("runs.log"));
    EXPECT_FALSE(Exists("KELVARIN.DAT"));
}

TEST_F(BootTest, TwoLoginsAtOnceRunEachBatchFileOnce) {
    PtySession first, second;
    ASSERT_TRUE(first.Start(Login())) << first.LastError();
    ASSERT_TRUE(second.Start(Login())) << second.LastError();
    // One of them holds the lock and waits at its first notice; the other leaves at once,
    // quietly, while the first still runs.
    // A wait on one session gives up once its program is gone, so both are looked at in turn.
    PtySession* running = nullptr;
    for (int waited = 0; running == nullptr && waited < kRunMs; waited += 20) {
        if (first.ScreenContains(kMissingSettings)) running = &first;
        if (second.ScreenContains(kMissingSettings)) running = &second;
        if (running == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(running, nullptr) << first.Screen() << second.Screen();
    PtySession& other = running == &first ? second : first;
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(other.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(other.Output(), "");
    EXPECT_TRUE(running->Running());

    running->SendKey(Key::Enter);
    ASSERT_TRUE(running->WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Read("runs.log"), "DAILY.BAT\nWEEKLY.BAT\nWEDNSDAY.BAT\nMONTHLY.BAT\n");
}

}  // namespace

namespace {

// Ctrl+\ is a key like Ctrl+C: the run ends as the user's ways out end it, saved.
TEST_F(BootTest, CtrlCAtTheMessageListEndsTheLoginAndKeepsTheDailyBatDate) {
    struct Case {
        const char* name;
        char key;
        bool fromProfile;
    };
    const Case cases[] = {{"Ctrl+C", 'c', false}, {"Ctrl+\\", '\\', false}, {"Ctrl+\\ from ~/.profile", '\\', true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDownFolder();
        DailyBatAndAMessageDue("03-17-93.APT");
        PtySession session;
        LaunchOptions login = Login();
        ASSERT_TRUE(StartToTheMessageList(session, c.fromProfile ? FromProfile(login) : login)) << session.LastError();
        session.SendCtrl(c.key);
        if (c.fromProfile) {
            ExpectTheShellGoesOn(session, 0);
        } else {
            int exitCode = -1, signal = 0;
            ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
            EXPECT_EQ(exitCode, 0);
            EXPECT_EQ(signal, 0);
            ExpectTerminalBack(session);
        }
        EXPECT_EQ(session.Output().find(kAbnormalEnd), std::string::npos);
        EXPECT_EQ(session.RowText(11), "│" + std::string(kUserInterrupted) + "║") << session.Screen();
        EXPECT_EQ(Read("runs.log"), "DAILY.BAT\n");
        std::string settings = Read("KELVARIN.DAT");
        ASSERT_EQ(settings.size(), 476u);
        EXPECT_EQ(Word(settings, 2), 0x9271);  // DAILY.BAT ran on 17 March 1993
        EXPECT_FALSE(Exists("KELVARIN.$$$"));

        // The next login of the day runs nothing again.
        PtySession again;
        ASSERT_TRUE(again.Start(Login("1993-03-17 09:00:00"))) << again.LastError();
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(again.WaitForExit(kRunMs, exitCode, signal));
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(Read("runs.log"), "DAILY.BAT\n");
    }
}

TEST_F(BootTest, CtrlCInTheMainProgramOnItsOwnLeavesACleanTerminalAndSavesTheSettings) {
    DailyBatAndAMessageDue("03-17-93.APT");
    LaunchOptions options = Login();
    options.program = folder_->File("kel_main");
    PtySession session;
    ASSERT_TRUE(StartToTheMessageList(session, options)) << session.LastError();
    session.SendCtrl('c');
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(signal, 0);
    ExpectTerminalBack(session, 1);
    // The cleared display, as the menu's Quit leaves it.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.RowTextTrimmed(row), "") << session.Screen();
    EXPECT_TRUE(session.Colours(13, 40).bgDefault);
    EXPECT_EQ(Read("KELVARIN.DAT").size(), 476u);
    EXPECT_FALSE(Exists("runs.log"));
}

TEST_F(BootTest, TheMainProgramWithoutATerminalSaysSoAndEnds) {
    std::string command =
        "cd '" + folder_->Path() + "' && timeout 10 setsid -w ./kel_main </dev/null >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // not 124: it neither hangs nor spins
    EXPECT_EQ(Read("err.txt"), "kel_main: needs a terminal\n");
    EXPECT_EQ(Read("out.txt"), "");
    EXPECT_FALSE(Exists("KELVARIN.DAT"));
}

TEST_F(BootTest, AKilledMainProgramLeavesTheLoginTerminalAsItWas) {
    DailyBatAndAMessageDue("03-17-93.APT");
    LaunchOptions options = Login();
    PtySession session;
    ASSERT_TRUE(StartToTheMessageList(session, options)) << session.LastError();
    ASSERT_TRUE(session.MouseReportingOn());
    ASSERT_FALSE(session.SlaveModes().c_lflag & ICANON);
    pid_t main = ChildOf(session.Pid());
    ASSERT_GT(main, 0);
    ASSERT_EQ(kill(main, SIGKILL), 0);
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(session.Output().find(kAbnormalEnd), std::string::npos);
    struct termios before = session.InitialModes(), after = session.SlaveModes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_FALSE(session.MouseReportingOn());
    EXPECT_TRUE(session.CursorVisible());
}

TEST_F(BootTest, ALoginWhoseTerminalHangsUpEndsAndFreesTheLock) {
    // The login shell ignores SIGHUP, so the kernel sends none to the programs: the main
    // program must see the hang-up itself, or it would hold KELVARIN.LCK until killed.
    LaunchOptions options = Login();
    options.args = {"-c", "trap '' HUP; \"$0\"; exit 0", options.program};
    options.program = "/bin/sh";
    PtySession session;
    ASSERT_TRUE(session.Start(options)) << session.LastError();
    ASSERT_TRUE(session.WaitForText(kMissingSettings, kRunMs));
    session.HangUp();
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(exitCode, 0);
    int lock = open(folder_->File("KELVARIN.LCK").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    EXPECT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    close(lock);
    EXPECT_FALSE(Exists("runs.log"));
}

}  // namespace
