// The POSIX services on a scratch folder of the real file system.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/dos_view.h"
#include "platform/host/files.h"
#include "platform/host/programs.h"
#include "platform/host/system.h"

namespace platform::host {
namespace {

// Runs the file, search, drive, program, memory and lock services against a real folder under /tmp
// and checks both the DOS-style error numbers they return and what the host file system then
// holds. Each fixture test gets a fresh folder in two spellings: host_ for direct POSIX calls that
// prepare and inspect, dos_ for the paths handed to the services. FileServices adds service
// objects built on one shared critical-error object, so a failure met through one can be read back
// through another. The working directory, the umask and the environment belong to the whole
// process, so a test that changes one of them has to put it back.
class ScratchFolder : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this has to be a writable array, and it names
        // the folder only after the call.
        char pattern[] = "/tmp/kel_host_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        host_ = pattern;
        // The DOS view puts the host's root on drive C: /tmp/kel_host_ab becomes
        // C:\tmp\kel_host_ab.
        dos_ = HostToDos(host_, "/");
    }
    void TearDown() override {
        // rm removes a symbolic link itself and not what it names, so links that tests leave
        // pointing out of the folder cost nothing outside it.
        std::string command = "rm -rf '" + host_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // The temporary stream is destroyed, and so flushed and closed, at the end of its statement.
    // The chmod that follows sets the exact mode, which creation alone would have reduced by the
    // umask. A name may include a subfolder, as in "kept/settings", which must exist already.
    void MakeFile(const std::string& name, const std::string& text = "", mode_t mode = 0644) {
        std::ofstream(host_ + "/" + name) << text;
        chmod((host_ + "/" + name).c_str(), mode);
    }
    std::string Dos(const std::string& name) { return dos_ + "\\" + name; }

    std::string host_, dos_;
};

// Given to each HostCriticalErrors here. Reaching it ends the whole test program, so an unexpected
// abort cannot pass for an ordinary result.
[[noreturn]] void NoAbort() { std::abort(); }

class FileServices : public ScratchFolder {
protected:
    // Has to stay the first member: the other three take it in their initialisers, and members are
    // built in the order they are declared.
    HostCriticalErrors critical{NoAbort};
    HostFiles files{critical};
    HostDirectorySearch search{critical};
    HostDrives drives{critical};
};

TEST_F(FileServices, CreateWriteReadRenameDelete) {
    // Results come back on two paths: the return value is the error number, 0 for success, while
    // handle and byte count are filled in through references.
    int handle = -1, done = 0;
    ASSERT_EQ(files.Create(Dos("KELVARIN.DAT").c_str(), handle), 0);
    ASSERT_EQ(files.Write(handle, "abcdef", 6, done), 0);
    EXPECT_EQ(done, 6);
    EXPECT_EQ(files.Commit(handle), 0);
    EXPECT_EQ(files.Close(handle), 0);
    EXPECT_EQ(files.Close(handle), 9);  // a handle closed is no handle

    struct stat info;
    ASSERT_EQ(stat((host_ + "/KELVARIN.DAT").c_str(), &info), 0);
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the file is expected to have 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    ASSERT_EQ(files.Open((dos_ + "/KELVARIN.DAT").c_str(), OpenMode::Read, handle), 0);  // "/" as a separator
    // Zero-filled, so the six bytes read are followed by a terminator and can be compared as a
    // string.
    char buffer[16] = {};
    // Asks for 16 bytes of a 6-byte file: reaching the end early is a success with a smaller
    // count, not an error.
    ASSERT_EQ(files.Read(handle, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(done, 6);
    EXPECT_STREQ(buffer, "abcdef");
    EXPECT_EQ(files.Write(handle, "x", 1, done), 13);  // opened for reading
    files.Close(handle);

    EXPECT_EQ(files.Rename(Dos("KELVARIN.DAT").c_str(), Dos("KELVARIN.BAK").c_str()), 0);
    EXPECT_EQ(files.Delete(Dos("KELVARIN.BAK").c_str()), 0);
    // The second delete gives 2, file not found, which shows that the first one really removed the
    // file.
    EXPECT_EQ(files.Delete(Dos("KELVARIN.BAK").c_str()), 2);
}

// Looks at a link itself rather than at its target. If the path is missing the zeroed record comes
// back, so the mode is 0 and a check such as S_ISLNK fails instead of reading garbage.
struct stat Lstat(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

// Follows links, unlike Lstat. A file that cannot be opened reads as empty, so a match with
// non-empty text also proves that the file is there.
std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs what in a child process, as the user and group when they are given (root only), with
// that group as its one group; what it returns is the child's exit code (0..255).
template <typename What>
int InChild(What what, int uid = -1, int gid = -1) {
    pid_t child = fork();
    if (child == 0) {
        if (gid >= 0) {
            gid_t group = static_cast<gid_t>(gid);
            if (setgroups(1, &group) != 0 || setgid(group) != 0) _exit(200);
        }
        if (uid >= 0 && setuid(static_cast<uid_t>(uid)) != 0) _exit(201);
        _exit(what());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 202;
}

// Another program's try for one of the two locks, at once: 0 taken, 1 held elsewhere, 2 no
// lock file to be had.
int TryLock(const std::string& folder, off_t byte) {
    bool writable = false;
    int fd = OpenLockFile(folder, writable);
    if (fd < 0) return 2;
    int error = LockByte(fd, writable, byte);
    close(fd);
    return error == 0 ? 0 : (error == EAGAIN || error == EACCES ? 1 : 3);
}

constexpr int kOtherUser = 1002, kSharedGroup = 2000;

TEST_F(FileServices, RenameOverALinkReplacesTheFileItNamesAndKeepsTheLink) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it points to
        const char* file;                                        // where the record really lives ("" when nowhere yet)
    };
    // Made once for all the cases; the loop clears only the file inside it.
    ASSERT_EQ(mkdir((host_ + "/kept").c_str(), 0755), 0);
    // Relative targets are read from the link's own folder. In the chain, KELVARIN.DAT leads to
    // middle by an absolute path and middle leads on to kept/settings, so the rename has to follow
    // more than one step.
    const Case cases[] = {
        {"a relative link", {{"KELVARIN.DAT", "kept/settings"}}, "kept/settings"},
        {"a chain, one absolute", {{"KELVARIN.DAT", host_ + "/middle"}, {"middle", "kept/settings"}}, "kept/settings"},
        {"a link to a file not there yet", {{"KELVARIN.DAT", "kept/settings"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the names of the previous case go first. unlink takes
        // away a link and not its target, and a name that is not there is simply passed over.
        for (const char* name : {"KELVARIN.DAT", "middle", "kept/settings"}) unlink((host_ + "/" + name).c_str());
        // An empty name leaves the link dangling, so the rename itself has to bring kept/settings
        // into being.
        if (*c.file) MakeFile(c.file, "old");
        for (const auto& [link, target] : c.links) ASSERT_EQ(symlink(target.c_str(), (host_ + "/" + link).c_str()), 0);
        MakeFile("KELVARIN.$$$", "new");
        EXPECT_EQ(files.Rename(Dos("KELVARIN.$$$").c_str(), Dos("KELVARIN.DAT").c_str()), 0);
        EXPECT_TRUE(S_ISLNK(Lstat(host_ + "/KELVARIN.DAT").st_mode));
        EXPECT_EQ(Contents(host_ + "/kept/settings"), "new");
        // Read once by its real name and once through the link: both must give the new text, or
        // the link was cut loose from the file.
        EXPECT_EQ(Contents(host_ + "/KELVARIN.DAT"), "new");
        EXPECT_EQ(access((host_ + "/KELVARIN.$$$").c_str(), F_OK), -1);
    }
}

TEST_F(FileServices, RenameOntoALinkToAnotherFileSystemIsRefused) {
    // /dev/shm is a memory file system on Linux: rename cannot reach it from here.
    char pattern[] = "/dev/shm/kel_host_XXXXXX";
    if (!mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm";
    std::string elsewhere = pattern;
    struct stat here {
    }, there{};
    stat(host_.c_str(), &here);
    stat(elsewhere.c_str(), &there);
    // Only different device numbers make the rename cross file systems. If /dev/shm shares the
    // device of /tmp the refusal cannot be provoked, and the test is skipped further down.
    if (here.st_dev != there.st_dev) {
        std::ofstream(elsewhere + "/settings") << "old";
        ASSERT_EQ(symlink((elsewhere + "/settings").c_str(), (host_ + "/KELVARIN.DAT").c_str()), 0);
        MakeFile("KELVARIN.$$$", "new");
        // 17 is the DOS error for "not the same device". The old contents and the surviving link
        // below show that nothing was half done before the refusal.
        EXPECT_EQ(files.Rename(Dos("KELVARIN.$$$").c_str(), Dos("KELVARIN.DAT").c_str()), 17);
        EXPECT_EQ(Contents(elsewhere + "/settings"), "old");
        EXPECT_TRUE(S_ISLNK(Lstat(host_ + "/KELVARIN.DAT").st_mode));
    }
    // Comes before the skip, because GTEST_SKIP returns from the test and TearDown removes only
    // host_.
    std::system(("rm -rf '" + elsewhere + "'").c_str());
    if (here.st_dev == there.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system";
}

// Writes text to a new temporary beside KELVARIN.DAT and renames it over the file; 0 or the
// first error.
int SaveBeside(HostFiles& files, const std::string& dat, const std::string& text) {
    // Receives the temporary's full path in the DOS view, ready to be passed to Rename as it is.
    char temp[4096];
    int handle = -1, done = 0;
    if (int error = files.CreateTemporary(dat.c_str(), temp, sizeof temp, handle)) return error;
    files.Write(handle, text.data(), static_cast<int>(text.size()), done);
    files.Close(handle);
    return files.Rename(temp, dat.c_str());
}

// The temporaries beside KELVARIN.DAT in folder, as the save names them.
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened leaves dir null, so the loop ends at once and the list is
    // empty. The 14 is the length of ".KELVARIN.DAT.", both outer dots included; whatever follows
    // it is not looked at.
    while (struct dirent* entry = dir ? readdir(dir) : nullptr)
        if (std::strncmp(entry->d_name, ".KELVARIN.DAT.", 14) == 0) names.push_back(entry->d_name);
    if (dir) closedir(dir);
    return names;
}

TEST_F(FileServices, TheNewFileTakesTheOldOnesPermissionsAndOwner) {
    // 0664 has a group write bit that a umask of 022 would strip, so the mode has to be set on
    // purpose and not left to creation. 0444 shows that a read-only file is still replaced, since
    // a rename needs write permission on the folder and not on the file.
    const mode_t modes[] = {0600, 0640, 0444, 0664};
    for (mode_t mode : modes) {
        SCOPED_TRACE(mode);
        MakeFile("KELVARIN.DAT", "old", mode);
        EXPECT_EQ(SaveBeside(files, Dos("KELVARIN.DAT"), "new"), 0);
        // 07777 takes in the set-user, set-group and sticky bits too, so none of them may appear
        // by accident.
        EXPECT_EQ(Lstat(host_ + "/KELVARIN.DAT").st_mode & 07777, mode);
        EXPECT_EQ(Contents(host_ + "/KELVARIN.DAT"), "new");
        // Without this the next MakeFile would reopen the old file, which a user other than root
        // cannot do after the 0444 case.
        unlink((host_ + "/KELVARIN.DAT").c_str());
    }
    // A new file is an ordinary one: 0666 less the umask.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(SaveBeside(files, Dos("KELVARIN.DAT"), "new"), 0);
    EXPECT_EQ(Lstat(host_ + "/KELVARIN.DAT").st_mode & 07777, 0666 & ~mask);
    EXPECT_TRUE(Temporaries(host_).empty());

    // Everything above has run by now; only the change of owner needs root.
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(chown((host_ + "/KELVARIN.DAT").c_str(), kNobody, kNobody), 0);
    // 0640 is not what a new file gets under a common umask such as 022, so finding it afterwards
    // means it was copied from the old file.
    ASSERT_EQ(chmod((host_ + "/KELVARIN.DAT").c_str(), 0640), 0);
    EXPECT_EQ(SaveBeside(files, Dos("KELVARIN.DAT"), "newer"), 0);
    EXPECT_EQ(Lstat(host_ + "/KELVARIN.DAT").st_uid, kNobody);
    EXPECT_EQ(Lstat(host_ + "/KELVARIN.DAT").st_gid, kNobody);
    EXPECT_EQ(Lstat(host_ + "/KELVARIN.DAT").st_mode & 07777, 0640u);
    EXPECT_EQ(Contents(host_ + "/KELVARIN.DAT"), "newer");
}

// A user of a shared folder saves: the new file gets the old one's group where this user is a
// member of it, and where it cannot be what the old one is (another owner, a group this user is
// not in) or cannot be made (a folder this user may not write), the answer is to write in place.
TEST_F(FileServices, TheNewFileKeepsTheGroupOrTheFileIsToBeWrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "other users are needed: run as root";
    constexpr int kOwner = 1001;
    const struct {
        const char* name;
        mode_t folderMode;
        int fileOwner, fileGroup;
        mode_t fileMode;
        int expected;  // CreateTemporary's answer for kOtherUser
    } cases[] = {
        {"this user's file in the group folder", 02775, kOtherUser, kSharedGroup, 0664, 0},
        {"another member's file", 02775, kOwner, kSharedGroup, 0664, WriteInPlace},
        {"a group this user is not in", 02775, kOtherUser, 3000, 0664, WriteInPlace},
        {"a folder this user may not write", 0755, kOtherUser, kSharedGroup, 0644, WriteInPlace},
        {"neither the folder nor the file writable", 0755, kOwner, kSharedGroup, 0644, AccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chown(host_.c_str(), 0, kSharedGroup), 0);
        ASSERT_EQ(chmod(host_.c_str(), c.folderMode), 0);
        std::string dat = host_ + "/KELVARIN.DAT";
        MakeFile("KELVARIN.DAT", "old", c.fileMode);
        ASSERT_EQ(chown(dat.c_str(), static_cast<uid_t>(c.fileOwner), static_cast<gid_t>(c.fileGroup)), 0);
        int answer = InChild(
            [&] {
                HostCriticalErrors critical{NoAbort};
                HostFiles files{critical};
                char temp[4096];
                int handle = -1, done = 0;
                int error = files.CreateTemporary(Dos("KELVARIN.DAT").c_str(), temp, sizeof temp, handle);
                if (error != 0) return error;
                files.Write(handle, "new", 3, done);
                files.Close(handle);
                return files.Rename(temp, Dos("KELVARIN.DAT").c_str());
            },
            kOtherUser, kSharedGroup);
        EXPECT_EQ(answer, c.expected);
        struct stat info = Lstat(dat);
        EXPECT_EQ(static_cast<int>(info.st_uid), c.fileOwner);
        EXPECT_EQ(static_cast<int>(info.st_gid), c.fileGroup);
        EXPECT_EQ(info.st_mode & 07777, c.fileMode);
        EXPECT_EQ(Contents(dat), c.expected == 0 ? "new" : "old");
        EXPECT_TRUE(Temporaries(host_).empty());
    }
    chmod(host_.c_str(), 0700);
}

// Links in a folder that others may write: a save writes through a link of this user or of the
// folder's owner, never through another user's.
TEST_F(FileServices, OnlyLinksOfThisUserOrTheFoldersOwnerAreFollowedForWriting) {
    if (geteuid() != 0) GTEST_SKIP() << "other users are needed: run as root";
    constexpr int kFolderOwner = 1001;
    ASSERT_EQ(chown(host_.c_str(), kFolderOwner, kSharedGroup), 0);
    ASSERT_EQ(chmod(host_.c_str(), 01777), 0);
    const struct {
        const char* name;
        int linkOwner;
        bool followed;
    } cases[] = {
        {"this user's link", 0, true},
        {"the folder owner's link", kFolderOwner, true},
        {"another user's link", kOtherUser, false},
    };
    std::string dat = host_ + "/KELVARIN.DAT", target = host_ + "/target";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(dat.c_str());
        MakeFile("target", "old", 0644);
        ASSERT_EQ(symlink("target", dat.c_str()), 0);
        ASSERT_EQ(lchown(dat.c_str(), static_cast<uid_t>(c.linkOwner), kSharedGroup), 0);
        int handle = -1, done = 0;
        int opened = files.Open(Dos("KELVARIN.DAT").c_str(), OpenMode::ReadWrite, handle);
        EXPECT_EQ(opened, c.followed ? 0 : AccessDenied);
        if (opened == 0) files.Close(handle);
        EXPECT_EQ(SaveBeside(files, Dos("KELVARIN.DAT"), "new"), c.followed ? 0 : AccessDenied);
        EXPECT_EQ(Contents(target), c.followed ? "new" : "old");
        EXPECT_TRUE(S_ISLNK(Lstat(dat).st_mode));
        // Reading goes through any link, as before.
        ASSERT_EQ(files.Open(Dos("KELVARIN.DAT").c_str(), OpenMode::Read, handle), 0);
        char buffer[8] = {};
        EXPECT_EQ(files.Read(handle, buffer, sizeof buffer - 1, done), 0);
        files.Close(handle);
        EXPECT_STREQ(buffer, c.followed ? "new" : "old");
        EXPECT_TRUE(Temporaries(host_).empty());
    }
    chmod(host_.c_str(), 0700);
}

TEST_F(FileServices, TheTemporaryIsAlwaysANewFileOfItsOwnAndOnlyItIsRenamedOrRemoved) {
    MakeFile("victim", "precious", 0644);
    MakeFile("KELVARIN.DAT", "old", 0644);
    char temp[4096];
    int handle = -1, done = 0;
    ASSERT_EQ(files.CreateTemporary(Dos("KELVARIN.DAT").c_str(), temp, sizeof temp, handle), 0);
    std::string host;
    // Turned back into the host spelling, so the test can inspect the temporary and tamper with it
    // behind the service's back.
    ASSERT_TRUE(DosToHost(temp, host));
    // The temporary has the old file's mode before it is renamed, so the contents are at no moment
    // open to more users than the final file is.
    EXPECT_EQ(Lstat(host).st_mode & 07777, 0644u);
    EXPECT_TRUE(S_ISREG(Lstat(host).st_mode));
    ASSERT_EQ(files.Write(handle, "new", 3, done), 0);
    files.Close(handle);
    // Something else put under its name meanwhile is neither renamed nor removed.
    ASSERT_EQ(unlink(host.c_str()), 0);
    ASSERT_EQ(symlink((host_ + "/victim").c_str(), host.c_str()), 0);
    // The name exists, but it no longer leads to the file that was created, so it counts as not
    // found. Were the link renamed instead, KELVARIN.DAT would end up pointing at victim.
    EXPECT_EQ(files.Rename(temp, Dos("KELVARIN.DAT").c_str()), 2);
    EXPECT_EQ(files.Delete(temp), 2);
    EXPECT_TRUE(S_ISLNK(Lstat(host).st_mode));
    EXPECT_EQ(Contents(host_ + "/KELVARIN.DAT"), "old");
    EXPECT_EQ(Contents(host_ + "/victim"), "precious");
    // Two temporaries beside one file never share a name.
    int first = -1, second = -1;
    char other[4096];
    ASSERT_EQ(files.CreateTemporary(Dos("KELVARIN.DAT").c_str(), temp, sizeof temp, first), 0);
    ASSERT_EQ(files.CreateTemporary(Dos("KELVARIN.DAT").c_str(), other, sizeof other, second), 0);
    EXPECT_STRNE(temp, other);
    files.Close(first);
    files.Close(second);
    // These two are still the files that were created, so here Delete does its work, unlike for
    // the swapped name above.
    EXPECT_EQ(files.Delete(temp), 0);
    EXPECT_EQ(files.Delete(other), 0);
}

TEST_F(FileServices, LeftoversOfKilledSavesGoOnlyUnderTheLockAndOnlyWhenTheyArePlainFilesOfThisUser) {
    MakeFile("victim", "precious", 0644);
    // Five leftovers, each differing in one respect: a plain file of this user, one that root
    // gives to another user, a link, a FIFO, and a plain file whose ending has seven characters
    // where the others have six.
    MakeFile(".KELVARIN.DAT.aaaaaa", "left by a killed save");
    MakeFile(".KELVARIN.DAT.bbbbbb", "someone else's");
    ASSERT_EQ(symlink((host_ + "/victim").c_str(), (host_ + "/.KELVARIN.DAT.cccccc").c_str()), 0);
    ASSERT_EQ(mkfifo((host_ + "/.KELVARIN.DAT.dddddd").c_str(), 0644), 0);
    MakeFile(".KELVARIN.DAT.notours", "another name");
    // Only root can change the owner. For anyone else the bbbbbb file stays their own and is swept
    // along with aaaaaa, which is why the expected list depends on this.
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown((host_ + "/.KELVARIN.DAT.bbbbbb").c_str(), 65534, 65534), 0);
    }

    // Without the lock another save may be writing its own: nothing goes.
    EXPECT_EQ(SaveBeside(files, Dos("KELVARIN.DAT"), "one"), 0);
    // All five are still there, and the save's own temporary is not a sixth because the rename
    // used it up.
    EXPECT_EQ(Temporaries(host_).size(), 5u);

    int lock = -1;
    ASSERT_EQ(files.LockFolder(Dos("KELVARIN.DAT").c_str(), lock), 0);
    // The same save as before. Only the lock held through this HostFiles makes the difference, and
    // aaaaaa goes.
    EXPECT_EQ(SaveBeside(files, Dos("KELVARIN.DAT"), "two"), 0);
    files.Close(lock);
    std::vector<std::string> left = Temporaries(host_);
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {".KELVARIN.DAT.cccccc", ".KELVARIN.DAT.dddddd", ".KELVARIN.DAT.notours"};
    // Inserted at the front to keep the list in sorted order, since it is compared with the sorted
    // names.
    if (root) expected.insert(expected.begin(), ".KELVARIN.DAT.bbbbbb");
    EXPECT_EQ(left, expected);
    EXPECT_EQ(Contents(host_ + "/victim"), "precious");
    EXPECT_EQ(Contents(host_ + "/KELVARIN.DAT"), "two");
}

TEST_F(FileServices, TheFolderLockKeepsASecondUpdaterOutUntilItIsGivenUp) {
    HostCriticalErrors otherCritical{NoAbort};
    HostFiles other{otherCritical};  // its own open of the folder: another program's lock
    int lock = -1, second = -1;
    ASSERT_EQ(files.LockFolder(Dos("KELVARIN.DAT").c_str(), lock), 0);
    // 5 is access denied: the lock is waited for only briefly, and a holder that stays is reported
    // as an error instead of hanging the caller.
    EXPECT_EQ(other.LockFolder(Dos("KELVARIN.DAT").c_str(), second), 5);  // after its short wait
    // The lock is an ordinary handle, and closing it is what lets the other object in.
    EXPECT_EQ(files.Close(lock), 0);
    ASSERT_EQ(other.LockFolder(Dos("KELVARIN.DAT").c_str(), second), 0);
    EXPECT_EQ(other.Close(second), 0);
    // The folder part is what gets opened, so a folder that is missing gives 3, path not found,
    // and not 2.
    EXPECT_EQ(files.LockFolder(Dos("NOWHERE\\KELVARIN.DAT").c_str(), lock), 3);
}

TEST_F(FileServices, OnlyRegularFilesAreOpenedAndTheOpenNeverWaits) {
    ASSERT_EQ(mkfifo((host_ + "/KELVARIN.DAT").c_str(), 0644), 0);
    int handle = -1;
    // A FIFO without a writer (or a reader) would block an ordinary open for ever.
    EXPECT_EQ(files.Open(Dos("KELVARIN.DAT").c_str(), OpenMode::Read, handle), 13);
    // A non-blocking open for writing of a FIFO without a reader fails with ENXIO on the host.
    // Elsewhere that counts as a device failure, but here it has to come out as a plain 13.
    EXPECT_EQ(files.Open(Dos("KELVARIN.DAT").c_str(), OpenMode::Write, handle), 13);
    EXPECT_EQ(files.Create(Dos("KELVARIN.DAT").c_str(), handle), 13);
    // The link itself would be acceptable; it is the kind of file at its end, a device, that gets
    // refused.
    ASSERT_EQ(symlink("/dev/null", (host_ + "/DEVICE.DAT").c_str()), 0);
    EXPECT_EQ(files.Open(Dos("DEVICE.DAT").c_str(), OpenMode::Read, handle), 13);
    EXPECT_EQ(files.Create(Dos("DEVICE.DAT").c_str(), handle), 13);
    MakeFile("PLAIN.DAT", "x");
    ASSERT_EQ(files.Open(Dos("PLAIN.DAT").c_str(), OpenMode::Read, handle), 0);
    char byte = 0;
    int done = 0;
    EXPECT_EQ(files.Read(handle, &byte, 1, done), 0);  // an ordinary blocking descriptor again
    EXPECT_EQ(byte, 'x');
    files.Close(handle);
}

std::string LastLine(const std::string& text) {
    size_t end = text.size() - 1;
    return text.substr(text.rfind('\n', end - 1) + 1);
}

TEST_F(FileServices, ALogIsAppendedToInItsOwnModeAndTrimmedInOneStep) {
    std::string log = host_ + "/KELVARIN.LOG";
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(files.AppendToLog(Dos("KELVARIN.LOG").c_str(), "one\n", 3, 5), 0);
    EXPECT_EQ(Lstat(log).st_mode & 0777, 0666 & ~mask);  // as KELVARIN.DAT is made
    for (const char* line : {"two\n", "three\n", "four\n", "five\n"})
        EXPECT_EQ(files.AppendToLog(Dos("KELVARIN.LOG").c_str(), line, 3, 5), 0);
    EXPECT_EQ(Contents(log), "one\ntwo\nthree\nfour\nfive\n");  // five lines: not yet
    chmod(log.c_str(), 0640);
    ino_t before = Lstat(log).st_ino;
    EXPECT_EQ(files.AppendToLog(Dos("KELVARIN.LOG").c_str(), "six\n", 3, 5), 0);
    EXPECT_EQ(Contents(log), "four\nfive\nsix\n");
    EXPECT_NE(Lstat(log).st_ino, before);          // a new file put in its place
    EXPECT_EQ(Lstat(log).st_mode & 07777, 0640u);  // with the log's own mode
    DIR* dir = opendir(host_.c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* item = readdir(dir)) EXPECT_NE(std::string(item->d_name).rfind(".KELVARIN", 0), 0u) << item->d_name;
    closedir(dir);  // no temporary left beside it

    // A log much larger than is read is trimmed from its last MiB: whole lines, the newest kept.
    std::string big(30000 * 100, 'x');  // 3 MB of 100-byte lines
    for (size_t i = 99; i < big.size(); i += 100) big[i] = '\n';
    std::ofstream(log, std::ios::trunc) << big;
    EXPECT_EQ(files.AppendToLog(Dos("KELVARIN.LOG").c_str(), "last\n", 1000, 1200), 0);
    std::string kept = Contents(log);
    EXPECT_LE(kept.size(), size_t{1} << 20);
    EXPECT_EQ(LastLine(kept), "last\n");
    EXPECT_EQ(kept.find('\n'), 99u);  // whole lines only
}

TEST_F(FileServices, ALogIsNeverWrittenThroughALinkNorToAnythingButAFile) {
    MakeFile("victim", "kept\n");
    ASSERT_EQ(symlink((host_ + "/victim").c_str(), (host_ + "/LINK.LOG").c_str()), 0);
    ASSERT_EQ(symlink((host_ + "/nowhere").c_str(), (host_ + "/DANGLING.LOG").c_str()), 0);
    ASSERT_EQ(mkfifo((host_ + "/FIFO.LOG").c_str(), 0644), 0);  // no reader: an open for writing would wait
    ASSERT_EQ(mkdir((host_ + "/FOLDER.LOG").c_str(), 0755), 0);
    for (const char* name : {"LINK.LOG", "DANGLING.LOG", "FIFO.LOG", "FOLDER.LOG"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files.AppendToLog(Dos(name).c_str(), "line\n", 1000, 1200), 13);
    }
    EXPECT_EQ(Contents(host_ + "/victim"), "kept\n");
    EXPECT_EQ(access((host_ + "/nowhere").c_str(), F_OK), -1);
    EXPECT_EQ(files.AppendToLog(Dos("MISSING\\X.LOG").c_str(), "line\n", 1000, 1200), 3);
}

TEST_F(FileServices, ErrorNumbers) {
    int handle = -1, done = 0;
    EXPECT_EQ(files.Open(Dos("MISSING.TXT").c_str(), OpenMode::Read, handle), 2);
    // The host reports ENOENT both for a missing file and for a missing folder, so telling 2 from
    // 3 takes a further look at the folder.
    EXPECT_EQ(files.Open(Dos("NODIR\\MISSING.TXT").c_str(), OpenMode::Read, handle), 3);
    EXPECT_EQ(files.Create(Dos("NODIR\\NEW.TXT").c_str(), handle), 3);
    EXPECT_EQ(files.Open("A:\\FILE.TXT", OpenMode::Read, handle), 3);
    mkdir((host_ + "/SUB").c_str(), 0755);
    EXPECT_EQ(files.Open(Dos("SUB").c_str(), OpenMode::Read, handle), 13);
    EXPECT_EQ(files.Delete(Dos("SUB").c_str()), 13);
    // Descriptor 1 is normally open in the process, but this object did not open it, so it is
    // turned away as a bad handle.
    EXPECT_EQ(files.Read(1, nullptr, 0, done), 9);  // not a handle of the program's
    // Root passes over permission bits, so the refusal can be seen only by another user.
    if (geteuid() != 0) {
        MakeFile("LOCKED.TXT", "x", 0444);
        EXPECT_EQ(files.Open(Dos("LOCKED.TXT").c_str(), OpenMode::Write, handle), 13);
    }
}

// What the handler was told, and the answer it is to give next. A fresh Asked fails the operation.
struct Asked {
    int calls = 0;
    uint16_t deviceError = 0, errorCode = 0;
    int answer = kAnswerFail;
};
// Kept outside the tests because Handler is a plain function and has nowhere else to leave its
// record. It is reset before each use.
Asked asked;

// Records the call, then answers once with what the test chose and with Fail from then on. Without
// the switch, a Retry against an error that persists would go round for ever.
int Handler(uint16_t deviceError, uint16_t errorCode, uint16_t) {
    ++asked.calls;
    asked.deviceError = deviceError;
    asked.errorCode = errorCode;
    int answer = asked.answer;
    asked.answer = kAnswerFail;  // one Retry at most
    return answer;
}

TEST_F(FileServices, DeviceFailuresAskTheCriticalErrorHandler) {
    critical.Install(Handler);
    struct Case {
        int error;
        uint16_t code;
        uint16_t deviceError;
    };
    // The handler's code plus 19 is the DOS error returned: EROFS gives 0 and 19, ENXIO 1 and 20,
    // ENOMEDIUM 2 and 21, EIO 12 and 31.
    const Case cases[] = {{EROFS, 0, 0x1902}, {ENXIO, 1, 0x1902}, {ENOMEDIUM, 2, 0x1902}, {EIO, 12, 0x1F02}};
    for (const Case& c : cases) {
        asked = Asked{};
        // Guard runs the operation, takes the errno value it returns, and turns it into a DOS
        // error after the handler has had its say.
        int result = critical.Guard(true, [&] { return c.error; });
        EXPECT_EQ(asked.calls, 1);
        EXPECT_EQ(asked.errorCode, c.code);
        EXPECT_EQ(asked.deviceError, c.deviceError) << std::hex << asked.deviceError;
        EXPECT_EQ(result, 19 + c.code);  // the DOS error of the failure
        // Read through drives although critical met the failure: the last error is shared, and
        // after a Fail it is 83 and not the number just returned.
        EXPECT_EQ(drives.ExtendedError(), 83);
    }

    asked = Asked{};
    asked.answer = kAnswerRetry;
    int tries = 0;
    // The first try gives EIO and the handler answers Retry; the second gives 0, which becomes the
    // result. The handler is therefore asked once for two tries.
    EXPECT_EQ(critical.Guard(false, [&] { return ++tries == 1 ? EIO : 0; }), 0);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(asked.calls, 1);

    asked = Asked{};
    EXPECT_EQ(critical.Guard(false, [] { return ENOENT; }), 2);  // an ordinary error asks nobody
    EXPECT_EQ(asked.calls, 0);
    // The ordinary error has replaced the 83 left by the device failures.
    EXPECT_EQ(drives.ExtendedError(), 2);
}

TEST_F(FileServices, FindFirstAndNextOnHostNames) {
    MakeFile("03-15-93.APT");
    MakeFile("$$-15-$$.APT");
    MakeFile("notes.apt");
    MakeFile(".hidden.APT");
    mkdir((host_ + "/SUB.APT").c_str(), 0755);
    FindData found;
    // The host gives the directory's own order; the names are compared sorted.
    auto listing = [&](const char* pattern, uint16_t attributes, bool withAttributes) {
        std::vector<std::string> names;
        for (int result = search.FindFirst(Dos(pattern).c_str(), attributes, found); result == 0;
             result = search.FindNext(found)) {
            // Appended, not ":" + text: GCC 12 warns of an overlap (-Wrestrict) in the inlined
            // insert at the front, which cannot happen.
            std::string name = found.name;
            if (withAttributes) name.append(":").append(std::to_string(found.attributes));
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const auto& name : names) joined += name + ";";
        return joined;
    };
    EXPECT_EQ(listing("*.APT", 0, false), "$$-15-$$.APT;03-15-93.APT;");
    uint16_t all = kAttrHidden | kAttrSystem | kAttrDirectory;
    EXPECT_EQ(listing("*.*", all, true),
              "$$-15-$$.APT:32;..:16;.:16;.hidden.APT:34;03-15-93.APT:32;SUB.APT:16;notes.apt:32;");

    EXPECT_EQ(search.FindFirst(Dos("*.XYZ").c_str(), 0, found), 18);
    EXPECT_EQ(search.FindFirst(Dos("NONE.XYZ").c_str(), 0, found), 2);
    EXPECT_EQ(search.FindFirst(Dos("NODIR\\*.*").c_str(), 0, found), 3);

    MakeFile("SIZE.TXT", "12345");
    ASSERT_EQ(search.FindFirst(Dos("SIZE.TXT").c_str(), 0, found), 0);
    EXPECT_EQ(found.size, 5u);
    EXPECT_GE(found.date >> 9, 2024 - 1980);  // this year, in the 7-bit year field
    if (geteuid() != 0) {
        chmod((host_ + "/SIZE.TXT").c_str(), 0444);
        ASSERT_EQ(search.FindFirst(Dos("SIZE.TXT").c_str(), 0, found), 0);
        EXPECT_EQ(found.attributes, kAttrArchive | kAttrReadOnly);
    }
    // The root has no "." or "..".
    ASSERT_EQ(search.FindFirst("C:\\*.*", kAttrDirectory, found), 0);
    do EXPECT_STRNE(found.name, ".");
    while (search.FindNext(found) == 0);
}

// Names first, then the details of the names wanted: the same entries and details as a
// whole search; the right to write comes from the mode bits and who asks.
TEST_F(FileServices, NamesFirstThenDetails) {
    MakeFile("03-15-93.APT", "12345", 0444);
    MakeFile("$$-15-$$.APT", "1", 0644);
    mkdir((host_ + "/SUB.APT").c_str(), 0755);
    symlink("03-15-93.APT", (host_ + "/LINK.APT").c_str());
    std::vector<std::string> names;
    FindData found, whole;
    uint16_t all = kAttrHidden | kAttrSystem | kAttrDirectory;
    for (int result = search.FindFirstName(Dos("*.APT").c_str(), all, found); result == 0;
         result = search.FindNext(found)) {
        names.push_back(found.name);
        // The names-only search leaves size, date and time at zero; a caller must not use them
        // before ReadDetails has run.
        EXPECT_EQ(found.size + found.date + found.time, 0u) << found.name;
        EXPECT_EQ(found.attributes & kAttrReadOnly, 0) << found.name;
        FindData details;
        ASSERT_EQ(search.ReadDetails(Dos(found.name).c_str(), details), 0);
        // Starts another search on the same object while the outer one is still under way. Each
        // has its own FindData, and the outer one must carry on from its own place afterwards.
        ASSERT_EQ(search.FindFirst(Dos(found.name).c_str(), all, whole), 0);
        EXPECT_EQ(details.attributes, whole.attributes) << found.name;
        // Read-only is the one attribute the names-only search leaves open. For a user other than
        // root, 03-15-93.APT shows archive here and archive plus read-only in the whole search.
        EXPECT_EQ(found.attributes, whole.attributes & ~kAttrReadOnly) << found.name;
        EXPECT_EQ(details.size, whole.size);
        EXPECT_EQ(details.date, whole.date);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"$$-15-$$.APT", "03-15-93.APT", "LINK.APT", "SUB.APT"}));

    ASSERT_EQ(search.ReadDetails(Dos("03-15-93.APT").c_str(), found), 0);
    EXPECT_EQ(found.size, 5u);
    // Root writes whatever the bits say; anyone else not past 0444.
    EXPECT_EQ(found.attributes, geteuid() == 0 ? kAttrArchive : kAttrArchive | kAttrReadOnly);
    ASSERT_EQ(search.ReadDetails(Dos("LINK.APT").c_str(), found), 0);
    EXPECT_EQ(found.size, 5u);  // what the link names
    EXPECT_EQ(search.ReadDetails(Dos("NONE.APT").c_str(), found), 2);
    EXPECT_EQ(search.ReadDetails(Dos("NODIR\\A.APT").c_str(), found), 3);
}

TEST_F(FileServices, DrivesAndDirectories) {
    char out[4096];
    // The current directory belongs to the process and is put back at the end. Otherwise later
    // tests would start in a folder that TearDown has removed.
    std::string before = CurrentHostDirectory();
    ASSERT_EQ(drives.ChangeDirectory(dos_.c_str()), 0);
    ASSERT_EQ(drives.GetCurrentDirectory(0, out, sizeof out), 0);
    // The directory comes back without drive or leading backslash, so both are added before
    // comparing.
    EXPECT_EQ("C:\\" + std::string(out), dos_);
    // Drive 0 means the current drive and 1 is A:, which does not exist here, so 15, invalid
    // drive.
    EXPECT_EQ(drives.GetCurrentDirectory(1, out, sizeof out), 15);
    // No x exists in the folder: the ".." is worked out on the text of the path, without asking
    // the file system.
    ASSERT_EQ(drives.ExpandPath("x\\..\\KELVARIN.DAT", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), dos_ + "\\KELVARIN.DAT");
    EXPECT_EQ(drives.ExpandPath("B:\\X", out, sizeof out), 15);
    EXPECT_EQ(drives.ChangeDirectory("NOWHERE"), 3);
    int answer = -1, map = -1;
    // Drives count from 1 here, so 3 is C:. CurrentDrive below counts from 0 and gives 2 for the
    // same drive.
    EXPECT_EQ(drives.IsRemovable(3, answer), 0);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(drives.IsRemovable(1, answer), 15);
    EXPECT_EQ(drives.LogicalDriveMap(0, map), 0);
    EXPECT_EQ(drives.CurrentDrive(), 2);
    EXPECT_EQ(drives.EquipmentWord(), 0);
    char name[] = "Kelvarin.Dat";
    drives.FoldToUpper(name);
    // Unchanged on purpose: host names mind upper and lower case, so folding would turn this into
    // the name of another file.
    EXPECT_STREQ(name, "Kelvarin.Dat");
    ASSERT_EQ(chdir(before.c_str()), 0);
}

TEST_F(ScratchFolder, ProgramSearch) {
    MakeFile("kel_main", "#!/bin/sh\nexit 4\n", 0755);
    MakeFile("DAILY.BAT", "echo daily\n");
    MakeFile("plain", "data", 0644);
    std::string found;
    EXPECT_EQ(FindProgram(Dos("KEL_MAIN.EXE"), "", found), 0);
    EXPECT_EQ(found, host_ + "/kel_main");
    EXPECT_EQ(FindProgram(Dos("DAILY"), "", found), 0);  // .COM, .EXE, .BAT in turn
    EXPECT_EQ(found, host_ + "/DAILY.BAT");
    EXPECT_EQ(FindProgram(Dos("plain"), "", found), 8);
    EXPECT_EQ(FindProgram(Dos("NONE.EXE"), "", found), 2);
    EXPECT_EQ(FindProgram("kel_main", host_.c_str(), found), 0);  // a bare name on PATH
    EXPECT_EQ(found, host_ + "/kel_main");
    EXPECT_EQ(FindProgram("SH", "/bin:/usr/bin", found), 0);  // in lower case too
    EXPECT_EQ(found.substr(found.size() - 3), "/sh");
    // A bare name is looked for on PATH only, never in the current directory: neither a host
    // program nor a .COM, .EXE or .BAT that lies there (not even one that could run).
    MakeFile("sh.BAT", "echo run from the current directory\n");
    MakeFile("sh.COM", "", 0755);
    MakeFile("sh.EXE", "", 0755);
    std::string before = CurrentHostDirectory();
    ASSERT_EQ(chdir(host_.c_str()), 0);
    for (const char* path : {static_cast<const char*>(nullptr), "", "/nonexistent"}) {
        SCOPED_TRACE(path ? path : "PATH unset");
        EXPECT_EQ(FindProgram("kel_main", path, found), 2);
        EXPECT_EQ(FindProgram("DAILY", path, found), 2);
        EXPECT_EQ(FindProgram("DAILY.BAT", path, found), 2);
    }
    EXPECT_EQ(FindProgram("sh", "/nonexistent:/usr/bin:/bin", found), 0);
    EXPECT_TRUE(found == "/usr/bin/sh" || found == "/bin/sh") << found;
    EXPECT_EQ(FindProgram("DAILY", ":/nonexistent", found), 0);  // an empty PATH entry the user wrote
    EXPECT_EQ(found, "./DAILY.BAT");
    ASSERT_EQ(chdir(before.c_str()), 0);

    // Folder by folder in PATH order: in each the DOS names, then the host program.
    ASSERT_EQ(mkdir((host_ + "/a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((host_ + "/b").c_str(), 0755), 0);
    struct Case {
        std::vector<std::pair<std::string, mode_t>> files;  // made anew for each row
        std::string path;                                   // folders of the scratch folder
        int error;
        std::string found;
    };
    const Case cases[] = {
        {{{"a/tool", 0755}, {"b/tool.BAT", 0644}}, "a:b", 0, "a/tool"},
        {{{"a/tool", 0755}, {"b/tool.BAT", 0644}}, "b:a", 0, "b/tool.BAT"},
        {{{"a/tool", 0755}, {"a/tool.BAT", 0644}}, "a", 0, "a/tool.BAT"},
        {{{"a/tool.EXE", 0755}, {"a/tool.COM", 0755}}, "a", 0, "a/tool.COM"},
        {{{"a/tool", 0644}, {"b/tool", 0755}}, "a:b", 0, "b/tool"},  // a file that cannot run is passed by
        {{{"a/tool", 0644}}, "a:b", 8, ""},
        {{{"b/tool", 0755}}, "a:b", 0, "b/tool"},
    };
    for (const Case& c : cases) {
        std::string path = host_ + "/" + c.path;
        for (size_t at = 0; (at = path.find(':', at)) != std::string::npos; at += host_.size() + 2)
            path.replace(at, 1, ":" + host_ + "/");
        SCOPED_TRACE(path);
        for (const char* folder : {"a", "b"})
            for (const char* name : {"tool", "tool.BAT", "tool.COM", "tool.EXE"})
                unlink((host_ + "/" + folder + "/" + name).c_str());
        for (const auto& [name, mode] : c.files) MakeFile(name, "#!/bin/sh\n", mode);
        found.clear();
        EXPECT_EQ(FindProgram("tool", path.c_str(), found), c.error);
        EXPECT_EQ(found, c.found.empty() ? "" : host_ + "/" + c.found);
    }

    ProgramArgument arguments[] = {{"  -a  C:\\tmp\\x  ", true}, {"", true}, {"C:\\my file", false}};
    EXPECT_EQ(ChildArguments("/usr/bin/less", arguments, 3, nullptr),
              (std::vector<std::string>{"/usr/bin/less", "-a", "/tmp/x", "/my file"}));
    EXPECT_EQ(ChildArguments(host_ + "/DAILY.BAT", nullptr, 0, nullptr),
              (std::vector<std::string>{"/bin/sh", host_ + "/DAILY.BAT"}));
    EXPECT_EQ(ChildArguments(host_ + "/DAILY.BAT", nullptr, 0, "C:\\bin\\bash"),
              (std::vector<std::string>{"/bin/bash", host_ + "/DAILY.BAT"}));
}

TEST_F(ScratchFolder, RunWaitsAndReportsTheExitCode) {
    MakeFile("kel_main", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/ARGS\"\nexit 4\n", 0755);
    MakeFile("DAILY.BAT", "exit 9\n");
    MakeFile("KILLED", "#!/bin/sh\nkill -TERM $$\n", 0755);
    MakeFile("BROKEN", "", 0755);
    MakeFile("NOEXEC", "#!/bin/sh\n", 0644);
    HostPrograms programs(HostPrograms::Hooks{});
    int exitCode = -1;
    ProgramArgument arguments[] = {{"BATCH", false}, {"SN", false}};
    ASSERT_EQ(programs.Run(Dos("KEL_MAIN.EXE").c_str(), arguments, 2, exitCode), 0);
    EXPECT_EQ(exitCode, 4);
    std::ifstream args(host_ + "/ARGS");
    std::string line;
    std::getline(args, line);
    EXPECT_EQ(line, "BATCH SN");

    unsetenv("COMSPEC");
    ASSERT_EQ(programs.Run(Dos("KILLED").c_str(), nullptr, 0, exitCode), 0);
    EXPECT_EQ(exitCode, 128 + 15);
    EXPECT_STREQ(programs.LastEndingSignal(), "SIGTERM");
    ASSERT_EQ(programs.Run(Dos("DAILY.BAT").c_str(), nullptr, 0, exitCode), 0);
    EXPECT_EQ(exitCode, 9);
    EXPECT_EQ(programs.LastEndingSignal(), nullptr);                          // an exit status of its own
    EXPECT_EQ(programs.Run(Dos("BROKEN").c_str(), nullptr, 0, exitCode), 8);  // ENOEXEC
    EXPECT_EQ(programs.Run(Dos("NOEXEC").c_str(), nullptr, 0, exitCode), 8);
    EXPECT_EQ(programs.Run(Dos("MISSING.EXE").c_str(), nullptr, 0, exitCode), 2);
    setenv("COMSPEC", "/nonexistent/shell", 1);
    EXPECT_EQ(programs.Run(Dos("DAILY.BAT").c_str(), nullptr, 0, exitCode), 2);
    unsetenv("COMSPEC");

    // A program being written (replaced by an update) cannot be started: the system's own
    // number, which names no cause of the start table.
    MakeFile("BUSY", "#!/bin/sh\n", 0755);
    int writer = open((host_ + "/BUSY").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(programs.Run(Dos("BUSY").c_str(), nullptr, 0, exitCode), ETXTBSY);
    close(writer);
}

TEST(HostPrograms, StartErrorsKeepTheNumbersOfTheirOwnCauses) {
    const std::pair<int, int> cases[] = {
        {ENOENT, 2},  {ENOTDIR, 2}, {E2BIG, 7},   {ENOEXEC, 8},       {ENOMEM, 12},
        {EAGAIN, 12}, {EINVAL, 22}, {EACCES, 13}, {ETXTBSY, ETXTBSY}, {EPERM, EPERM},
    };
    for (const auto& [error, classic] : cases) EXPECT_EQ(StartError(error), classic) << strerror(error);
}

// What the scheduler asks before it chooses a batch file: a name that leads nowhere is no
// program, a link to one is.
TEST_F(ScratchFolder, LocateFindsWhatRunWouldStart) {
    HostPrograms programs(HostPrograms::Hooks{});
    MakeFile("WEEKLY.BAT", "exit 0\n");
    ASSERT_EQ(symlink((host_ + "/gone.sh").c_str(), (host_ + "/DAILY.BAT").c_str()), 0);
    ASSERT_EQ(symlink("WEEKLY.BAT", (host_ + "/MONTHLY.BAT").c_str()), 0);
    MakeFile("plain", "data", 0644);
    EXPECT_EQ(programs.Locate(Dos("DAILY.BAT").c_str()), 2);
    EXPECT_EQ(programs.Locate(Dos("WEEKLY.BAT").c_str()), 0);
    EXPECT_EQ(programs.Locate(Dos("MONTHLY.BAT").c_str()), 0);
    EXPECT_EQ(programs.Locate(Dos("plain").c_str()), 8);
}

// A catalogue's block holds 8,190 records with their names: more than one DOS segment.
TEST(HostMemory, BlocksUpTo256KiB) {
    HostMemory memory;
    void* block = nullptr;
    uint16_t largest = 0;
    EXPECT_EQ(memory.AllocateBlock(0x4001, block, largest), 8);
    EXPECT_EQ(largest, 0x4000);
    ASSERT_EQ(memory.AllocateBlock(100, block, largest), 0);
    std::memset(block, 0xAA, 100 * 16);
    EXPECT_EQ(memory.ResizeBlock(block, 0x4000, largest), 0);
    std::memset(block, 0x55, 0x4000 * 16);  // in place, the whole block
    EXPECT_EQ(memory.ResizeBlock(block, 0x4001, largest), 8);
    EXPECT_EQ(memory.FreeBlock(block), 0);
    EXPECT_EQ(memory.FreeBlock(block), 9);
}

TEST_F(ScratchFolder, TheRunLockIsOneRunsAndNotItsChildrens) {
    HostEnvironment first(Dos("kelvarin"), nullptr);
    // Both objects live in one process, so the lock has to belong to each object's own open of the
    // file. A lock held per process would let the second one in.
    HostEnvironment second(Dos("kelvarin"), nullptr);
    EXPECT_EQ(first.AcquireRunLock(), 0);
    EXPECT_EQ(first.AcquireRunLock(), 0);   // taken already
    EXPECT_EQ(second.AcquireRunLock(), 1);  // another login's launcher

    // A program the run starts (and whatever that leaves running) holds no part of it.
    MakeFile("CHILD", "#!/bin/sh\nexit $(ls -l /proc/$$/fd | grep -c KELVARIN.LCK)\n", 0755);
    HostPrograms programs(HostPrograms::Hooks{});
    int exitCode = -1;
    ASSERT_EQ(programs.Run(Dos("CHILD").c_str(), nullptr, 0, exitCode), 0);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ScratchFolder, TheRunLockNeverFollowsALinkNorWaitsAndLocksAcrossUsers) {
    MakeFile("elsewhere", "precious", 0644);
    struct Case {
        const char* name;
        // The functions capture nothing, which lets them be plain pointers; lock path and folder
        // are therefore passed in.
        void (*make)(const std::string& lock, const std::string& folder);
    };
    const Case cases[] = {
        {"a link",
         [](const std::string& lock, const std::string& folder) {
             // The target does not exist, so a lock file created through the link would show up as
             // made-through-the-link.
             ASSERT_EQ(symlink((folder + "/made-through-the-link").c_str(), lock.c_str()), 0);
         }},
        {"a link to a file",
         [](const std::string& lock, const std::string& folder) {
             ASSERT_EQ(symlink((folder + "/elsewhere").c_str(), lock.c_str()), 0);
         }},
        {"a FIFO", [](const std::string& lock, const std::string&) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }},
        {"a directory", [](const std::string& lock, const std::string&) { ASSERT_EQ(mkdir(lock.c_str(), 0755), 0); }},
    };
    std::string lock = host_ + "/KELVARIN.LCK";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recursive because the lock may be a directory, while a link goes without its target.
        std::system(("rm -rf '" + lock + "'").c_str());
        c.make(lock, host_);
        // Not a lock to be had: the login goes on without it, at once.
        HostEnvironment first(Dos("kelvarin"), nullptr);
        // 0 here means only that the run may go on; no lock is held. The checks below see to it
        // that nothing was created or changed through the links.
        EXPECT_EQ(first.AcquireRunLock(), 0);
        EXPECT_EQ(access((host_ + "/made-through-the-link").c_str(), F_OK), -1);
        EXPECT_EQ(Contents(host_ + "/elsewhere"), "precious");
    }

    // Another user's lock file, readable only, still locks.
    std::system(("rm -rf '" + lock + "'").c_str());
    // Opening the file for writing would be refused to an ordinary user, so the lock has to work
    // on a descriptor opened for reading.
    MakeFile("KELVARIN.LCK", "", 0444);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
    }
    HostEnvironment first(Dos("kelvarin"), nullptr);
    HostEnvironment second(Dos("kelvarin"), nullptr);
    EXPECT_EQ(first.AcquireRunLock(), 0);
    EXPECT_EQ(second.AcquireRunLock(), 1);
}

// The run lock and the save lock are record locks on two bytes of KELVARIN.LCK: each keeps
// other programs out of its own byte only, whoever they run as, and the lock file gets the mode
// its folder's users need whatever the umask.
TEST_F(ScratchFolder, TheRunLockAndTheSaveLockHoldAcrossProcessesAndUsersWhateverTheUmask) {
    bool root = geteuid() == 0;
    const struct {
        const char* name;
        mode_t folderMode;
        mode_t lockMode;
        int otherUsersTry;  // with the run lock held, then after it is given up
        int otherUsersTake;
    } cases[] = {
        {"a folder of one user", 0755, 0644, 1, 0},  // the other user only reads: a shared lock
        {"a group folder", 02775, 0664, 1, 0},
        {"a folder anyone may write", 01777, 0666, 1, 0},
    };
    for (mode_t mask : {mode_t{022}, mode_t{077}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mask == 077 ? ", umask 077" : ", umask 022"));
            unlink((host_ + "/KELVARIN.LCK").c_str());
            ASSERT_EQ(chmod(host_.c_str(), c.folderMode), 0);
            if (root) {
                ASSERT_EQ(chown(host_.c_str(), 0, kSharedGroup), 0);
            }
            mode_t before = umask(mask);
            HostEnvironment launcher(Dos("kelvarin"), nullptr);
            EXPECT_EQ(launcher.AcquireRunLock(), 0);
            umask(before);
            EXPECT_EQ(Lstat(host_ + "/KELVARIN.LCK").st_mode & 07777, c.lockMode);

            // Another process: the run lock is held, the save lock is free (the main program,
            // the launcher's child, takes it while the launcher holds its own).
            EXPECT_EQ(InChild([&] { return TryLock(host_, kRunLockByte); }), 1);
            EXPECT_EQ(InChild([&] { return TryLock(host_, kSaveLockByte); }), 0);
            HostCriticalErrors critical{NoAbort};
            HostFiles files{critical};
            int lock = -1;
            ASSERT_EQ(files.LockFolder(Dos("KELVARIN.DAT").c_str(), lock), 0);
            EXPECT_EQ(InChild([&] { return TryLock(host_, kSaveLockByte); }), 1);
            if (root) {
                EXPECT_EQ(InChild([&] { return TryLock(host_, kRunLockByte); }, kOtherUser, kSharedGroup),
                          c.otherUsersTry);
                EXPECT_EQ(InChild([&] { return TryLock(host_, kSaveLockByte); }, kOtherUser, kSharedGroup),
                          c.otherUsersTry);
            }
            files.Close(lock);
            EXPECT_EQ(InChild([&] { return TryLock(host_, kSaveLockByte); }), 0);
        }
    }
    chmod(host_.c_str(), 0700);
}

// No lock file to be had (a folder this user may not write, without one yet): the login and
// the save go on without a lock, and nothing waits.
TEST_F(ScratchFolder, WithoutALockFileToBeHadTheRunGoesOnUnlocked) {
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(host_.c_str(), 0755), 0);
        EXPECT_EQ(InChild(
                      [&] {
                          HostEnvironment launcher(Dos("kelvarin"), nullptr);
                          HostCriticalErrors critical{NoAbort};
                          HostFiles files{critical};
                          int lock = -1;
                          return launcher.AcquireRunLock() * 10 +
                                 (files.LockFolder(Dos("KELVARIN.DAT").c_str(), lock) != 0 ? 0 : 1);
                      },
                      kOtherUser, kSharedGroup),
                  0);
    } else {
        ASSERT_EQ(chmod(host_.c_str(), 0555), 0);
        HostEnvironment launcher(Dos("kelvarin"), nullptr);
        EXPECT_EQ(launcher.AcquireRunLock(), 0);
        HostCriticalErrors critical{NoAbort};
        HostFiles files{critical};
        int lock = -1;
        EXPECT_NE(files.LockFolder(Dos("KELVARIN.DAT").c_str(), lock), 0);
        chmod(host_.c_str(), 0700);
    }
    EXPECT_EQ(access((host_ + "/KELVARIN.LCK").c_str(), F_OK), -1);
}

