#include "platform/host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/signals.h"

namespace platform::host::terminal {

namespace {

int fd = -1;
TerminalInfo info;
// Mouse reporting goes on when the program first looks for input (WantInput), not at the
// start: a batch call that shows its banner and ends never asks for it, so it writes neither
// the switch nor, at its exit, the wait for reports still on their way.
volatile sig_atomic_t mouse = 0;
struct termios original {};
struct termios raw {};
bool haveModes = false;
bool programMode = false;

// What the signal handlers need, laid out before any signal can come: the leave strings with
// mouse reporting switched off or not (it never went on), each without and with the switch
// back to the normal screen, and the switch to the alternate screen.
struct Bytes {
    char data[320];
    size_t length = 0;
    std::string_view View() const { return {data, length}; }
};
Bytes leaveStrings[2][2];  // [mouse][alternate]
Bytes enterAlternate;
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
// The program runs on the alternate screen (an interactive run, where the terminal has one).
volatile sig_atomic_t alternate = 0;
volatile sig_atomic_t restored = 0;
volatile sig_atomic_t handedOver = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t repaint = 0;
// Ctrl+C while the program has a handler for it: the signal only leaves the request and a
// byte in the wake pipe, so that a poll() about to sleep sees it too.
void (*interruptHandler)() = nullptr;
volatile sig_atomic_t interruptCaught = 0;
volatile sig_atomic_t interruptPending = 0;
int wakePipe[2] = {-1, -1};

void WriteRaw(const char* bytes, size_t length) {
    while (length > 0 && fd >= 0) {
        ssize_t done = write(fd, bytes, length);
        if (done < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += done;
        length -= static_cast<size_t>(done);
    }
}

// Two pieces in one write (writev), and what a short write leaves in further ones.
void WriteTwo(std::string_view first, std::string_view second) {
    struct iovec pieces[2] = {{const_cast<char*>(first.data()), first.size()},
                              {const_cast<char*>(second.data()), second.size()}};
    int at = 0;
    while (at < 2 && fd >= 0) {
        ssize_t done = writev(fd, pieces + at, 2 - at);
        if (done < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (; at < 2 && static_cast<size_t>(done) >= pieces[at].iov_len; ++at) done -= pieces[at].iov_len;
        if (at < 2) {
            pieces[at].iov_base = static_cast<char*>(pieces[at].iov_base) + done;
            pieces[at].iov_len -= static_cast<size_t>(done);
        }
    }
}

// normalScreen: back on the normal screen too (for the shell), not only for a child program,
// which runs on the program's screen under the viewer's header.
const Bytes& Leave(bool normalScreen = true) { return leaveStrings[mouse ? 1 : 0][normalScreen && alternate ? 1 : 0]; }

void WriteLeave(bool normalScreen = true) {
    const Bytes& leave = Leave(normalScreen);
    WriteRaw(leave.data, leave.length);
}

// Mouse reporting on again, and the alternate screen, which the child program or the shell
// may have left.
void WriteEnter() {
    if (alternate) WriteRaw(enterAlternate.data, enterAlternate.length);
    if (mouse) WriteRaw(kMouseOn, sizeof kMouseOn - 1);
}

void Append(Bytes& bytes, const std::string& text) {
    if (bytes.length + text.size() > sizeof bytes.data) return;
    std::memcpy(bytes.data + bytes.length, text.data(), text.size());
    bytes.length += text.size();
}

// Async-signal-safe: write, tcsetattr and tcflush only. leaveWritten: the caller has put the
// screen state back already.
void RestoreNow(bool leaveWritten = false) {
    if (restored || fd < 0 || !haveModes) return;
    restored = 1;
    if (!handedOver && !leaveWritten) WriteLeave();
    tcsetattr(fd, TCSADRAIN, &original);
    // Mouse reports and key sequences still on their way must not reach the shell.
    tcflush(fd, TCIFLUSH);
}

// The two keys that ask the program to end: Ctrl+C and Ctrl+\ alike.
bool IsInterruptKey(int sig) { return sig == SIGINT || sig == SIGQUIT; }

void OnFatalSignal(int sig) {
    // Ctrl+C typed into a child program is the child's business.
    if (IsInterruptKey(sig) && handedOver) return;
    int saved = errno;
    if (IsInterruptKey(sig) && interruptCaught) {
        interruptPending = 1;
        if (wakePipe[1] >= 0) (void)!write(wakePipe[1], "", 1);
        errno = saved;
        return;
    }
    // The child goes first; the program ends by the signal once it has ended.
    if (IsEndingSignal(sig) && PassOnToChild(sig)) {
        errno = saved;
        return;
    }
    RestoreNow();
    RaiseWithDefaultAction(sig);
    errno = saved;
}

void InstallHandler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // poll() wakes anyway; reads and waits carry on
    sigaction(sig, &action, nullptr);
}

void OnSuspend(int) {
    int saved = errno;
    bool mine = !handedOver && !restored;
    if (mine) {
        WriteLeave();
        tcsetattr(fd, TCSADRAIN, &original);
    }
    RaiseWithDefaultAction(SIGTSTP);  // stops here until SIGCONT
    InstallHandler(SIGTSTP, OnSuspend);
    if (mine) {
        tcsetattr(fd, TCSADRAIN, &raw);
        WriteEnter();
        repaint = 1;
    }
    errno = saved;
}

void OnContinue(int) {
    // Also after SIGSTOP, which no handler sees: the modes and the screen may be anyone's now.
    if (handedOver || restored) return;
    tcsetattr(fd, TCSADRAIN, &raw);
    repaint = 1;
}

void OnResize(int) { resized = 1; }

void RestoreAtExit() { Restore(); }

}  // namespace

bool Open() {
    if (fd >= 0) return true;
    fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    info = ReadTerminalInfo(fd);
    haveModes = tcgetattr(fd, &original) == 0;
    return true;
}

int Fd() { return fd; }
const TerminalInfo& Info() { return info; }
bool MouseReporting() { return mouse != 0; }

void EnterProgramMode() {
    if (fd < 0 || !haveModes || programMode) return;
    programMode = true;
    raw = original;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;  // reads never wait: the pump sleeps in poll()
    raw.c_cc[VTIME] = 0;

    for (int withMouse = 0; withMouse < 2; ++withMouse) {
        std::string leave = LeaveSequence(info, withMouse != 0);
        Append(leaveStrings[withMouse][0], leave);
        Append(leaveStrings[withMouse][1], leave + info.leaveAlternateScreen);
    }
    Append(enterAlternate, info.enterAlternateScreen);

    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    // Every signal that would end the program with the terminal left raw, mouse reporting on
    // and the cursor hidden.
    for (int sig : {SIGINT, SIGQUIT}) InstallHandler(sig, OnFatalSignal);
    ForEachEndingSignal([](int sig) { InstallHandler(sig, OnFatalSignal); });
    for (int sig : kFaultSignals) InstallHandler(sig, OnFatalSignal);
    InstallHandler(SIGTSTP, OnSuspend);
    InstallHandler(SIGCONT, OnContinue);
    InstallHandler(SIGWINCH, OnResize);
    atexit(RestoreAtExit);

    tcsetattr(fd, TCSADRAIN, &raw);
}

void WantInput() {
    if (!programMode || mouse || !info.mouse || restored || handedOver) return;
    // On before it is written: a signal in between then switches it off again.
    mouse = 1;
    WriteRaw(kMouseOn, sizeof kMouseOn - 1);
}

bool EnterAlternateScreen() {
    if (!programMode || alternate || restored || handedOver) return alternate != 0;
    // Both or neither: a screen the program could not leave would keep the shell's from it.
    if (info.enterAlternateScreen.empty() || info.leaveAlternateScreen.empty() || enterAlternate.length == 0 ||
        leaveStrings[0][1].length == 0 || leaveStrings[1][1].length == 0)
        return false;
    alternate = 1;  // on before it is written, as the mouse
    WriteRaw(enterAlternate.data, enterAlternate.length);
    return true;
}

void HandOver() {
    if (!programMode || restored || handedOver) return;
    WriteLeave(false);
    tcsetattr(fd, TCSADRAIN, &original);
    handedOver = 1;
}

void TakeBack() {
    if (!programMode || restored || !handedOver) return;
    // Whatever the child left unread (or typed ahead of its end) is not ours to decode.
    tcsetattr(fd, TCSAFLUSH, &raw);
    WriteEnter();
    handedOver = 0;
    repaint = 1;
}

// The terminal answers in order: once it has answered a status request sent after the mouse
// switch-off, every answer before it has come and the input can be thrown away. A terminal
// that does not answer is given kAnswerBoundMs. Safe in a signal handler.
static void DrainAnswers() {
    constexpr char kStatusRequest[] = "\x1b[5n";  // answered with ESC [ 0 n (or 3 n)
    constexpr long kAnswerBoundMs = 50;
    WriteRaw(kStatusRequest, sizeof kStatusRequest - 1);
    tcdrain(fd);
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    int matched = 0;  // bytes of ESC [ digit n seen so far
    for (;;) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long left = kAnswerBoundMs - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
        struct pollfd wait {
            fd, POLLIN, 0
        };
        if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) return;
        char scratch[256];
        ssize_t got = read(fd, scratch, sizeof scratch);
        if (got <= 0) return;
        for (ssize_t i = 0; i < got; ++i) {
            char c = scratch[i];
            if (matched == 3 && c == 'n') return;
            if (c == '\x1b')
                matched = 1;
            else if (matched == 1 && c == '[')
                matched = 2;
            else if (matched == 2 && (c == '0' || c == '3'))
                matched = 3;
            else
                matched = 0;
        }
    }
}

