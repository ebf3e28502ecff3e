#include "platform/host/files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/host/dos_view.h"

namespace platform::host {

namespace {

constexpr int kDriveC = 3;        // 1 = A: in the calls that take 0 as the default drive
constexpr size_t kMaxSearches = 32;   // searches nobody finished are dropped, oldest first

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

// Follows the symbolic links that path is, in turn (a relative one from the link's own
// folder), to the file they name; 0 or the errno value.
int FollowLinks(std::string& path) {
    constexpr int kMaxLinks = 40;   // as the kernel's own limit
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) return errno;
        target[length] = '\0';
        size_t slash = path.rfind('/');
        path = target[0] == '/' || slash == std::string::npos ? std::string(target) : path.substr(0, slash + 1) + target;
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
    case EROFS: return 0;       // write-protected
    case ENXIO: return 1;       // unknown unit
    case ENOMEDIUM: return 2;   // drive not ready
    case EIO: return 12;        // general failure
    default: return -1;
    }
}

}  // namespace

int HostCriticalErrors::FailedDeviceError(int error) { return 19 + CriticalCode(error); }

int HostCriticalErrors::Ask(int error, bool writing) {
    int critical = CriticalCode(error);
    if (critical < 0) return 0;
    uint16_t code = static_cast<uint16_t>(critical);
    uint16_t area = error == EIO ? 3 : 0;   // a general failure is met in the data area
    if (!handler_) return kAnswerFail;
    // AH: bit 0 a write, bits 1-2 the disk area, bits 3-4 Fail and Retry allowed; AL: drive C.
    uint16_t deviceError = static_cast<uint16_t>(((writing ? 1 : 0) | area << 1 | 0x18) << 8 | 2);
    int answer = handler_(deviceError, code, 0);
    if (answer == kAnswerAbort) {
        abortProgram_();
        return kAnswerFail;
    }
    return answer == kAnswerRetry ? kAnswerRetry : kAnswerFail;
}

