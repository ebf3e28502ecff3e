// What lies in the programs' folder or the current directory cannot hang a login, trick it
// into writing elsewhere or running another program, or undo what another run saved.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::LaunchOptions;
using e2e::PtySession;

// Milliseconds a long wait may take; AnswerUntilExit spends them in 100 ms polls, so 300 of them.
constexpr int kRunMs = 30000;
const char* const kWednesday = "1993-03-17 08:00:00";
const char* const kMissingSettings = "KELVARIN.DAT FILE DOESN'T EXIST";
const char* const kPermissionDenied = "CANNOT SAVE PARAMETERS. PERMISSION DENIED.";
// DAILY.BAT and WEEKLY.BAT write their names into the log beside them.
const char* const kBatchLine = "echo ${0##*/} >> \"${0%/*}/runs.log\"\n";

// Reads a little-endian 16-bit value: bytes 0x71, 0x92 give 0x9271. The casts matter where char is
// signed, because 0x92 would otherwise widen to a negative number and spoil the high bits. Both
// bytes must lie inside the string, so the callers assert the size first.
int Word(const std::string& bytes, int offset) {
    return static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8;
}

class FolderTest : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::ProgramBuilt("kelvarin") || !e2e::ProgramBuilt("kel_main")) GTEST_SKIP() << "programs not built";
        top_ = std::make_unique<e2e::TempDir>();
        Install(top_->Path());
    }
    void Install(const std::string& folder) {
        folder_ = folder;
        fs::create_directories(folder_);
        for (const char* program : {"kelvarin", "kel_main"})
            fs::copy_file(e2e::FakedDateBinPath(program), File(program), fs::copy_options::overwrite_existing);
        for (const char* name : {"DAILY.BAT", "WEEKLY.BAT"}) Write(name, kBatchLine);
    }
    std::string File(const std::string& name) const { return folder_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        FILE* out = std::fopen(File(name).c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    std::string Read(const std::string& name) const {
        std::string text;
        if (FILE* in = std::fopen(File(name).c_str(), "r")) {
            char buffer[4096];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
            std::fclose(in);
        }
        return text;
    }
    LaunchOptions Run(const std::string& program, const std::vector<std::string>& args = {},
                      const std::string& date = kWednesday) const {
        LaunchOptions options;
        options.program = File(program);
        options.args = args;
        options.workingDirectory = folder_;
        options.fakeTime = date;
        options.unsetEnv = {"COMSPEC"};
        return options;
    }
    // Starts the run and answers each notice with Enter until it ends; its exit code.
    static int AnswerUntilExit(PtySession& session, const LaunchOptions& options, const char* notice) {
        if (!session.Start(options)) return -1;
        int exitCode = -1, signal = 0;
        for (int waited = 0; waited < kRunMs; waited += 100) {
            if (session.WaitForExit(100, exitCode, signal)) return signal ? -signal : exitCode;
            if (session.ScreenContains(notice)) {
                session.SendKey(Key::Enter);
                session.WaitForNoText(notice, 2000);
            }
        }
        return -1;
    }
    // A login that runs DAILY.BAT and WEEKLY.BAT on a folder without settings.
    void Login(const std::string& date = kWednesday) const {
        PtySession session;
        EXPECT_EQ(AnswerUntilExit(session, Run("kelvarin", {}, date), kMissingSettings), 0) << session.Screen();
    }

    std::unique_ptr<e2e::TempDir> top_;
    std::string folder_;
};

// Opening a FIFO for reading normally blocks until a writer comes, and none does here. A run that
// hung on it would use up the polls and give -1 instead of 8.
TEST_F(FolderTest, AFifoNamedKelvarinDatGivesTheNoticeAndTheRunGoesOn) {
    ASSERT_EQ(mkfifo(File("KELVARIN.DAT").c_str(), 0644), 0);
    // Enter at every notice: the load's, then the save's at the end.
    PtySession session;
    EXPECT_EQ(AnswerUntilExit(session, Run("kel_main", {"BATCH", "SN"}), kPermissionDenied), 8) << session.Screen();
    EXPECT_TRUE(fs::is_fifo(File("KELVARIN.DAT")));

    // Ctrl+C at the notice ends the run (the save's own notice comes, and a second Ctrl+C
    // goes on from there).
    PtySession interrupted;
    ASSERT_TRUE(interrupted.Start(Run("kel_main"))) << interrupted.LastError();
    ASSERT_TRUE(interrupted.WaitForText(kPermissionDenied, kRunMs));
    interrupted.SendCtrl('c');
    int exitCode = -1, signal = 0;
    // Each try waits half a second and then sends another Ctrl+C, for at most 20 tries. If the run
    // outlasts them, exitCode keeps its -1 and the check below fails.
    for (int tries = 0; tries < 20 && !interrupted.WaitForExit(500, exitCode, signal); ++tries)
        interrupted.SendCtrl('c');
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(signal, 0);
    EXPECT_TRUE(fs::is_fifo(File("KELVARIN.DAT")));
}

// Three links lead to an existing file, whose text would change if a run wrote through them. The
// fourth dangles: creating a file through it would bring made-through-a-link into being.
TEST_F(FolderTest, LinksNamedLikeTheTemporaryOrTheLockAreNeverFollowedNorRenamed) {
    Write("victim", "precious\n");
    for (const char* name : {"KELVARIN.$$$", ".KELVARIN.DAT.aaaaaa", "KELVARIN.LCK"})
        ASSERT_EQ(symlink(File("victim").c_str(), File(name).c_str()), 0) << name;
    ASSERT_EQ(symlink(File("made-through-a-link").c_str(), File(".KELVARIN.DAT.bbbbbb").c_str()), 0);
    Login();
    EXPECT_EQ(Read("runs.log"), "DAILY.BAT\nWEEKLY.BAT\n");
    EXPECT_EQ(Read("victim"), "precious\n");
    EXPECT_FALSE(fs::exists(File("made-through-a-link")));
    for (const char* name : {"KELVARIN.$$$", ".KELVARIN.DAT.aaaaaa", ".KELVARIN.DAT.bbbbbb", "KELVARIN.LCK"})
        EXPECT_TRUE(fs::is_symlink(File(name))) << name;
    // symlink_status doesn't follow links, so this proves KELVARIN.DAT is a file of its own and
    // not one of the links renamed.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File("KELVARIN.DAT"))));
    EXPECT_EQ(Read("KELVARIN.DAT").size(), 476u);
}

TEST_F(FolderTest, AnotherUsersLockFileStillKeepsASecondLoginOut) {
    if (geteuid() != 0) GTEST_SKIP() << "a second user is needed: run as root";
    const struct passwd* nobody = getpwnam("nobody");
    const struct group* nogroup = getgrnam("nogroup");
    if (!nobody || !nogroup) GTEST_SKIP() << "no user nobody";
    // mkdtemp makes the folder 0700; 0755 lets the second user enter and read it but not write
    // there.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    PtySession first;
    ASSERT_TRUE(first.Start(Run("kelvarin"))) << first.LastError();
    // The first login now stands at its notice and so is still running, with its lock file in
    // place, when the second one starts.
    ASSERT_TRUE(first.WaitForText(kMissingSettings, kRunMs));
    // The lock file is root's, 0644 at most: the second login can only read it.
    struct stat info {};
    ASSERT_EQ(stat(File("KELVARIN.LCK").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0022, 0u);
    LaunchOptions second = Run("kelvarin");
    second.uid = static_cast<int>(nobody->pw_uid);
    second.gid = static_cast<int>(nogroup->gr_gid);
    PtySession other;
    ASSERT_TRUE(other.Start(second)) << other.LastError();
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(other.WaitForExit(kRunMs, exitCode, signal)) << other.Screen();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(other.Output(), "");
    first.SendKey(Key::Enter);
    ASSERT_TRUE(first.WaitForExit(kRunMs, exitCode, signal));
    EXPECT_EQ(Read("runs.log"), "DAILY.BAT\nWEEKLY.BAT\n");
}

// A bare viewer name is looked for folder by folder in PATH order, the DOS names and then the
// host program in each: the first folder that has one wins. The current directory is no folder
// of PATH but where an empty entry puts it.
TEST_F(FolderTest, ABareViewerNameIsLookedForFolderByFolderInPathOrder) {
    // The viewer "show" is in bin; show.BAT, .COM and .EXE lie where kel_main is started.
    std::string bin = top_->Path() + "/bin", here = top_->Path() + "/here";
    fs::create_directories(bin);
    fs::create_directories(here);
    const std::string mark = "echo $0 >> " + top_->Path() + "/ran.log\n";
    for (const char* name : {"show.BAT", "show.COM", "show.EXE"}) {
        FILE* out = std::fopen((here + "/" + name).c_str(), "w");
        std::fputs(("#!/bin/sh\n" + mark).c_str(), out);
        std::fclose(out);
        fs::permissions(here + "/" + name, fs::perms::owner_all, fs::perm_options::add);
    }
    FILE* out = std::fopen((bin + "/show").c_str(), "w");
    std::fputs(("#!/bin/sh\n" + mark).c_str(), out);
    std::fclose(out);
    fs::permissions(bin + "/show", fs::perms::owner_all, fs::perm_options::add);

    std::string record(476, '\0');
    record[0] = 21;
    const unsigned char colours[42] = {11, 1,  14, 7, 8, 15, 6,  0, 0,  15, 8, 7,  8, 15, 4, 14, 7,  8,  8,  7,  7,
                                       8,  14, 4,  7, 8, 14, 15, 4, 14, 15, 4, 15, 0, 10, 0, 3,  14, 14, 13, 14, 4};
    for (int i = 0; i < 42; ++i) record[15 + i] = static_cast<char>(colours[i]);
    record.replace(282, 4, "show");
    unsigned sum = 0;
    for (int i = 2; i < 476; ++i) sum += static_cast<unsigned char>(record[i]);
    record[1] = static_cast<char>(sum);
    Write("KELVARIN.DAT", record);
    Write("03-17-93.APT", "Dentist\n");

    const struct {
        std::string path;
        std::string runs;
    } cases[] = {
        {bin + ":/usr/bin:/bin", bin + "/show"},
        {bin + ":", bin + "/show"},  // the current directory after bin
        {":" + bin, "./show.COM"},   // ... and before it: .COM comes first of the DOS names
        {"/usr/bin::" + bin, "./show.COM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("PATH=" + c.path);
        fs::remove(top_->File("ran.log"));
        LaunchOptions options = Run("kel_main");
        options.workingDirectory = here;
        options.env = {{"PATH", c.path}};
        PtySession session;
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        ASSERT_TRUE(session.WaitForText(" Messages Found ", kRunMs));
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE THIS FILE? ", kRunMs)) << session.Screen();
        EXPECT_EQ(top_->Read("ran.log"), c.runs + "\n");
        session.Kill();
    }
}

TEST_F(FolderTest, AFolderWithABackslashInItsNameRunsItsOwnProgramsAndKeepsItsOwnFiles) {
    std::string weird = top_->Path() + "/we\\ird dir";
    // Where the backslash taken for a separator would lead: a main program that tells.
    std::string decoy = top_->Path() + "/we/ird dir";
    fs::create_directories(decoy);
    FILE* out = std::fopen((decoy + "/kel_main").c_str(), "w");
    std::fputs(("#!/bin/sh\necho decoy >> " + top_->Path() + "/decoy.log\n").c_str(), out);
    std::fclose(out);
    fs::permissions(decoy + "/kel_main", fs::perms::owner_all, fs::perm_options::add);
    Install(weird);
    Login();
    EXPECT_EQ(Read("runs.log"), "DAILY.BAT\nWEEKLY.BAT\n");
    EXPECT_EQ(Read("KELVARIN.DAT").size(), 476u);
    EXPECT_TRUE(fs::exists(File("KELVARIN.LCK")));
    // A missing log reads as empty, so this holds when the decoy was not run.
    EXPECT_EQ(top_->Read("decoy.log"), "");
    EXPECT_FALSE(fs::exists(decoy + "/KELVARIN.DAT"));
    EXPECT_FALSE(fs::exists(decoy + "/KELVARIN.LCK"));
}

TEST_F(FolderTest, AStaleInteractiveRunDoesNotUndoALoginsDates) {
    // Started before the login, left open at the main menu.
    PtySession stale;
    ASSERT_TRUE(stale.Start(Run("kel_main"))) << stale.LastError();
    ASSERT_TRUE(stale.WaitForText(kMissingSettings, kRunMs));
    stale.SendKey(Key::Enter);
    ASSERT_TRUE(stale.WaitForNoText(kMissingSettings, kRunMs));
    ASSERT_TRUE(stale.WaitForQuiet());

    Login();
    ASSERT_EQ(Read("runs.log"), "DAILY.BAT\nWEEKLY.BAT\n");
    std::string login = Read("KELVARIN.DAT");
    ASSERT_EQ(login.size(), 476u);
    EXPECT_EQ(Word(login, 2), 0x9271);  // DAILY.BAT: 17 March 1993

    // The stale run quits: Esc leaves its window and the menu.
    int exitCode = -1, signal = 0;
    // Esc alone for the first four tries, then Ctrl+C with it in case Esc doesn't lead out.
    for (int tries = 0; tries < 20 && !stale.WaitForExit(500, exitCode, signal); ++tries) {
        stale.SendKey(Key::Esc);
        if (tries > 3) stale.SendCtrl('c');
    }
    ASSERT_EQ(signal, 0);
    std::string after = Read("KELVARIN.DAT");
    ASSERT_EQ(after.size(), 476u);
    // The stale run's save at its end must keep the dates the login wrote, not put back its own
    // older ones.
    EXPECT_EQ(Word(after, 2), 0x9271);
    EXPECT_EQ(Word(after, 4), 0x9271);

    // The next login of the day runs nothing again.
    PtySession next;
    EXPECT_EQ(AnswerUntilExit(next, Run("kelvarin"), kMissingSettings), 0);
    EXPECT_EQ(Read("runs.log"), "DAILY.BAT\nWEEKLY.BAT\n");
}

}  // namespace
