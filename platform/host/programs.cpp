#include "platform/host/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/host/dos_view.h"
#include "platform/host/signals.h"

extern char** environ;

namespace platform::host {

namespace {

bool IsFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsExecutable(const std::string& path) { return IsFile(path) && access(path.c_str(), X_OK) == 0; }

bool EndsWithBat(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return tail == ".BAT";
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// An empty entry of a set PATH is the current directory, as the shells read it; an unset or
// empty PATH names no directory at all (not the current one: a bare name must not run a
// program that merely lies in the directory the user stands in).
std::vector<std::string> PathDirectories(const char* pathVariable) {
    std::vector<std::string> directories;
    if (!pathVariable || !*pathVariable) return directories;
    std::string path = pathVariable;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find(':', at);
        if (end == std::string::npos) end = path.size();
        std::string directory = path.substr(at, end - at);
        directories.push_back(directory.empty() ? "." : directory);
        at = end + 1;
    }
    return directories;
}

std::string Join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The default action of the signal, now: the program ends as the signal ends it.
[[noreturn]] void EndBy(int sig) {
    RaiseWithDefaultAction(sig);
    _exit(128 + sig);
}

// The signal passed on to the child, or one that came since and waits blocked (taken, so that
// it is not delivered again once unblocked); 0 when none. Called with the ending signals held.
int EndingSignalCame() {
    sigset_t set = EndingSignals();
    siginfo_t info;
    struct timespec now {};
    for (int sig; (sig = sigtimedwait(&set, &info, &now)) > 0;) NoteEndingSignal(sig);
    return PassedOnSignal();
}

// Blocks the ending signals for the scope, so that the child's pid and its end are never
// half seen by a handler.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t set = EndingSignals();
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

}  // namespace

int StartError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return FileNotFound;
    case E2BIG: return ArgumentListTooLong;
    case ENOEXEC: return NotExecutable;
    case ENOMEM:
    case EAGAIN: return NoMemory;  // fork's: no room for another process
    case EINVAL: return InvalidArgument;
    default: return error;  // EACCES, ETXTBSY (a program being replaced), ...: said as they are
    }
}

const char* HostPrograms::LastEndingSignal() {
    if (lastEndingSignal_ == 0) return nullptr;
    const char* name = sigabbrev_np(lastEndingSignal_);
    if (!name) return "SIG?";
    // "SIG" and the abbreviation, kept for the caller until the next child.
    std::snprintf(signalName_, sizeof signalName_, "SIG%s", name);
    return signalName_;
}

int HostPrograms::Locate(const char* program) {
    if (!program || !*program) return FileNotFound;
    std::string found;
    return FindProgram(program, std::getenv("PATH"), found);
}

int FindProgram(const std::string& program, const char* pathVariable, std::string& found) {
    std::string host;
    if (!DosToHost(program, host) || host.empty() || host.back() == '/') return FileNotFound;
    size_t slash = host.rfind('/');
    std::string directory = slash == std::string::npos ? "" : host.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    bool bare = slash == std::string::npos;
    size_t dot = name.rfind('.');
    bool hasExtension = dot != std::string::npos && dot > 0;

    // DOS looks for a bare name in the current directory first. Here a bare name is looked
    // for on PATH only: the current directory on Linux is wherever the user stands, and a
    // less.BAT lying there must not run in place of /usr/bin/less (an empty entry that the
    // user put into PATH still names it, in its place, as the shells read PATH).
    std::vector<std::string> directories;
    if (bare)
        directories = PathDirectories(pathVariable);
    else
        directories.push_back(directory);

    static const char* const kExtensions[] = {".COM", ".EXE", ".BAT"};
    // As the host names its programs: KEL_MAIN.EXE is kel_main, LESS is less.
    std::string base = hasExtension ? name.substr(0, dot) : name;
    bool notExecutable = false;
    for (const std::string& d : directories) {
        // As DOS finds it.
        if (hasExtension) {
            if (IsFile(Join(d, name))) return found = Join(d, name), 0;
        } else {
            for (const char* extension : kExtensions)
                if (IsFile(Join(d, name + extension))) return found = Join(d, name + extension), 0;
        }
        for (const std::string& candidate : {base, Lower(base)}) {
            std::string path = Join(d, candidate);
            if (IsExecutable(path)) return found = path, 0;
            if (IsFile(path)) notExecutable = true;
        }
    }
    return notExecutable ? NotExecutable : FileNotFound;
}