void Restore(std::string_view lastFrame) {
    if (!programMode || restored || handedOver) Write(lastFrame);
    if (!programMode || restored) return;
    bool leaveWritten = !handedOver;
    if (leaveWritten) {
        // One write for both: every write to a terminal is a round through its line
        // discipline and a wake-up of its reader.
        WriteTwo(lastFrame, Leave().View());
        // Without mouse reporting no report can be on its way; keys typed ahead are thrown
        // away all the same.
        if (mouse) DrainAnswers();
    }
    handedOver = 0;
    RestoreNow(leaveWritten);
}

void EndOnHangUp() {
    // As the kernel's SIGHUP would: whatever of the restore still reaches the terminal, then
    // the default action. Nothing here may wait on a terminal that is gone.
    RestoreNow();
    RaiseWithDefaultAction(SIGHUP);
    _exit(128 + SIGHUP);
}

void EndBy(int sig) {
    interruptPending = 0;
    if (void (*handler)() = interruptHandler) handler();
    Restore();
    RaiseWithDefaultAction(sig);
    _exit(128 + sig);
}

void SetInterruptHandler(void (*handler)()) {
    interruptHandler = handler;
    interruptCaught = handler != nullptr;
}

int WakeFd() { return wakePipe[0]; }

void DeliverInterruptRequest() {
    if (wakePipe[0] >= 0) {
        char scratch[16];
        while (read(wakePipe[0], scratch, sizeof scratch) > 0) {
        }
    }
    if (!interruptPending || handedOver) return;
    interruptPending = 0;
    // A request during the handler's own run (a notice it shows) reaches it again: the
    // handler is the one that knows what a second Ctrl+C means.
    if (void (*handler)() = interruptHandler) handler();
}

