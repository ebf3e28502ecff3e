// A real boot: the launcher and the main program from the build, in a fresh folder with the
// ten batch files, on a pseudo-terminal and a faked date, as a login would run them.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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
        if (e2e::FakeTimeLibrary().empty()) GTEST_SKIP() << "faketime is not installed";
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
    // A fresh folder's first run: the missing-file notice, its Ok, then the list of the
    // messages due, drawn and waiting.
    static bool StartToTheMessageList(PtySession& session, const LaunchOptions& options) {
        if (!session.Start(options) || !session.WaitForText(kMissingSettings, kRunMs)) return false;
        session.SendKey(Key::Enter);
        return session.WaitForText(kMessagesFound, kRunMs) && session.WaitForQuiet();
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
        ASSERT_TRUE(session.Start(Login())) << session.LastError();
        // A fresh folder has no settings yet: the first call says so and waits for the Ok.
        ASSERT_TRUE(session.WaitForText(kMissingSettings, kRunMs));
        session.SendKey(Key::Enter);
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
    ASSERT_TRUE(first.Start(login)) << first.LastError();
    ASSERT_TRUE(first.WaitForText(kMissingSettings, kRunMs));
    first.SendKey(Key::Enter);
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
        ASSERT_TRUE(session.Start(start.fromProfile ? FromProfile(Login()) : Login())) << session.LastError();
        ASSERT_TRUE(session.WaitForText(kMissingSettings, kRunMs));
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitUntil([&] { return Read("runs.log") == "DAILY.BAT\n"; }, kRunMs, "DAILY.BAT running"));
        session.SendCtrl('c');
        if (start.fromProfile) {
            ExpectTheShellGoesOn(session, 0);
        } else {
            int exitCode = -1, signal = 0;
            ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal));
            EXPECT_EQ(exitCode, 0);
            EXPECT_EQ(signal, 0);
            ExpectTerminalBack(session);
        }
        EXPECT_EQ(Read("runs.log"), "DAILY.BAT\n");
        EXPECT_EQ(session.RowText(11), "│" + std::string(kUserInterrupted) + "║") << session.Screen();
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
    ASSERT_TRUE(session.Start(FromProfile(Login()))) << session.LastError();
    ASSERT_TRUE(session.WaitForText(kMissingSettings, kRunMs));
    session.SendKey(Key::Enter);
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
        ASSERT_TRUE(session.Start(c.fromProfile ? FromProfile(Login()) : Login())) << session.LastError();
        ASSERT_TRUE(session.WaitForText(kMissingSettings, kRunMs));
        session.SendKey(Key::Enter);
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
    ASSERT_TRUE(session.Start(Login())) << session.LastError();
    ASSERT_TRUE(session.WaitForText(kMissingSettings, kRunMs));
    session.SendKey(Key::Enter);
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

// Today's message file name (MM-DD-YY.APT) on the real clock.
std::string TodaysMessageName() {
    std::time_t now = std::time(nullptr);
    char name[16];
    std::strftime(name, sizeof name, "%m-%d-%y.APT", std::localtime(&now));
    return name;
}

TEST_F(BootTest, AKilledMainProgramLeavesTheLoginTerminalAsItWas) {
    // On the real clock: a process killed outright inside libfaketime could leave its lock
    // held for the launcher.
    DailyBatAndAMessageDue(TodaysMessageName());
    LaunchOptions options = Login();
    options.fakeTime.clear();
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
