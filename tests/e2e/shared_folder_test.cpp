// A folder that several users share through a group, or where KELVARIN.DAT is a link to
// another file system: every user who could save keeps being able to, one login runs the day's
// sequence, and a run that stays open never undoes another's change. The users are uids 1001
// and 1002, each with a primary group of its own and the shared group 2000 (the tests need
// root).
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::LaunchOptions;
using e2e::PtySession;

constexpr int kRunMs = 30000;
constexpr int kRecordSize = 476;
const char* const kWednesday = "1993-03-17 08:00:00";
const char* const kThursday = "1993-03-18 08:00:00";
constexpr int kWednesdayStamp = 0x9271, kThursdayStamp = 0x9272;
const char* const kMissingSettings = "KELVARIN.DAT FILE DOESN'T EXIST";
const char* const kPermissionDenied = "CANNOT SAVE PARAMETERS. PERMISSION DENIED.";
const char* const kUnrecognized = "UNRECOGNIZED ERROR";
const char* const kWriteProtected = "Attempt to write to a write-protected disk";
const char* const kNothingToday = "NO APPOINTMENTS TO VIEW FOR TODAY";
// DAILY.BAT and WEEKLY.BAT write their names and their user into the log beside them.
const char* const kBatchLine = "echo ${0##*/} $(id -u) >> \"${0%/*}/runs.log\"\n";

constexpr uid_t kFirst = 1001, kSecond = 1002;
constexpr gid_t kGroup = 2000;

struct User {
    uid_t uid;
    gid_t gid;  // the primary group; kGroup is always a supplementary one
};
const User kAlice{kFirst, kFirst}, kBob{kSecond, kSecond};

int Word(const std::string& bytes, int offset) {
    return static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8;
}

// A record of the defaults, with a good checksum.
std::string DefaultRecord() {
    static const uint8_t kColours[42] = {11, 1,  14, 7, 8, 15, 6,  0, 0,  15, 8, 7,  8, 15, 4, 14, 7,  8,  8,  7,  7,
                                         8,  14, 4,  7, 8, 14, 15, 4, 14, 15, 4, 15, 0, 10, 0, 3,  14, 14, 13, 14, 4};
    std::string record(kRecordSize, '\0');
    record[0] = 21;
    for (int i = 0; i < 42; ++i) record[15 + i] = static_cast<char>(kColours[i]);
    unsigned sum = 0;
    for (int i = 2; i < kRecordSize; ++i) sum += static_cast<uint8_t>(record[i]);
    record[1] = static_cast<char>(sum);
    return record;
}

// The restores the umask of the test when it ends: the programs take the test's own.
class UmaskFor {
public:
    explicit UmaskFor(mode_t mask) : before_(umask(mask)) {}
    ~UmaskFor() { umask(before_); }

private:
    mode_t before_;
};

class SharedFolderTest : public testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "two users are needed: run as root";
        if (!e2e::ProgramBuilt("kelvarin") || !e2e::ProgramBuilt("kel_main")) GTEST_SKIP() << "programs not built";
        top_ = std::make_unique<e2e::TempDir>();
        ASSERT_EQ(chmod(top_->Path().c_str(), 0755), 0);
        folder_ = top_->Path() + "/kelvarin";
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
        chmod(File(name).c_str(), 0644);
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
    void Own(const std::string& path, uid_t uid, gid_t gid, mode_t mode) const {
        ASSERT_EQ(chown(path.c_str(), uid, gid), 0) << path;
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
    }
    struct stat Stat(const std::string& name) const {
        struct stat info {};
        lstat(File(name).c_str(), &info);
        return info;
    }
    // The program of the folder run as the user, as a login would have it: the user's own
    // primary group and the shared one beside it.
    LaunchOptions As(const User& user, const std::string& program, const std::vector<std::string>& args = {},
                     const std::string& date = kWednesday) const {
        LaunchOptions options;
        options.program = File(program);
        options.args = args;
        options.uid = static_cast<int>(user.uid);
        options.gid = static_cast<int>(user.gid);
        options.groups = {static_cast<int>(kGroup)};
        options.workingDirectory = folder_;
        options.fakeTime = date;
        options.unsetEnv = {"COMSPEC"};
        options.env = {{"HOME", folder_}, {"LESS", ""}, {"LESSHISTFILE", "-"}};
        return options;
    }
    // Runs to the end, answering every notice with Enter; the notices seen, in turn.
    static std::vector<std::string> RunToTheEnd(PtySession& session, const LaunchOptions& options, int& exitCode) {
        std::vector<std::string> seen;
        exitCode = -1;
        if (!session.Start(options)) return {"start: " + session.LastError()};
        int signal = 0;
        for (int waited = 0; waited < kRunMs; waited += 100) {
            if (session.WaitForExit(100, exitCode, signal)) return seen;
            for (const char* notice : {kMissingSettings, kPermissionDenied, kUnrecognized}) {
                if (!session.ScreenContains(notice)) continue;
                seen.push_back(notice);
                session.SendKey(Key::Enter);
                session.WaitForNoText(notice, 2000);
            }
        }
        return seen;
    }
    // A login of the user; the notices it showed.
    std::vector<std::string> Login(const User& user, const std::string& date = kWednesday) const {
        PtySession session;
        int exitCode = -1;
        std::vector<std::string> seen = RunToTheEnd(session, As(user, "kelvarin", {}, date), exitCode);
        EXPECT_EQ(exitCode, 0) << session.Screen();
        return seen;
    }

    std::unique_ptr<e2e::TempDir> top_;
    std::string folder_;
};

