#include "platform/host/system.h"

#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/host/dos_view.h"
#include "platform/host/files.h"
#include "platform/host/host.h"
#include "platform/host/signals.h"
#include "platform/host/terminal.h"

namespace platform::host {

namespace {
constexpr size_t kBlockBytes = static_cast<size_t>(kLargestBlockParagraphs) * 16;
}  // namespace

SystemDate HostCalendar::GetDate() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return SystemDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

int HostCalendar::CountryDateFormat() {
    TakeDateLocale();
    const char* format = nl_langinfo(D_FMT);
    return format ? DateOrderOfFormat(format) : -1;
}

HostMemory::~HostMemory() {
    for (auto& [block, size] : blocks_) std::free(block);
}

int HostMemory::AllocateBlock(uint16_t paragraphs, void*& block, uint16_t& largest) {
    largest = kLargestBlockParagraphs;
    block = nullptr;
    if (paragraphs > kLargestBlockParagraphs) return kNotEnoughMemory;
    // Pages nobody touches cost nothing, so the whole segment is taken at once.
    block = std::malloc(kBlockBytes);
    if (!block) {
        largest = 0;
        return kNotEnoughMemory;
    }
    blocks_[block] = paragraphs;
    return 0;
}

int HostMemory::ResizeBlock(void* block, uint16_t paragraphs, uint16_t& largest) {
    largest = kLargestBlockParagraphs;
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return kBadMemoryBlock;
    if (paragraphs > kLargestBlockParagraphs) return kNotEnoughMemory;
    it->second = paragraphs;
    return 0;
}

int HostMemory::FreeBlock(void* block) {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return kBadMemoryBlock;
    std::free(block);
    blocks_.erase(it);
    return 0;
}

void* HostMemory::HeapAllocate(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void HostMemory::HeapFree(void* block) { std::free(block); }
void HostMemory::ReleaseFreeHeap() { malloc_trim(0); }

const char* HostEnvironment::GetVariable(const char* name) { return name ? std::getenv(name) : nullptr; }

void HostEnvironment::WriteStandardOutput(const char* text) {
    if (!text) return;
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t done = write(1, text, length);
        if (done < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text += done;
        length -= static_cast<size_t>(done);
    }
}

void HostEnvironment::Terminate(int exitCode) {
    if (restore_) restore_();
    // The end of a run that another process asked for while a child ran: by that signal.
    if (int sig = PassedOnSignal()) {
        RaiseWithDefaultAction(sig);
        _exit(128 + sig);
    }
    std::exit(exitCode);
}

bool HostEnvironment::HasTerminal() {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

int HostEnvironment::AcquireRunLock() {
    if (lockFd_ >= 0) return 0;
    std::string host;
    DosToHost(programPath_, host);  // the folder's real path, whatever its names hold
    size_t slash = host.rfind('/');
    std::string path = (slash == std::string::npos ? std::string(".") : host.substr(0, slash)) + "/KELVARIN.LCK";
    // Read access is all flock needs, so that the lock file another user made (0644) still
    // locks; never through a link (it would make the file it names), never a FIFO's wait.
    int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    // A lock that cannot be had for another reason than another launcher holding it (a
    // folder the user cannot write to and no lock file yet, a link, a FIFO or a directory of
    // that name) lets the login go on without it: a login must not be locked out.
    if (fd < 0) return 0;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return 0;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? 1 : 0;
    }
    lockFd_ = fd;  // held until the process ends
    return 0;
}

void HostEnvironment::SetInterruptRequestHandler(InterruptRequestHandler handler) {
    terminal::SetInterruptHandler(handler);
}

std::string ResolveProgramPath(const char* argv0) {
    char buffer[PATH_MAX];
    std::string host;
    if (argv0 && std::strchr(argv0, '/') && realpath(argv0, buffer)) {
        host = buffer;
    } else {
        ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length > 0) {
            buffer[length] = '\0';
            host = buffer;
        } else {
            host = argv0 ? argv0 : "";
        }
    }
    if (!host.empty() && host[0] == '/') SetProgramFolder(host.substr(0, std::max<size_t>(host.rfind('/'), 1)));
    return HostToDos(host, CurrentHostDirectory());
}

}  // namespace platform::host