std::vector<std::string> ChildArguments(const std::string& found, const ProgramArgument* arguments, int count,
                                        const char* comspec) {
    std::vector<std::string> argv;
    if (EndsWithBat(found)) {
        std::string shell = comspec && *comspec ? HostWord(comspec) : "/bin/sh";
        argv.push_back(shell);
    }
    argv.push_back(found);
    for (int i = 0; i < count; ++i) {
        const char* text = arguments[i].text ? arguments[i].text : "";
        if (arguments[i].splitWords) {
            for (const std::string& word : SplitWords(text)) argv.push_back(HostWord(word));
        } else {
            argv.push_back(HostWord(text));
        }
    }
    return argv;
}

int HostPrograms::Run(const char* program, const ProgramArgument* arguments, int count, int& exitCode) {
    exitCode = 0;
    lastEndingSignal_ = 0;
    if (!program || !*program) return FileNotFound;
    std::string found;
    int error = FindProgram(program, std::getenv("PATH"), found);
    if (error) return error;
    std::vector<std::string> words = ChildArguments(found, arguments, count, std::getenv("COMSPEC"));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The interpreter of a batch file is named by path, or found on PATH like any command.
    std::string file = argv[0];
    if (file.find('/') == std::string::npos) {
        std::string located;
        if (FindProgram(file, std::getenv("PATH"), located) != 0) return FileNotFound;
        file = located;
    }

    // The child tells a failed exec through a pipe that closes on a successful one.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return StartError(errno);
    if (hooks_.beforeChild) hooks_.beforeChild();
    pid_t child;
    {
        EndingSignalsHeld held;
        child = fork();
        if (child > 0) SetWaitedChild(child);
    }
    if (child < 0) {
        int forkError = errno;
        close(report[0]);
        close(report[1]);
        if (hooks_.afterChild) hooks_.afterChild();
        return StartError(forkError);
    }
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        close(report[0]);
        execve(file.c_str(), argv.data(), environ);
        int execError = errno;
        (void)!write(report[1], &execError, sizeof execError);
        _exit(127);
    }
    close(report[1]);
    int execError = 0;
    ssize_t got;
    while ((got = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(report[0]);

    // The child's end is seen without reaping it: until it is reaped its pid is nobody
    // else's, so a signal passed on meanwhile cannot reach another process.
    int options = WEXITED | WNOWAIT | (hooks_.continueStopped ? WSTOPPED : 0) | (hooks_.whileWaiting ? WNOHANG : 0);
    for (;;) {
        if (hooks_.whileWaiting) hooks_.whileWaiting();
        siginfo_t info{};
        int done = waitid(P_PID, static_cast<id_t>(child), &info, options);
        if (done == 0 && info.si_pid == child) {
            // A stop is reported once; a continued child is not stopped any more.
            if (info.si_code != CLD_STOPPED) break;
            ContinueChild(child);
            continue;
        }
        if (done < 0 && errno != EINTR) break;
        if (done == 0 && hooks_.whileWaiting) usleep(50000);  // the console's shift state is only seen by asking
    }
    // An ending signal now waits until the terminal has been put back.
    int status = 0;
    bool started = got != static_cast<ssize_t>(sizeof execError);
    int endingSignal = 0;
    {
        EndingSignalsHeld held;
        SetWaitedChild(0);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (hooks_.afterChild) hooks_.afterChild();
        if (started && hooks_.afterChildEnded) hooks_.afterChildEnded(EndsWithBat(found), WIFSIGNALED(status));
        endingSignal = EndingSignalCame();
        if (endingSignal && !hooks_.endBy) EndBy(endingSignal);
    }
    // The program's own way out runs unblocked: a second signal during it ends it at once.
    if (endingSignal) {
        hooks_.endBy(endingSignal);
        EndBy(endingSignal);
    }
    if (!started) return StartError(execError);
    if (WIFSIGNALED(status)) {
        exitCode = 128 + WTERMSIG(status);
        lastEndingSignal_ = WTERMSIG(status);
    } else if (WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    return 0;
}

}  // namespace platform::host
