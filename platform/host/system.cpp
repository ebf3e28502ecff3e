#include "platform/host/system.h"

#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <malloc.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/host/dos_view.h"
#include "platform/host/files.h"
#include "platform/host/signals.h"
#include "platform/host/terminal.h"

namespace platform::host {

namespace {
constexpr size_t kBlockBytes = static_cast<size_t>(kHostBlockParagraphs) * 16;
}  // namespace

SystemDate HostCalendar::GetDate() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return SystemDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

SystemTime HostCalendar::GetDateAndTime() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return SystemTime{SystemDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday}, local.tm_hour,
                      local.tm_min, local.tm_sec};
}

int HostCalendar::CountryDateFormat() {
    if (datesPending_) {
        datesPending_ = false;
        std::setlocale(LC_TIME, "");
    }
    const char* format = nl_langinfo(D_FMT);
    return format ? DateOrderOfFormat(format) : -1;
}

HostMemory::~HostMemory() {
    for (auto& [block, size] : blocks_) std::free(block);
}

int HostMemory::AllocateBlock(uint16_t paragraphs, void*& block, uint16_t& largest) {
    largest = kHostBlockParagraphs;
    block = nullptr;
    if (paragraphs > kHostBlockParagraphs) return NotEnoughMemory;
    // Pages nobody touches cost nothing, so the whole segment is taken at once.
    block = std::malloc(kBlockBytes);
    if (!block) {
        largest = 0;
        return NotEnoughMemory;
    }
    blocks_[block] = paragraphs;
    return 0;
}

int HostMemory::ResizeBlock(void* block, uint16_t paragraphs, uint16_t& largest) {
    largest = kHostBlockParagraphs;
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return BadMemoryBlock;
    if (paragraphs > kHostBlockParagraphs) return NotEnoughMemory;
    it->second = paragraphs;
    return 0;
}

int HostMemory::FreeBlock(void* block) {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return BadMemoryBlock;
    std::free(block);
    blocks_.erase(it);
    return 0;
}

void* HostMemory::HeapAllocate(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void HostMemory::HeapFree(void* block) { std::free(block); }
void HostMemory::ReleaseFreeHeap() { malloc_trim(0); }

const char* HostEnvironment::GetVariable(const char* name) { return name ? std::getenv(name) : nullptr; }

void HostEnvironment::WriteStandardOutputPlain(const char* text) {
    // The last program's colours would otherwise go on in the text: the terminal's own are
    // what the login shell goes on with.
    if (isatty(1)) WriteStandardOutput("\033[0m");
    WriteStandardOutput(text);
}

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
    std::string folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : host.substr(0, slash));
    // A lock that cannot be had for another reason than another launcher holding it (a
    // folder the user cannot write to and no lock file yet, a link, a FIFO or a directory of
    // that name, a file system without locks) lets the login go on without it: a login must
    // not be locked out.
    bool writable = false;
    int fd = OpenLockFile(folder, writable);
    if (fd < 0) return 0;
    int error = LockByte(fd, writable, kRunLockByte);
    if (error != 0) {
        close(fd);
        return error == EAGAIN || error == EACCES ? 1 : 0;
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