std::string Runs(std::initializer_list<std::pair<const char*, uid_t>> runs) {
    std::string log;
    for (const auto& [name, uid] : runs) log += std::string(name) + " " + std::to_string(uid) + "\n";
    return log;
}

// Whoever of the group logs in first runs the day's files and saves, and the file stays
// what it was: its owner, its group, its mode; so the other member saves the next day too.
TEST_F(SharedFolderTest, EveryMemberOfTheGroupKeepsSavingTheOthersFile) {
    UmaskFor mask(002);
    Own(folder_, 0, kGroup, 0775);
    Write("KELVARIN.DAT", DefaultRecord());
    Own(File("KELVARIN.DAT"), kFirst, kGroup, 0664);
    Write("runs.log", "");
    Own(File("runs.log"), 0, 0, 0666);

    EXPECT_EQ(Login(kBob), std::vector<std::string>{});
    EXPECT_EQ(Read("runs.log"), Runs({{"DAILY.BAT", kSecond}, {"WEEKLY.BAT", kSecond}}));
    struct stat dat = Stat("KELVARIN.DAT");
    EXPECT_EQ(dat.st_uid, kFirst);
    EXPECT_EQ(dat.st_gid, kGroup);
    EXPECT_EQ(dat.st_mode & 07777, 0664u);
    EXPECT_EQ(Word(Read("KELVARIN.DAT"), 2), kWednesdayStamp);
    // The lock file lets every member take the lock.
    EXPECT_EQ(Stat("KELVARIN.LCK").st_mode & 0777, 0664u);

    // The next day the owner logs in: DAILY.BAT runs, and its date is saved.
    EXPECT_EQ(Login(kAlice, kThursday), std::vector<std::string>{});
    EXPECT_EQ(Word(Read("KELVARIN.DAT"), 2), kThursdayStamp);
    EXPECT_EQ(Login(kBob, kThursday), std::vector<std::string>{});
    EXPECT_EQ(Read("runs.log"), Runs({{"DAILY.BAT", kSecond}, {"WEEKLY.BAT", kSecond}, {"DAILY.BAT", kFirst}}));
    EXPECT_EQ(Stat("KELVARIN.DAT").st_uid, kFirst);
}

// Two members log in at the same moment, each with a umask that keeps everything private:
// the lock file still admits the other's lock, so one login runs the sequence.
TEST_F(SharedFolderTest, ANarrowUmaskStillLetsTheOtherMembersLockKeepThemOut) {
    UmaskFor mask(077);
    Own(folder_, 0, kGroup, 02775);
    PtySession first;
    ASSERT_TRUE(first.Start(As(kAlice, "kelvarin"))) << first.LastError();
    ASSERT_TRUE(first.WaitForText(kMissingSettings, kRunMs)) << first.Screen();
    EXPECT_EQ(Stat("KELVARIN.LCK").st_mode & 0777, 0664u);
    EXPECT_EQ(Stat("KELVARIN.LCK").st_gid, kGroup);

    PtySession second;
    ASSERT_TRUE(second.Start(As(kBob, "kelvarin"))) << second.LastError();
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(second.WaitForExit(kRunMs, exitCode, signal)) << second.Screen();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(second.Output(), "");

    first.SendKey(Key::Enter);
    ASSERT_TRUE(first.WaitForExit(kRunMs, exitCode, signal)) << first.Screen();
    EXPECT_EQ(Read("runs.log"), Runs({{"DAILY.BAT", kFirst}, {"WEEKLY.BAT", kFirst}}));
}

