#include "platform/host/files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/host/dos_view.h"
#include "platform/log_lines.h"

namespace platform::host {

namespace {

constexpr int kDriveC = 3;           // 1 = A: in the calls that take 0 as the default drive
constexpr size_t kMaxSearches = 32;  // searches nobody finished are dropped, oldest first

bool IsDriveC(int drive) { return drive == 0 || drive == kDriveC; }

// ENOENT says nothing about which part is missing; DOS tells a missing directory (3) from a
// missing file (2).
int Missing(const std::string& host) {
    size_t slash = host.rfind('/');
    if (slash == std::string::npos || slash == 0) return ENOENT;
    struct stat info;
    std::string parent = host.substr(0, slash);
    if (stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ENOTDIR;
    return ENOENT;
}

int ErrnoOf(const std::string& host) {
    int error = errno;
    return error == ENOENT ? Missing(host) : error;
}

// Whether a link may be followed to write where it points: it belongs to this user or to the
// owner of the folder it lies in (the rule the kernel's protected links apply in sticky folders
// that everyone may write, here in every folder).
bool MayFollowForWriting(const std::string& link, const struct stat& info) {
    if (info.st_uid == geteuid()) return true;
    size_t slash = link.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : link.substr(0, slash));
    struct stat owner;
    return stat(folder.c_str(), &owner) == 0 && owner.st_uid == info.st_uid;
}

// Follows the symbolic links that path is, in turn (a relative one from the link's own
// folder), to the file they name; 0 or the errno value. For writing, a link that
// MayFollowForWriting refuses is EACCES.
int FollowLinks(std::string& path, bool forWriting) {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
        if (forWriting && !MayFollowForWriting(path, info)) return EACCES;
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) return errno;
        target[length] = '\0';
        size_t slash = path.rfind('/');
        path =
            target[0] == '/' || slash == std::string::npos ? std::string(target) : path.substr(0, slash + 1) + target;
    }
    return ELOOP;
}

bool ToHost(const char* dos, std::string& host) { return dos && DosToHost(dos, host) && !host.empty(); }