TEST(HostEnvironment, TheFilesOfAFolderWithABackslashInItsNameAreTheOnesInIt) {
    char pattern[] = "/tmp/kel_host_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string top = pattern;
    // The name holds a single backslash, doubled only for the compiler, and a space. A backslash
    // is also the separator in the DOS view, so the two have to be kept apart.
    std::string weird = top + "/we\\ird dir";
    ASSERT_EQ(mkdir(weird.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((top + "/we").c_str(), 0755), 0);
    // Both folders exist, so a path that is split at the wrong place would quietly succeed here,
    // and the checks for absence below would notice.
    ASSERT_EQ(mkdir((top + "/we/ird dir").c_str(), 0755), 0);  // where the backslash would lead
    std::ofstream(weird + "/kelvarin") << "";
    std::string dos = ResolveProgramPath((weird + "/kelvarin").c_str());
    EXPECT_EQ(dos, HostToDos(weird + "/kelvarin", "/"));

    HostEnvironment environment(dos, nullptr);
    EXPECT_EQ(environment.AcquireRunLock(), 0);
    EXPECT_EQ(access((weird + "/KELVARIN.LCK").c_str(), F_OK), 0);
    EXPECT_EQ(access((top + "/we/ird dir/KELVARIN.LCK").c_str(), F_OK), -1);

    HostCriticalErrors critical{NoAbort};
    HostFiles files{critical};
    // Cuts the program's name off after the last backslash and puts the data file's name in its
    // place, so the path keeps the folder as the DOS view spells it.
    std::string dat = dos.substr(0, dos.rfind('\\') + 1) + "KELVARIN.DAT";
    int lock = -1;
    ASSERT_EQ(files.LockFolder(dat.c_str(), lock), 0);
    EXPECT_EQ(SaveBeside(files, dat, "record"), 0);
    files.Close(lock);
    EXPECT_EQ(Contents(weird + "/KELVARIN.DAT"), "record");
    EXPECT_EQ(access((top + "/we/ird dir/KELVARIN.DAT").c_str(), F_OK), -1);
    std::string found;
    std::ofstream(weird + "/kel_main") << "#!/bin/sh\n";
    chmod((weird + "/kel_main").c_str(), 0755);
    // An equally runnable program in the wrong folder, so a wrong path would be found and not just
    // fail.
    std::ofstream(top + "/we/ird dir/kel_main") << "#!/bin/sh\n";
    chmod((top + "/we/ird dir/kel_main").c_str(), 0755);
    ASSERT_EQ(FindProgram(dos.substr(0, dos.rfind('\\') + 1) + "KEL_MAIN.EXE", "", found), 0);
    EXPECT_EQ(found, weird + "/kel_main");

    // SetProgramFolder belongs to no object, so what it sets outlasts this test; it is emptied
    // before the folder goes.
    SetProgramFolder("");
    // This test has no fixture and so no TearDown, and it removes its own folder.
    std::system(("rm -rf '" + top + "'").c_str());
}

TEST(HostEnvironment, ProgramPathIsTheRealPathInTheDosView) {
    // Goes through ".." and a link, so the result can be right only if the path was resolved to
    // the real file of the running test program.
    std::string path = ResolveProgramPath("/proc/self/../self/exe");
    EXPECT_EQ(path.rfind("C:\\", 0), 0u);
    EXPECT_EQ(path.find('/'), std::string::npos);
    // A name without a folder says nothing about where the program lies, so the answer comes from
    // the process itself and equals the one above.
    EXPECT_EQ(ResolveProgramPath("host_tests"), path);  // no directory: /proc/self/exe
}

}  // namespace
}  // namespace platform::host