// A folder the user may not write, with a KELVARIN.DAT of the user's own: the file is written
// in place, and the next login of the day runs nothing again.
TEST_F(SharedFolderTest, AFolderTheUserMayNotWriteStillTakesTheSaveInPlace) {
    Own(folder_, 0, 0, 0755);
    Write("KELVARIN.DAT", DefaultRecord());
    Own(File("KELVARIN.DAT"), kFirst, kFirst, 0644);
    Write("runs.log", "");
    Own(File("runs.log"), kFirst, kFirst, 0644);
    ino_t inode = Stat("KELVARIN.DAT").st_ino;

    EXPECT_EQ(Login(kAlice), std::vector<std::string>{});
    EXPECT_EQ(Word(Read("KELVARIN.DAT"), 2), kWednesdayStamp);
    EXPECT_EQ(Stat("KELVARIN.DAT").st_ino, inode);
    EXPECT_EQ(Stat("KELVARIN.DAT").st_uid, kFirst);
    EXPECT_EQ(Login(kAlice), std::vector<std::string>{});
    EXPECT_EQ(Read("runs.log"), Runs({{"DAILY.BAT", kFirst}, {"WEEKLY.BAT", kFirst}}));
}

// KELVARIN.DAT a link to a file on another file system (a dotfiles set-up): the save writes
// the file the link names, beside it, and the link stays; another user's link in the folder
// is never written through.
TEST_F(SharedFolderTest, ALinkToAnotherFileSystemIsWrittenThroughAndAnotherUsersLinkIsRefused) {
    char pattern[] = "/dev/shm/kel_e2e_XXXXXX";
    if (!mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm";
    std::string elsewhere = pattern;
    struct stat here {
    }, there{};
    stat(folder_.c_str(), &here);
    stat(elsewhere.c_str(), &there);
    if (here.st_dev == there.st_dev) {
        fs::remove_all(elsewhere);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    ASSERT_EQ(chmod(elsewhere.c_str(), 0777), 0);
    const struct {
        const char* name;
        uid_t linkOwner;
        bool written;
    } cases[] = {
        {"alice's own link", kFirst, true},
        {"bob's link in alice's folder", kSecond, false},
    };
    Own(folder_, kFirst, kGroup, 01777);
    std::string target = elsewhere + "/settings";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        fs::remove(File("KELVARIN.DAT"));
        if (FILE* out = std::fopen(target.c_str(), "w")) {
            std::string record = DefaultRecord();
            std::fwrite(record.data(), 1, record.size(), out);
            std::fclose(out);
        }
        Own(target, kFirst, kFirst, 0666);
        ASSERT_EQ(symlink(target.c_str(), File("KELVARIN.DAT").c_str()), 0);
        ASSERT_EQ(lchown(File("KELVARIN.DAT").c_str(), c.linkOwner, c.linkOwner), 0);

        // DAILY.BAT has run: its date is saved, and WEEKLY.BAT is next.
        PtySession session;
        int exitCode = -1;
        std::vector<std::string> notices = RunToTheEnd(session, As(kAlice, "kel_main", {"BATCH", "7N"}), exitCode);
        EXPECT_EQ(exitCode, 9) << session.Screen();
        EXPECT_EQ(notices, c.written ? std::vector<std::string>{} : std::vector<std::string>{kPermissionDenied});
        EXPECT_TRUE(fs::is_symlink(File("KELVARIN.DAT")));
        std::string saved;
        if (FILE* in = std::fopen(target.c_str(), "r")) {
            char buffer[1024];
            saved.assign(buffer, std::fread(buffer, 1, sizeof buffer, in));
            std::fclose(in);
        }
        ASSERT_EQ(saved.size(), static_cast<size_t>(kRecordSize));
        EXPECT_EQ(Word(saved, 2), c.written ? kWednesdayStamp : 0);
        for (const auto& entry : fs::directory_iterator(elsewhere))
            EXPECT_EQ(entry.path().filename(), "settings");  // no temporary left beside it
    }
    fs::remove_all(elsewhere);
}

// Two interactive runs open side by side, each changing the viewer: the one that quits last
// does not put back the viewer it saved before the other's.
TEST_F(SharedFolderTest, ARunThatStaysOpenDoesNotUndoTheOtherRunsNewerChange) {
    UmaskFor mask(002);
    Own(folder_, 0, kGroup, 02775);
    Write("KELVARIN.DAT", DefaultRecord());
    Own(File("KELVARIN.DAT"), kFirst, kGroup, 0664);
    auto open = [&](PtySession& session, const User& user) {
        ASSERT_TRUE(session.Start(As(user, "kel_main"))) << session.LastError();
        ASSERT_TRUE(session.WaitForText(kNothingToday, kRunMs)) << session.Screen();
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForNoText(kNothingToday, kRunMs));
        ASSERT_TRUE(session.WaitForQuiet());
    };
    auto setViewer = [&](PtySession& session, const std::string& name) {
        session.SendText("v");
        ASSERT_TRUE(session.WaitForText("Set the Viewer", kRunMs)) << session.Screen();
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendText(name);
        session.SendKey(Key::Enter);  // the name: on to the options
        session.SendKey(Key::Enter);  // the options: OK, saved
        ASSERT_TRUE(session.WaitForNoText("Set the Viewer", kRunMs)) << session.Screen();
        ASSERT_TRUE(session.WaitForQuiet());
    };
    auto viewer = [&] { return std::string(Read("KELVARIN.DAT").c_str() + 282); };

    PtySession a, b;
    open(a, kAlice);
    open(b, kBob);
    setViewer(a, "/bin/false");
    EXPECT_EQ(viewer(), "/bin/false");
    setViewer(b, "/bin/true");
    EXPECT_EQ(viewer(), "/bin/true");
    for (PtySession* session : {&b, &a}) {  // a quits last
        session->SendKey(Key::Esc);
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session->WaitForExit(kRunMs, exitCode, signal)) << session->Screen();
        EXPECT_EQ(exitCode, 0);
    }
    EXPECT_EQ(viewer(), "/bin/true");
    EXPECT_EQ(Stat("KELVARIN.DAT").st_uid, kFirst);
}