int HostFiles::OpenPath(const char* path, int flags, int& handle) {
    std::string host;
    if (!ToHost(path, host)) return kPathNotFound;
    int result = critical_.Guard((flags & O_ACCMODE) != O_RDONLY, [&] {
        // Looked at first, so that no device is opened at all; the descriptor is checked
        // again, since the name may have changed in between.
        struct stat info;
        if (stat(host.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return EACCES;
        int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
        if (fd < 0) {
            // A FIFO without a reader, or a socket, refuses a non-blocking open so.
            if (errno == ENXIO || errno == EWOULDBLOCK) return EACCES;
            return ErrnoOf(host);
        }
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(fd);
            return EACCES;   // DOS opens files only, not directories or devices
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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
                return errno == EBADF ? EACCES : errno;   // opened for writing only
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
        while (done < count) {
            ssize_t put = write(handle, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno == EBADF ? EACCES : errno;   // opened for reading only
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
    folderLocks_.erase(handle);   // closing the folder gives its lock up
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

std::string TemporaryPrefix(const std::string& host) { return "." + NameOf(host) + "."; }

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
        unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + counter++ * 40503u +
                        static_cast<unsigned>(time(nullptr));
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
    if (!ToHost(path, host)) return kPathNotFound;
    if (temporaries_.count(Absolute(host))) {
        bool ours = StillOurTemporary(host);
        temporaries_.erase(Absolute(host));
        if (!ours) return kFileNotFound;
    }
    return critical_.Guard(true, [&] {
        struct stat info;
        if (lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return EACCES;
        return unlink(host.c_str()) == 0 ? 0 : ErrnoOf(host);
    });
}

int HostFiles::Rename(const char* from, const char* to) {
    std::string hostFrom, hostTo;
    if (!ToHost(from, hostFrom) || !ToHost(to, hostTo)) return kPathNotFound;
    // Another program may have put something else under the temporary's name meanwhile:
    // that is never moved over the settings (nor removed by the Delete that follows).
    bool temporary = temporaries_.count(Absolute(hostFrom)) != 0;
    if (temporary && !StillOurTemporary(hostFrom)) return kFileNotFound;
    int result = critical_.Guard(true, [&] {
        std::string target = hostTo;
        if (int error = FollowLinks(target)) return error;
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

int HostFiles::CreateTemporary(const char* beside, char* path, int size, int& handle) {
    std::string host;
    if (!ToHost(beside, host) || host.back() == '/') return kPathNotFound;
    std::string folder = FolderOf(host);
    std::string prefix = TemporaryPrefix(host);
    for (const auto& [lock, lockedFolder] : folderLocks_)
        if (lockedFolder == folder) RemoveLeftoverTemporaries(folder, prefix);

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
            // The old file's permissions (through its links, as the rename replaces the file
            // they name), set on the descriptor; best effort: a file that keeps other
            // permissions is still a whole record.
            std::string target = host;
            struct stat old;
            mode_t mode = 0666 & ~CurrentUmask();
            if (FollowLinks(target) == 0 && stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
                if (geteuid() == 0) (void)!fchown(fd, old.st_uid, old.st_gid);
                mode = old.st_mode & 07777;
            }
            fchmod(fd, mode);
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
    if (result != 0) return result;
    handles_.insert(handle);
    std::string dos = HostToDos(made, CurrentHostDirectory());
    if (!CopyOut(dos, path, size)) {
        Close(handle);
        temporaries_.erase(Absolute(made));
        unlink(made.c_str());
        return kInvalidArgument;
    }
    return 0;
}

int HostFiles::LockFolder(const char* path, int& handle) {
    std::string host;
    if (!ToHost(path, host)) return kPathNotFound;
    std::string folder = FolderOf(host);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosError(errno);
    constexpr int kPollMicroseconds = 10000;
    constexpr int kPolls = 200;
    for (int poll = 0;; ++poll) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        int error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || poll >= kPolls) {
            close(fd);
            return error == EWOULDBLOCK ? 5 : DosError(error);
        }
        usleep(kPollMicroseconds);
    }
    handles_.insert(fd);
    folderLocks_[fd] = folder;
    handle = fd;
    return 0;
}

int HostDirectorySearch::FindFirst(const char* pattern, uint16_t attributes, FindData& found) {
    std::string host;
    if (!ToHost(pattern, host)) return kPathNotFound;
    size_t slash = host.rfind('/');
    std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    std::string namePattern = slash == std::string::npos ? host : host.substr(slash + 1);
    if (namePattern.empty()) return kNoMoreFiles;
    bool atRoot = NormalizeHostPath(directory[0] == '/' ? directory : CurrentHostDirectory() + "/" + directory) == "/";

    Search search;
    int result = critical_.Guard(false, [&] {
        DIR* dir = opendir(directory.c_str());
        if (!dir) return errno == ENOENT ? ENOTDIR : errno;
        search.entries.clear();
        // The file's own times come from stat by path: libraries preloaded to shift the clock
        // (faketime) shift the times stat and lstat report, and not fstatat's. Only the write
        // check is made relative to the open directory.
        int at = dirfd(dir);
        std::string path = directory + "/";
        size_t directoryLength = path.size();
        // Files written together share their second; localtime_r is worked once for each.
        long long packedSeconds = -1;
        uint16_t packedDate = 0, packedTime = 0;
        while (struct dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            bool dots = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
            if (dots && atRoot) continue;   // the root directory has no "." or ".." on DOS
            if (!MatchesDosPattern(namePattern, name)) continue;
            struct stat info;
            path.resize(directoryLength);
            path += name;
            if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) continue;
            uint8_t attrs = 0;
            if (S_ISDIR(info.st_mode)) attrs |= kAttrDirectory;
            else if (S_ISREG(info.st_mode)) attrs |= kAttrArchive;
            else attrs |= kAttrSystem;   // devices, pipes, sockets: not the user's files
            if (!dots && name[0] == '.') attrs |= kAttrHidden;
            // Hidden, system and directory entries only when the caller asked for them.
            if (attrs & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~attributes) continue;
            // As access(2) does: the real user's right to write, which the mode bits alone do
            // not tell (root, ACLs, read-only mounts).
            if (!dots && faccessat(at, name, W_OK, 0) != 0) attrs |= kAttrReadOnly;
            Entry e{name, attrs, 0, 0, static_cast<uint32_t>(std::min<long long>(info.st_size, 0xFFFFFFFFLL))};
            if (S_ISDIR(info.st_mode)) e.size = 0;
            if (info.st_mtime != packedSeconds) {
                packedSeconds = info.st_mtime;
                PackDosTime(packedSeconds, packedDate, packedTime);
            }
            e.date = packedDate;
            e.time = packedTime;
            search.entries.push_back(std::move(e));
        }
        closedir(dir);
        return 0;
    });
    if (result != 0) {
        if (result == kFileNotFound) result = kPathNotFound;
        return result;
    }
    // Directory order on Linux is the file system's hash order: give a stable one instead.
    std::sort(search.entries.begin(), search.entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    if (search.entries.empty()) {
        // A name without wildcards that is not there is "file not found", as DOS has it.
        int error = namePattern.find_first_of("*?") == std::string::npos ? kFileNotFound : kNoMoreFiles;
        critical_.SetLastError(error);
        return error;
    }
    while (searches_.size() >= kMaxSearches) searches_.erase(searches_.begin());
    int id = nextId_++;
    searches_[id] = std::move(search);
    return Deliver(id, found);
}

int HostDirectorySearch::FindNext(FindData& found) { return Deliver(found.searchId, found); }

int HostDirectorySearch::Deliver(int id, FindData& found) {
    auto it = searches_.find(id);
    if (it == searches_.end()) return kNoMoreFiles;
    Search& search = it->second;
    if (search.next >= search.entries.size()) {
        searches_.erase(it);
        critical_.SetLastError(kNoMoreFiles);
        return kNoMoreFiles;
    }
    const Entry& entry = search.entries[search.next++];
    std::memset(found.name, 0, sizeof found.name);
    std::strncpy(found.name, entry.name.c_str(), sizeof found.name - 1);
    found.attributes = entry.attributes;
    found.time = entry.time;
    found.date = entry.date;
    found.size = entry.size;
    found.searchId = id;
    return 0;
}

int HostDrives::GetCurrentDirectory(int drive, char* out, int size) {
    if (!IsDriveC(drive)) return kInvalidDrive;
    std::string dos = HostToDos(CurrentHostDirectory(), "/");
    // Without "C:\": the root is "".
    return CopyOut(dos.size() > 3 ? dos.substr(3) : std::string(), out, size) ? 0 : kInvalidDrive;
}

int HostDrives::ChangeDirectory(const char* path) {
    std::string host;
    if (!path || !DosToHost(path, host)) return kPathNotFound;
    if (host.empty()) return 0;   // "C:" alone names the current directory
    int result = critical_.Guard(false, [&] { return chdir(host.c_str()) == 0 ? 0 : errno; });
    return result == 0 || result == kAccessDenied ? result : kPathNotFound;
}

int HostDrives::ExpandPath(const char* path, char* out, int size) {
    std::string host;
    if (!path) return kInvalidArgument;
    if (!DosToHost(path, host)) return kInvalidDrive;
    return CopyOut(HostToDos(host, CurrentHostDirectory()), out, size) ? 0 : kInvalidArgument;
}

int HostDrives::IsRemovable(int drive, int& answer) {
    if (!IsDriveC(drive)) return kInvalidDrive;
    answer = 1;
    return 0;
}

int HostDrives::LogicalDriveMap(int drive, int& map) {
    if (!IsDriveC(drive)) return kInvalidDrive;
    map = 0;
    return 0;
}

}  // namespace platform::host