bool TakeResized() {
    bool was = resized;
    resized = 0;
    return was;
}

bool TakeRepaint() {
    bool was = repaint;
    repaint = 0;
    return was;
}

void Size(int& rows, int& columns) {
    struct winsize size {};
    if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
        return;
    }
    rows = 25;
    columns = 80;
}

void Write(std::string_view bytes) { WriteRaw(bytes.data(), bytes.size()); }

std::string LeaveSequence(const TerminalInfo& info, bool mouse) {
    std::string leave = mouse ? "\x1b[?1006l\x1b[?1000l" : "";
    leave += info.lineDrawingOff;
    leave += "\x1b[0m";
    if (info.cursorShapes) leave += info.cursorShapeReset;
    leave += info.showCursor;
    return leave;
}

std::string NormalScreenInPlace(const TerminalInfo& info) {
    // ?1049 is ?1047 with the cursor saved and put back; ?47 the oldest form, kept as it is.
    struct Switch {
        const char* inRmcup;
        const char* alone;
    };
    constexpr Switch kSwitches[] = {
        {"\x1b[?1049l", "\x1b[?1047l"}, {"\x1b[?1047l", "\x1b[?1047l"}, {"\x1b[?47l", "\x1b[?47l"}};
    for (const Switch& mode : kSwitches)
        if (info.leaveAlternateScreen.find(mode.inRmcup) != std::string::npos) return mode.alone;
    return {};
}

}  // namespace platform::host::terminal