// On a read-only file system the save at the end asks " Attempt to write to a write-protected
// disk " once; Fail ends it with the notice of that error, and the run ends.
TEST_F(SharedFolderTest, AReadOnlyFileSystemAsksOnceASave) {
    Write("KELVARIN.DAT", DefaultRecord());
    std::string mounted = top_->Path() + "/read-only";
    fs::create_directories(mounted);
    if (mount(folder_.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0) GTEST_SKIP() << "no bind mount here";
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{mounted};
    ASSERT_EQ(mount(nullptr, mounted.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);

    LaunchOptions options;
    options.program = mounted + "/kel_main";
    options.workingDirectory = mounted;
    options.fakeTime = kWednesday;
    PtySession session;
    ASSERT_TRUE(session.Start(options)) << session.LastError();
    ASSERT_TRUE(session.WaitForText(kNothingToday, kRunMs)) << session.Screen();
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForNoText(kNothingToday, kRunMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Esc);  // quit: the save at the exit
    ASSERT_TRUE(session.WaitForText(kWriteProtected, kRunMs)) << session.Screen();
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendText("f");
    ASSERT_TRUE(session.WaitForText(kUnrecognized, kRunMs)) << session.Screen();
    EXPECT_FALSE(session.ScreenContains(kWriteProtected));
    session.SendKey(Key::Enter);
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal)) << session.Screen();
    EXPECT_EQ(exitCode, 0);
    // The box came once in all that was drawn.
    std::string output = session.Output();
    size_t count = 0;
    for (size_t at = output.find(kWriteProtected); at != std::string::npos; at = output.find(kWriteProtected, at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(Read("KELVARIN.DAT"), DefaultRecord());
}

}  // namespace