bool CopyOut(const std::string& text, char* out, int size) {
    if (size <= 0 || text.size() >= static_cast<size_t>(size)) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

std::string CurrentHostDirectory() {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
    return buffer;
}

void PackDosTime(long long seconds, uint16_t& date, uint16_t& time) {
    time_t when = static_cast<time_t>(seconds);
    struct tm local;
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    int year = std::min(local.tm_year - 80, 127);
    date = static_cast<uint16_t>(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

CriticalErrorHandler HostCriticalErrors::Install(CriticalErrorHandler handler) {
    CriticalErrorHandler previous = handler_;
    handler_ = handler;
    return previous;
}

int HostCriticalErrors::DosErrorOf(int error) { return DosErrorOfErrno(error); }

namespace {

// The critical-error code of a device failure, -1 for an ordinary error.
int CriticalCode(int error) {
    switch (error) {
    case EROFS: return 0;      // write-protected
    case ENXIO: return 1;      // unknown unit
    case ENOMEDIUM: return 2;  // drive not ready
    case EIO: return 12;       // general failure
    default: return -1;
    }
}

}  // namespace

int HostCriticalErrors::FailedDeviceError(int error) { return 19 + CriticalCode(error); }

int HostCriticalErrors::AskAbout(int error, bool writing) {
    int critical = CriticalCode(error);
    if (critical < 0) return 0;
    uint16_t code = static_cast<uint16_t>(critical);
    uint16_t area = error == EIO ? 3 : 0;  // a general failure is met in the data area
    // AH: bit 0 a write, bits 1-2 the disk area, bits 3-4 Fail and Retry allowed; AL: drive C.
    uint16_t deviceError = static_cast<uint16_t>(((writing ? 1 : 0) | area << 1 | 0x18) << 8 | 2);
    return Answer(deviceError, code, 0);
}

int HostCriticalErrors::Ask(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes) {
    return Answer(deviceError, errorCode, deviceAttributes);
}

int HostCriticalErrors::Answer(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes) {
    if (!handler_) return kAnswerFail;
    int answer = handler_(deviceError, errorCode, deviceAttributes);
    if (answer == kAnswerAbort) {
        abortProgram_();
        return kAnswerFail;
    }
    return answer == kAnswerRetry ? kAnswerRetry : kAnswerFail;
}

int HostFiles::OpenPath(const char* path, int flags, int& handle) {
    std::string host;
    if (!ToHost(path, host)) return PathNotFound;
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    int result = critical_.Guard(writing, [&] {
        // A file opened for writing is the one its trusted links name, opened without
        // following any further link (one put there meanwhile).
        std::string file = host;
        if (writing) {
            if (int error = FollowLinks(file, true)) return error;
            flags |= O_NOFOLLOW;
        }
        // Looked at first, so that no device is opened at all; the descriptor is checked
        // again, since the name may have changed in between.
        struct stat info;
        if (stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return EACCES;
        int fd = open(file.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
        if (fd < 0) {
            // A FIFO without a reader, or a socket, refuses a non-blocking open so.
            if (errno == ENXIO || errno == EWOULDBLOCK) return EACCES;
            if (errno == ELOOP && writing) return EACCES;  // a link put there after the look
            return ErrnoOf(file);
        }
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(fd);
            return EACCES;  // DOS opens files only, not directories or devices
        }
        // Back to blocking reads and writes; F_SETFL takes only the status flags, of which
        // the open asked for no other.
        fcntl(fd, F_SETFL, flags & O_APPEND);
        handle = fd;
        return 0;
    });
    if (result == 0) handles_.insert(handle);
    return result;
}

int HostFiles::Open(const char* path, OpenMode mode, int& handle) {
    int flags = mode == OpenMode::Read ? O_RDONLY : (mode == OpenMode::Write ? O_WRONLY : O_RDWR);
    return OpenPath(path, flags, handle);
}

int HostFiles::Create(const char* path, int& handle) { return OpenPath(path, O_RDWR | O_CREAT | O_TRUNC, handle); }

int HostFiles::Read(int handle, void* buffer, int count, int& done) {
    done = 0;
    if (!handles_.count(handle)) return 9;
    return critical_.Guard(false, [&] {
        while (done < count) {
            ssize_t got = read(handle, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
            if (got < 0) {
                if (errno == EINTR) continue;
                return errno == EBADF ? EACCES : errno;  // opened for writing only
            }
            if (got == 0) break;
            done += static_cast<int>(got);
        }
        return 0;
    });
}

int HostFiles::Write(int handle, const void* buffer, int count, int& done) {
    done = 0;
    if (!handles_.count(handle)) return 9;
    return critical_.Guard(true, [&] {
        if (count == 0) {
            off_t position = lseek(handle, 0, SEEK_CUR);
            if (position < 0) return errno;
            return ftruncate(handle, position) == 0 ? 0 : (errno == EINVAL || errno == EBADF ? EACCES : errno);
        }
        while (done < count) {
            ssize_t put = write(handle, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno == EBADF ? EACCES : errno;  // opened for reading only
            }
            done += static_cast<int>(put);
        }
        return 0;
    });
}

int HostFiles::Commit(int handle) {
    if (!handles_.count(handle)) return 9;
    return critical_.Guard(true, [&] { return fsync(handle) == 0 || errno == EINVAL ? 0 : errno; });
}

int HostFiles::Close(int handle) {
    if (!handles_.count(handle)) return 9;
    handles_.erase(handle);
    folderLocks_.erase(handle);  // closing the folder gives its lock up
    // The descriptor is gone whatever close says; only its error is reported.
    return close(handle) == 0 || errno == EINTR ? 0 : DosErrorOfErrno(errno);
}

namespace {

constexpr char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTemporaryRandom = 6;

// The key of a file in this run's own records: its absolute, normalized path.
std::string Absolute(const std::string& host) {
    return NormalizeHostPath(!host.empty() && host[0] == '/' ? host : CurrentHostDirectory() + "/" + host);
}

std::string FolderOf(const std::string& host) {
    std::string absolute = Absolute(host);
    size_t slash = absolute.rfind('/');
    return slash == 0 ? "/" : absolute.substr(0, slash);
}

std::string NameOf(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) of "." + name + ".".
std::string TemporaryPrefix(const std::string& host) {
    std::string prefix(1, '.');
    prefix += NameOf(host);
    prefix += '.';
    return prefix;
}

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTemporaryRandom || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::strchr(kTemporaryLetters, name[i]) || name[i] == '\0') return false;
    return true;
}

std::string RandomSuffix() {
    unsigned char bytes[kTemporaryRandom];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Only uniqueness is wanted, and O_EXCL keeps even a guessed name safe.
        static unsigned counter = 0;
        unsigned seed =
            static_cast<unsigned>(getpid()) * 2654435761u + counter++ * 40503u + static_cast<unsigned>(time(nullptr));
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(seed >>= 3);
    }
    std::string suffix;
    for (unsigned char byte : bytes) suffix += kTemporaryLetters[byte % (sizeof kTemporaryLetters - 1)];
    return suffix;
}

mode_t CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

bool HostFiles::StillOurTemporary(const std::string& host) {
    auto it = temporaries_.find(Absolute(host));
    if (it == temporaries_.end()) return false;
    struct stat info;
    return lstat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == it->second.device &&
           info.st_ino == it->second.inode;
}

int HostFiles::Delete(const char* path) {
    std::string host;
    if (!ToHost(path, host)) return PathNotFound;
    if (temporaries_.count(Absolute(host))) {
        bool ours = StillOurTemporary(host);
        temporaries_.erase(Absolute(host));
        if (!ours) return FileNotFound;
    }
    return critical_.Guard(true, [&] {
        struct stat info;
        if (lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return EACCES;
        return unlink(host.c_str()) == 0 ? 0 : ErrnoOf(host);
    });
}

int HostFiles::Rename(const char* from, const char* to) {
    std::string hostFrom, hostTo;
    if (!ToHost(from, hostFrom) || !ToHost(to, hostTo)) return PathNotFound;
    // Another program may have put something else under the temporary's name meanwhile:
    // that is never moved over the settings (nor removed by the Delete that follows).
    bool temporary = temporaries_.count(Absolute(hostFrom)) != 0;
    if (temporary && !StillOurTemporary(hostFrom)) return FileNotFound;
    int result = critical_.Guard(true, [&] {
        std::string target = hostTo;
        if (int error = FollowLinks(target, true)) return error;
        return rename(hostFrom.c_str(), target.c_str()) == 0 ? 0 : ErrnoOf(hostFrom);
    });
    if (result == 0 && temporary) temporaries_.erase(Absolute(hostFrom));
    return result;
}

void HostFiles::RemoveLeftoverTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    int at = dirfd(dir);
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!IsTemporaryName(name, prefix) || temporaries_.count(Absolute(folder + "/" + name))) continue;
        struct stat info;
        if (fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
        unlinkat(at, name.c_str(), 0);
    }
    closedir(dir);
}

namespace {

// Gives the new file fd what the old one is: its group where this user may (a member of the
// group may give it), its owner where root does, and its permission bits after them (a change
// of owner or group clears the set-id bits). True when the file now has all three.
bool TakeOver(int fd, const struct stat& old) {
    if (geteuid() == 0) {
        (void)!fchown(fd, old.st_uid, old.st_gid);
    } else {
        (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    fchmod(fd, old.st_mode & 07777);
    struct stat info;
    return fstat(fd, &info) == 0 && info.st_uid == old.st_uid && info.st_gid == old.st_gid &&
           (info.st_mode & 07777) == (old.st_mode & 07777);
}

}  // namespace

int HostFiles::CreateTemporary(const char* beside, char* path, int size, int& handle) {
    std::string host;
    if (!ToHost(beside, host) || host.back() == '/') return PathNotFound;
    // Beside the file the rename will replace, on its file system: the link's target.
    std::string target = host;
    if (int error = FollowLinks(target, true)) return DosErrorOfErrno(error);
    std::string folder = FolderOf(target);
    std::string prefix = TemporaryPrefix(target);
    std::string lockedHere = FolderOf(host);
    for (const auto& [lock, lockedFolder] : folderLocks_)
        if (lockedFolder == lockedHere) RemoveLeftoverTemporaries(folder, prefix);

    struct stat old;
    bool replaces = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    bool keepsNothing = false;  // the new file could not be what the old one is
    std::string made;
    int result = critical_.Guard(true, [&] {
        constexpr int kTries = 100;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            made = (folder == "/" ? "" : folder) + "/" + prefix + RandomSuffix();
            int fd = open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return ErrnoOf(made);
            }
            if (!replaces) {
                fchmod(fd, 0666 & ~CurrentUmask());
            } else if (!TakeOver(fd, old)) {
                close(fd);
                unlink(made.c_str());
                keepsNothing = true;
                return 0;
            }
            struct stat info;
            if (fstat(fd, &info) != 0) {
                int error = errno;
                close(fd);
                unlink(made.c_str());
                return error;
            }
            temporaries_[made] = FileIdentity{info.st_dev, info.st_ino};
            handle = fd;
            return 0;
        }
        return EEXIST;
    });
    // Another user's file, or a group this user is not in; or a folder this user may not
    // write in while the file itself may be written: a new file would take the file from the
    // users who could save it (or could not be made at all), so the old one is written over.
    if (result == 0 && keepsNothing) return WriteInPlace;
    if (result == AccessDenied && replaces && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0)
        return WriteInPlace;
    if (result != 0) return result;
    handles_.insert(handle);
    std::string dos = HostToDos(made, CurrentHostDirectory());
    if (!CopyOut(dos, path, size)) {
        Close(handle);
        temporaries_.erase(Absolute(made));
        unlink(made.c_str());
        return InvalidArgument;
    }
    return 0;
}

namespace {

// What each class of users needs of the lock file: read and write for a class that may write
// the folder or KELVARIN.DAT (it takes the exclusive lock), reading for the others.
mode_t LockFileMode(const std::string& folder) {
    mode_t writers = S_IWUSR;
    struct stat info;
    if (stat(folder.c_str(), &info) == 0) writers |= info.st_mode & (S_IWGRP | S_IWOTH);
    if (stat((folder + "/KELVARIN.DAT").c_str(), &info) == 0 && S_ISREG(info.st_mode))
        writers |= info.st_mode & (S_IWGRP | S_IWOTH);
    return S_IRUSR | S_IRGRP | S_IROTH | writers;
}

}  // namespace

int OpenLockFile(const std::string& folder, bool& writable) {
    std::string path = (folder == "/" ? "" : folder) + "/KELVARIN.LCK";
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == EISDIR)) {
        writable = false;
        fd = open(path.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    // Made now with 0600 less the umask, or made so by an earlier run under a narrow umask.
    mode_t wanted = LockFileMode(folder);
    if (info.st_uid == geteuid() && (info.st_mode & wanted) != wanted) fchmod(fd, (info.st_mode & 07777) | wanted);
    return fd;
}

int LockByte(int fd, bool writable, off_t byte) {
    struct flock lock {};
    lock.l_type = writable ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    // A lock of the open file, not of the process: two opens in one program exclude each
    // other, and closing another descriptor of the file never drops it.
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    if (errno != EINVAL) return errno;
    // A kernel without such locks: the process's own record lock.
    lock = {};
    lock.l_type = writable ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return fcntl(fd, F_SETLK, &lock) == 0 ? 0 : errno;
}

int HostFiles::LockFolder(const char* path, int& handle) {
    std::string host;
    if (!ToHost(path, host)) return PathNotFound;
    std::string folder = FolderOf(host);
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return PathNotFound;
    bool writable = false;
    int fd = OpenLockFile(folder, writable);
    if (fd < 0) return DosErrorOfErrno(errno);
    // A save holds the lock for one read, merge and write, and shows nothing meanwhile: ten
    // seconds is a save on a slow network file system, or a stopped one.
    constexpr int kPollMicroseconds = 10000;
    constexpr int kPolls = 1000;
    for (int poll = 0;; ++poll) {
        int error = LockByte(fd, writable, kSaveLockByte);
        if (error == 0) break;
        bool held = error == EAGAIN || error == EACCES || error == EINTR;
        if (!held || poll >= kPolls) {
            close(fd);
            return held ? DosAccessDenied : DosErrorOfErrno(error);
        }
        usleep(kPollMicroseconds);
    }
    handles_.insert(fd);
    folderLocks_[fd] = folder;
    handle = fd;
    return 0;
}

namespace {

bool WriteWhole(int fd, const char* text, size_t length) {
    while (length > 0) {
        ssize_t put = write(fd, text, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        text += put;
        length -= static_cast<size_t>(put);
    }
    return true;
}

constexpr off_t kMostLogRead = 1 << 20;

// The log's last bytes (all of it when it is smaller), from a descriptor opened with
// O_APPEND: pread leaves the writes' place alone. A tail that starts inside a line starts
// after that line's end.
std::string ReadLogTail(int fd, off_t size) {
    constexpr off_t kMostRead = kMostLogRead;
    off_t from = size > kMostRead ? size - kMostRead : 0;
    std::string text(static_cast<size_t>(size - from), '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t done = pread(fd, text.data() + got, text.size() - got, from + static_cast<off_t>(got));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) break;
        got += static_cast<size_t>(done);
    }
    text.resize(got);
    if (from > 0) text.erase(0, std::min(text.size(), text.find('\n') + 1));
    return text;
}

// Replaces the log at host by text: a new hidden file beside it with the log's permissions
// (and, for root, its owner), renamed over the name. Nothing changes when a step fails.
void ReplaceLog(const std::string& host, const struct stat& log, std::string_view text) {
    std::string folder = FolderOf(host);
    std::string made;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        made = (folder == "/" ? "" : folder) + "/" + TemporaryPrefix(host) + RandomSuffix();
        fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && errno != EEXIST) return;
    }
    if (fd < 0) return;
    if (geteuid() == 0) (void)!fchown(fd, log.st_uid, log.st_gid);
    fchmod(fd, log.st_mode & 07777);
    bool written = WriteWhole(fd, text.data(), text.size());
    if (close(fd) != 0) written = false;
    if (!written || rename(made.c_str(), host.c_str()) != 0) unlink(made.c_str());
}

}  // namespace

int HostFiles::AppendToLog(const char* path, const char* text, int keepLines, int trimAfter) {
    std::string host;
    if (!ToHost(path, host) || !text) return PathNotFound;
    // Looked at first, so that no device is opened at all; the descriptor is checked again.
    struct stat info;
    if (lstat(host.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return AccessDenied;
    int fd = open(host.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        int error = errno;
        if (error == ELOOP || error == ENXIO || error == EWOULDBLOCK) return AccessDenied;
        errno = error;
        return DosErrorOfErrno(ErrnoOf(host));
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return AccessDenied;
    }
    fcntl(fd, F_SETFL, O_APPEND);
    int result = WriteWhole(fd, text, std::strlen(text)) ? 0 : DosErrorOfErrno(errno);
    if (result == 0 && fstat(fd, &info) == 0) {
        std::string tail = ReadLogTail(fd, info.st_size);
        std::string_view kept = tail;
        // A log larger than what is read is cut to that, whatever its lines.
        if (TrimmedLog(tail, keepLines, trimAfter, kept) || info.st_size > kMostLogRead) ReplaceLog(host, info, kept);
    }
    close(fd);
    return result;
}

namespace {

// The caller's identity for the right to write, read once: the real user and groups, as
// access(2) takes them.
struct Caller {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

const Caller& TheCaller() {
    static const Caller caller = [] {
        Caller c{getuid(), getgid(), {}};
        int count = getgroups(0, nullptr);
        if (count > 0) {
            c.groups.resize(static_cast<size_t>(count));
            count = getgroups(count, c.groups.data());
            c.groups.resize(count > 0 ? static_cast<size_t>(count) : 0);
        }
        return c;
    }();
    return caller;
}

// From the mode bits: the owner's, the group's or the others' write bit, whichever class the
// caller is in; root writes whatever the bits say. Access lists are not looked at.
bool CallerMayWrite(const struct stat& info) {
    const Caller& caller = TheCaller();
    if (caller.uid == 0) return true;
    if (info.st_uid == caller.uid) return (info.st_mode & S_IWUSR) != 0;
    bool member = info.st_gid == caller.gid ||
                  std::find(caller.groups.begin(), caller.groups.end(), info.st_gid) != caller.groups.end();
    return (info.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

// What the name and the entry's type decide: directory, archive (a regular file), system
// (devices, pipes, sockets: not the user's files), hidden (a dot file).
uint8_t TypeAttributes(mode_t mode, bool dots, const char* name) {
    uint8_t attrs = S_ISDIR(mode) ? kAttrDirectory : S_ISREG(mode) ? kAttrArchive : kAttrSystem;
    if (!dots && name[0] == '.') attrs |= kAttrHidden;
    return attrs;
}

bool IsDots(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

void CopyName(const char* name, FindData& found) {
    size_t length = std::min(std::strlen(name), sizeof found.name - 1);
    std::memcpy(found.name, name, length);
    found.name[length] = '\0';
}

bool ReadOnlyFileSystem(int fd) {
    struct statvfs info;
    return fstatvfs(fd, &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

}  // namespace

HostDirectorySearch::~HostDirectorySearch() {
    for (auto& [id, search] : searches_) closedir(search.dir);
}

void HostDirectorySearch::FillDetails(const struct stat& info, bool readOnlyFs, FindData& found) {
    bool dots = IsDots(found.name);
    found.attributes = TypeAttributes(info.st_mode, dots, found.name);
    if (!dots && (readOnlyFs || !CallerMayWrite(info))) found.attributes |= kAttrReadOnly;
    found.size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint32_t>(std::min<long long>(info.st_size, 0xFFFFFFFFLL));
    found.regularFile = S_ISREG(info.st_mode);
    // Files written together share their second; localtime_r is worked once for each.
    if (info.st_mtime != packedSeconds_) {
        packedSeconds_ = info.st_mtime;
        PackDosTime(packedSeconds_, packedDate_, packedTime_);
    }
    found.date = packedDate_;
    found.time = packedTime_;
}

bool HostDirectorySearch::FolderIsReadOnly(const std::string& directory) {
    if (directory != readOnlyFolder_) {
        struct statvfs info;
        readOnlyFolderFlag_ = statvfs(directory.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
        readOnlyFolder_ = directory;
    }
    return readOnlyFolderFlag_;
}

int HostDirectorySearch::Begin(const char* pattern, uint16_t attributes, bool details, FindData& found) {
    std::string host;
    if (!ToHost(pattern, host)) return PathNotFound;
    size_t slash = host.rfind('/');
    std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    std::string namePattern = slash == std::string::npos ? host : host.substr(slash + 1);
    if (namePattern.empty()) return NoMoreFiles;
    // A plain name is looked up, not searched for: the folder is not read.
    bool plain = namePattern.find_first_of("*?") == std::string::npos && namePattern.back() != '.' &&
                 namePattern != "." && namePattern != "..";
    if (plain && details) return Lookup(host, directory, attributes, true, found);

    Search search;
    search.attributes = attributes;
    search.details = details;
    search.namePattern = DosPattern(namePattern);
    search.atRoot =
        NormalizeHostPath(directory[0] == '/' ? directory : CurrentHostDirectory() + "/" + directory) == "/";
    int result = critical_.Guard(false, [&] {
        search.dir = opendir(directory.c_str());
        if (!search.dir) return errno == ENOENT ? ENOTDIR : errno;
        return 0;
    });
    if (result != 0) return result == FileNotFound ? PathNotFound : result;
    // Once per folder, not a second call per file.
    search.readOnlyFs = ReadOnlyFileSystem(dirfd(search.dir));
    readOnlyFolder_ = directory;
    readOnlyFolderFlag_ = search.readOnlyFs;
    while (searches_.size() >= kMaxSearches) {
        closedir(searches_.begin()->second.dir);
        searches_.erase(searches_.begin());
    }
    int id = nextId_++;
    searches_[id] = std::move(search);
    result = Deliver(id, found);
    if (result == NoMoreFiles && plain) {
        // A name without wildcards that is not there is "file not found", as DOS has it.
        critical_.SetLastError(FileNotFound);
        return FileNotFound;
    }
    return result;
}

int HostDirectorySearch::Lookup(const std::string& host, const std::string& directory, uint16_t attributes,
                                bool guarded, FindData& found) {
    struct stat info;
    auto call = [&] {
        if (fstatat(AT_FDCWD, host.c_str(), &info, 0) == 0 ||
            fstatat(AT_FDCWD, host.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            return 0;
        }
        return ErrnoOf(host);
    };
    int result = guarded ? critical_.Guard(false, call) : DosErrorOfErrno(call());
    if (result != 0) return result;
    size_t slash = host.rfind('/');
    CopyName(slash == std::string::npos ? host.c_str() : host.c_str() + slash + 1, found);
    FillDetails(info, FolderIsReadOnly(directory), found);
    found.searchId = -1;
    // Hidden, system and directory entries only when the caller asked for them.
    if (found.attributes & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~attributes) {
        if (guarded) critical_.SetLastError(FileNotFound);
        return FileNotFound;
    }
    return 0;
}

int HostDirectorySearch::FindFirst(const char* pattern, uint16_t attributes, FindData& found) {
    return Begin(pattern, attributes, true, found);
}

int HostDirectorySearch::FindFirstName(const char* pattern, uint16_t attributes, FindData& found) {
    return Begin(pattern, attributes, false, found);
}

int HostDirectorySearch::FindNext(FindData& found) { return Deliver(found.searchId, found); }

int HostDirectorySearch::ReadDetails(const char* path, FindData& found) {
    std::string host;
    if (!ToHost(path, host)) return PathNotFound;
    size_t slash = host.rfind('/');
    std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    return Lookup(host, directory, 0xFFFF, false, found);
}

int HostDirectorySearch::Deliver(int id, FindData& found) {
    auto it = searches_.find(id);
    if (it == searches_.end()) return NoMoreFiles;
    Search& search = it->second;
    int at = dirfd(search.dir);
    // In the directory's own order, as DOS gives it: the callers sort what they keep.
    while (struct dirent* entry = readdir(search.dir)) {
        const char* name = entry->d_name;
        bool dots = IsDots(name);
        if (dots && search.atRoot) continue;  // the root directory has no "." or ".." on DOS
        if (!search.namePattern.Matches(name)) continue;
        struct stat info;
        bool known = false;
        mode_t type = 0;
        switch (entry->d_type) {
        case DT_DIR: type = S_IFDIR; break;
        case DT_REG: type = S_IFREG; break;
        case DT_LNK:
        case DT_UNKNOWN: break;          // what a link names, or a file system that does not say
        default: type = S_IFIFO; break;  // devices, pipes, sockets
        }
        if (search.details || type == 0) {
            if (fstatat(at, name, &info, 0) != 0 && fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = info.st_mode & S_IFMT;
            known = true;
        }
        uint8_t attrs = TypeAttributes(type, dots, name);
        if (attrs & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~search.attributes) continue;
        CopyName(name, found);
        found.searchId = id;
        if (search.details && known) {
            FillDetails(info, search.readOnlyFs, found);
        } else {
            found.attributes = attrs;
            found.regularFile = S_ISREG(type);
            found.size = 0;
            found.date = 0;
            found.time = 0;
        }
        return 0;
    }
    closedir(search.dir);
    searches_.erase(it);
    critical_.SetLastError(NoMoreFiles);
    return NoMoreFiles;
}

int HostDrives::GetCurrentDirectory(int drive, char* out, int size) {
    if (!IsDriveC(drive)) return InvalidDrive;
    std::string dos = HostToDos(CurrentHostDirectory(), "/");
    // Without "C:\": the root is "".
    return CopyOut(dos.size() > 3 ? dos.substr(3) : std::string(), out, size) ? 0 : InvalidDrive;
}

int HostDrives::ChangeDirectory(const char* path) {
    std::string host;
    if (!path || !DosToHost(path, host)) return PathNotFound;
    if (host.empty()) return 0;  // "C:" alone names the current directory
    int result = critical_.Guard(false, [&] { return chdir(host.c_str()) == 0 ? 0 : errno; });
    return result == 0 || result == AccessDenied ? result : PathNotFound;
}

int HostDrives::ExpandPath(const char* path, char* out, int size) {
    std::string host;
    if (!path) return InvalidArgument;
    if (!DosToHost(path, host)) return InvalidDrive;
    return CopyOut(HostToDos(host, CurrentHostDirectory()), out, size) ? 0 : InvalidArgument;
}

int HostDrives::IsRemovable(int drive, int& answer) {
    if (!IsDriveC(drive)) return InvalidDrive;
    answer = 1;
    return 0;
}

int HostDrives::LogicalDriveMap(int drive, int& map) {
    if (!IsDriveC(drive)) return InvalidDrive;
    map = 0;
    return 0;
}

}  // namespace platform::host
