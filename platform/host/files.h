#pragma once
// Files, directory search, drives and the critical-error vector over POSIX, in the DOS view
// (one drive, C:, the host's root).
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/critical_error.h"
#include "platform/directory_search.h"
#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host/dos_view.h"

namespace platform::host {

// Abort in the critical-error dialog ends the program at once, as DOS does, without its exit
// hooks; above 10, so that the launcher counts it as an abnormal end.
constexpr int kExitAborted = 255;

// A failure of the device itself (EIO, ENXIO, ENOMEDIUM, EROFS) asks the installed handler,
// as DOS asks its INT 24h handler; every file-system call of this layer goes through Guard.
class HostCriticalErrors : public CriticalErrors {
public:
    explicit HostCriticalErrors(void (*abortProgram)()) : abortProgram_(abortProgram) {}
    CriticalErrorHandler Install(CriticalErrorHandler handler) override;
    int Ask(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes) override;
    // Runs call (which returns an errno value, 0 for success) until it succeeds, fails with
    // an ordinary error, or the handler answers Fail; returns the classic error number.
    template <typename Call>
    int Guard(bool writing, Call call) {
        for (;;) {
            int error = call();
            if (error == 0) return 0;
            int answer = AskAbout(error, writing);
            if (answer == kAnswerRetry) continue;
            if (answer == kAnswerFail) {
                lastError_ = FailedOnCriticalError;
                return FailedDeviceError(error);
            }
            lastError_ = DosErrorOf(error);
            return lastError_;
        }
    }
    int LastError() const { return lastError_; }
    void SetLastError(int error) { lastError_ = error; }

private:
    static int DosErrorOf(int error);
    // The DOS error of a device failure after Fail: 19 + the critical-error code.
    static int FailedDeviceError(int error);
    // 0 when the error is not the device's or nobody listens; otherwise the answer.
    int AskAbout(int error, bool writing);
    // The handler's answer, Abort carried out.
    int Answer(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes);
    CriticalErrorHandler handler_ = nullptr;
    void (*abortProgram_)();
    int lastError_ = 0;
};

class HostFiles : public Files {
public:
    explicit HostFiles(HostCriticalErrors& critical) : critical_(critical) {}
    // Opening for writing (and Create) follows a symbolic link only when it belongs to this
    // user or to the owner of the folder it lies in, as the kernel's protected links have it:
    // anyone may put a link into a folder that several users write, and a link of theirs must
    // not make this user's save write where it points. Any other link is "access denied" (13).
    int Open(const char* path, OpenMode mode, int& handle) override;
    int Create(const char* path, int& handle) override;
    int Read(int handle, void* buffer, int count, int& done) override;
    int Write(int handle, const void* buffer, int count, int& done) override;
    int Commit(int handle) override;
    int Close(int handle) override;
    // Only regular files are opened: a FIFO, a device, a socket or a directory is "access
    // denied" (13), as an unreadable file is, and the open itself never waits (a FIFO
    // without a writer would hold the program for ever).
    int Delete(const char* path) override;
    // A `to` that is a symbolic link keeps the link: the file it points to is replaced (a link
    // the rule above refuses is 13; on another file system it is error 17, as DOS answers a
    // rename across drives, and nothing is written). A `from` that CreateTemporary made is
    // renamed only while its name still holds that very file (2 otherwise); Delete removes
    // such a name on the same terms.
    int Rename(const char* from, const char* to) override;
    // The name is ".<the target's name>.XXXXXX" (six random letters and digits), hidden, beside
    // the file that `beside` names through its links; the file is made with mode 0600 and
    // then given the old file's group (fchown, which a member of the group may do), owner
    // (root only) and permission bits (a new file: 0666 less the umask), so that nobody else
    // can open it before it has its final mode. A leftover is removed only when it is a
    // regular file of this user.
    int CreateTemporary(const char* beside, char* path, int size, int& handle) override;
    // A record lock (fcntl) on one byte of the folder's KELVARIN.LCK (OpenLockFile), the
    // byte after the launcher's run lock: the launcher holds its byte for the whole login
    // while the main program runs as its child, and the two never meet. Polled, so that no
    // signal is needed to end the wait.
    int LockFolder(const char* path, int& handle) override;
    // O_APPEND | O_NOFOLLOW | O_CLOEXEC, and O_NONBLOCK for the open alone; no fsync and no
    // critical-error dialog: a login never waits for its log. The trim reads at most the last
    // MiB, writes a hidden file beside the log with the log's own permission bits and renames
    // it over the name (the name itself, no link followed).
    int AppendToLog(const char* path, const char* text, int keepLines, int trimAfter) override;

private:
    int OpenPath(const char* path, int flags, int& handle);
    // True when host is a temporary this run made and its name still holds that file.
    bool StillOurTemporary(const std::string& host);
    void RemoveLeftoverTemporaries(const std::string& folder, const std::string& prefix);
    HostCriticalErrors& critical_;
    std::set<int> handles_;  // only descriptors opened here are the program's handles
    struct FileIdentity {
        dev_t device;
        ino_t inode;
    };
    std::map<std::string, FileIdentity> temporaries_;  // host path -> the file this run made
    std::map<int, std::string> folderLocks_;           // lock handle -> the folder's host path
};

// Streams the folder: names come from readdir with the entry's type, and a file is asked for
// its size, date and mode (fstatat on the open directory) only when the caller wants them.
class HostDirectorySearch : public DirectorySearch {
public:
    explicit HostDirectorySearch(HostCriticalErrors& critical) : critical_(critical) {}
    ~HostDirectorySearch() override;
    int FindFirst(const char* pattern, uint16_t attributes, FindData& found) override;
    int FindNext(FindData& found) override;
    int FindFirstName(const char* pattern, uint16_t attributes, FindData& found) override;
    int ReadDetails(const char* path, FindData& found) override;

private:
    struct Search {
        DIR* dir = nullptr;
        DosPattern namePattern;
        uint16_t attributes = 0;
        bool atRoot = false;
        bool details = true;
        bool readOnlyFs = false;  // the folder's file system is mounted read-only
    };
    int Begin(const char* pattern, uint16_t attributes, bool details, FindData& found);
    int Lookup(const std::string& host, const std::string& directory, uint16_t attributes, bool guarded,
               FindData& found);
    int Deliver(int id, FindData& found);
    void FillDetails(const struct stat& info, bool readOnlyFs, FindData& found);
    // The read-only flag of the folder's file system, kept from its last search.
    bool FolderIsReadOnly(const std::string& directory);
    HostCriticalErrors& critical_;
    std::map<int, Search> searches_;
    int nextId_ = 1;
    std::string readOnlyFolder_;
    bool readOnlyFolderFlag_ = false;
    long long packedSeconds_ = -1;
    uint16_t packedDate_ = 0, packedTime_ = 0;
};

class HostDrives : public Drives {
public:
    explicit HostDrives(HostCriticalErrors& critical) : critical_(critical) {}
    int CurrentDrive() override { return 2; }
    void SelectDrive(int) override {}
    int GetCurrentDirectory(int drive, char* out, int size) override;
    int ChangeDirectory(const char* path) override;
    int ExpandPath(const char* path, char* out, int size) override;
    int IsRemovable(int drive, int& answer) override;
    int LogicalDriveMap(int drive, int& map) override;
    uint8_t VerifySector(int) override { return 0; }
    // Linux keeps its own caches and writes them back itself; Commit is the program's way to
    // put one file on the disk. There is no controller to reset.
    void ResetDiskSystem() override {}
    void FlushDiskBuffers() override {}
    uint8_t SingleFloppyByte() override { return singleFloppy_; }
    void SetSingleFloppyByte(uint8_t value) override { singleFloppy_ = value; }
    uint16_t EquipmentWord() override { return 0; }
    int ExtendedError() override { return critical_.LastError(); }
    void FoldToUpper(char*) override {}
    void FoldToLower(char*) override {}

private:
    HostCriticalErrors& critical_;
    uint8_t singleFloppy_ = 0;
};

// KELVARIN.LCK, the one file that the run lock and the save lock share: each is a record lock
// on a byte of its own, which works wherever fcntl locks do, NFS included (where flock is
// emulated by them and a folder cannot be locked at all).
constexpr off_t kRunLockByte = 0;
constexpr off_t kSaveLockByte = 1;
// Opens the folder's KELVARIN.LCK, made when missing: for reading and writing where this user
// may (an exclusive record lock needs it), else for reading only; never through a link, never
// waiting on a FIFO, only a regular file. A lock file of this user is given the mode that every
// user of the folder needs to take the lock whatever the umask (read and write for each class
// that may write the folder or KELVARIN.DAT, reading for the others). The descriptor, or -1.
int OpenLockFile(const std::string& folder, bool& writable);
// The record lock on one byte of the lock file, exclusive when it is open for writing, else
// shared (which still keeps every exclusive holder out, and is kept out by one). 0, or the
// errno value: EAGAIN or EACCES while another program holds it, ENOLCK where the file system
// has no locks.
int LockByte(int fd, bool writable, off_t byte);

// The current directory of the process ("/" when it cannot be read).
std::string CurrentHostDirectory();
// DOS packed date and time of a modification time (years before 1980 as 1 January 1980).
void PackDosTime(long long seconds, uint16_t& date, uint16_t& time);

}  // namespace platform::host
