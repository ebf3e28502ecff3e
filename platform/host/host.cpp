#include "platform/host/host.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "platform/host/console_shift.h"
#include "platform/host/display.h"
#include "platform/host/files.h"
#include "platform/host/input.h"
#include "platform/host/locale.h"
#include "platform/host/programs.h"
#include "platform/host/signals.h"
#include "platform/host/system.h"
#include "platform/host/terminal.h"
#include "platform/platform.h"
#include "platform/text_output.h"

namespace platform::host {

namespace {

// The services live for the whole process (signal handlers and atexit reach them), so they
// are made once and never destroyed.
struct HostMachine {
    explicit HostMachine(std::string programPath, TakenLocale locale, bool mouse, void (*restore)(),
                         void (*abortProgram)(), HostPrograms::Hooks hooks)
        : text(screen),
          mouseDriver(mouse),
          calendar(locale),
          critical(abortProgram),
          files(critical),
          search(critical),
          drives(critical),
          programs(hooks),
          environment(std::move(programPath), restore) {}
    HostScreen screen;
    TextOutput text;
    HostKeyboard keyboard;
    HostMouse mouseDriver;
    HostCalendar calendar;
    HostCriticalErrors critical;
    HostFiles files;
    HostDirectorySearch search;
    HostDrives drives;
    HostMemory memory;
    HostPrograms programs;
    HostEnvironment environment;
};

// The main program's whole user interface is the terminal: without one nobody could ever
// answer it, and its waits would have nothing to wait on.
constexpr const char* kNeedsTerminal = ": needs a terminal\n";
constexpr int kExitNoTerminal = 1;

HostMachine* machine = nullptr;
RenderStyle* style = nullptr;
Display* display = nullptr;
InputPump* pump = nullptr;
HostClock* clock = nullptr;
ConsoleShiftKeyboard* consoleShift = nullptr;

// Set to 16, the screen is painted in the terminal's own 16 colours, as its theme makes them.
constexpr const char* kPaletteVariable = "KELVARIN_COLORS";

std::string_view EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ToLocale(char32_t code) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(code), &state);
    if (length == static_cast<size_t>(-1)) return {};
    return std::string(bytes, length);
}

void ShowScreen() {
    if (display) display->Flush();
}

void FlushAndRestore() { terminal::Restore(display ? display->Output() : std::string_view()); }

[[noreturn]] void AbortProgram() {
    FlushAndRestore();
    std::exit(kExitAborted);
}

void BeforeChild() {
    ShowScreen();
    terminal::HandOver();
}

void AfterChild() { terminal::TakeBack(); }

void PollConsoleShift() {
    if (consoleShift) consoleShift->Poll();
}

// The login terminal as the launcher found it. A batch file can leave it in raw mode, on the
// alternate screen, with mouse reporting on, the cursor hidden or the keypad in its
// application mode, and a main program killed outright (SIGKILL, or a crash its handlers could
// not reach) leaves its own modes behind: either way the next program, and in the end the
// login shell, gets it back as it was. A main program that ended normally put the terminal
// back itself, and its screen stays. The cursor stays where the batch file's output left it:
// what comes next (the shell's prompt, a start error) goes below that output.
struct LoginTerminal {
    int fd = -1;
    struct termios modes {};
    // The normal screen, mouse reporting off, plain colours, the cursor shown, the keypad's
    // normal mode.
    std::string leave;
};
LoginTerminal* login = nullptr;

void RestoreLoginTerminal(bool batchFile, bool signalled) {
    if (!login || !(batchFile || signalled)) return;
    (void)!write(login->fd, login->leave.data(), login->leave.size());
    tcsetattr(login->fd, TCSADRAIN, &login->modes);
    // What the terminal still sends for the dead program (mouse reports) is nobody's input.
    if (signalled) tcflush(login->fd, TCIFLUSH);
}

// Ctrl+C and Ctrl+\ alike: the key that stops the sequence.
void OnLauncherInterrupt(int) {
    if (!machine) return;
    // The hook only sets a flag, as it would in a keyboard interrupt.
    if (KeyboardHook hook = machine->keyboard.Hook()) hook(machine->keyboard.ShiftFlags(), true);
}

// The launcher ends by the signal, never before its child: a batch file must not go on
// without it. The terminal's foreground goes back to the login shell first.
void OnLauncherEndingSignal(int sig) {
    if (IsEndingSignal(sig) && PassOnToChild(sig)) return;
    GiveBackForeground();
    RaiseWithDefaultAction(sig);
}

[[noreturn]] void LauncherEndBy(int sig) {
    GiveBackForeground();
    RaiseWithDefaultAction(sig);
    _exit(128 + sig);
}

// Ctrl+Z in the launcher's own group: nothing would ever continue a login's sequence, so the
// launcher does not stop, and continues a child that did (HostPrograms::Hooks).
void OnLauncherSuspend(int) {}

void InstallLauncherHandler(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = EndingSignals();
    action.sa_flags = flags;
    sigaction(sig, &action, nullptr);
}

void Install(Keyboard& keyboard, Clock& clock) {
    Services services;
    services.video = &machine->screen;
    services.text = &machine->text;
    services.keyboard = &keyboard;
    services.mouse = &machine->mouseDriver;
    services.clock = &clock;
    services.calendar = &machine->calendar;
    services.files = &machine->files;
    services.search = &machine->search;
    services.drives = &machine->drives;
    services.memory = &machine->memory;
    services.programs = &machine->programs;
    services.criticalErrors = &machine->critical;
    services.environment = &machine->environment;
    platform::Install(services);
}

// On the Linux console the shift state can be read; elsewhere the keyboard is used as it is.
Keyboard& WithConsoleShift(int fd) {
    if (fd >= 0 && ConsoleShiftKeyboard::Available(fd)) {
        consoleShift = new ConsoleShiftKeyboard(machine->keyboard, fd);
        return *consoleShift;
    }
    return machine->keyboard;
}

}  // namespace

namespace {
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
}  // namespace

void ExitWithText(std::string_view out, std::string_view err, int code) {
    // A reader that went away (`kelvarin --help | head -1`) is an ordinary end, not a signal.
    signal(SIGPIPE, SIG_IGN);
    bool written = WriteAll(STDOUT_FILENO, out);
    written = WriteAll(STDERR_FILENO, err) && written;
    _exit(written ? code : 1);
}

void StartMainProgram(int argc, char** argv) {
    TakenLocale locale = TakeLocale();
    bool utf8 = locale.utf8;
    std::string programPath = ResolveProgramPath(argc > 0 ? argv[0] : nullptr);
    bool tty = terminal::Open();
    if (!tty) {
        const char* name = argc > 0 && argv[0] ? argv[0] : "kel_main";
        if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
        std::string line = std::string(name) + kNeedsTerminal;
        (void)!write(2, line.data(), line.size());
        std::exit(kExitNoTerminal);
    }
    const TerminalInfo& info = terminal::Info();

    style = new RenderStyle;
    style->colours = info.colours;
    style->palette = ChoosePalette(EnvironmentText("COLORTERM"), info.colours, EnvironmentText(kPaletteVariable));
    style->linuxConsole = info.name.compare(0, 5, "linux") == 0;
    style->cursorShapes = info.cursorShapes;
    style->hideCursor = info.hideCursor;
    style->showCursor = info.showCursor;
    style->enableLineDrawing = info.enableLineDrawing;
    if (utf8) {
        SetUnicodeGlyphs(*style);
    } else {
        style->lineDrawingOn = info.lineDrawingOn;
        style->lineDrawingOff = info.lineDrawingOff;
        SetNarrowGlyphs(*style, info.acsc, ToLocale);
    }

    terminal::EnterProgramMode();
    machine = new HostMachine(programPath, locale, tty && info.mouse, FlushAndRestore, AbortProgram,
                              HostPrograms::Hooks{BeforeChild, AfterChild, nullptr, nullptr, terminal::EndBy});
    // Runs before the terminal's own restore (atexit runs last-registered first): the final
    // screen is shown, with the cursor where the program left it.
    std::atexit(FlushAndRestore);
    display = new Display(machine->screen, *style);
    pump = new InputPump(machine->keyboard, machine->mouseDriver, tty ? display : nullptr, utf8);
    machine->keyboard.Attach(pump);
    clock = new HostClock(pump);
    Install(WithConsoleShift(terminal::Fd()), *clock);
}

void StartLauncher(int argc, char** argv) {
    TakenLocale locale = TakeLocale();
    std::string programPath = ResolveProgramPath(argc > 0 ? argv[0] : nullptr);
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    bool console = fd >= 0 && ConsoleShiftKeyboard::Available(fd);
    if (fd >= 0) {
        login = new LoginTerminal;
        login->fd = fd;
        if (tcgetattr(fd, &login->modes) == 0) {
            TerminalInfo info = ReadTerminalInfo(fd);
            login->leave =
                terminal::NormalScreenInPlace(info) + terminal::LeaveSequence(info, info.mouse) + info.keypadOff;
        } else {
            delete login;
            login = nullptr;
        }
    }
    if (fd >= 0 && !login && !console) {
        close(fd);
        fd = -1;
    }
    // Started from ~/.profile the launcher shares the login shell's process group: a group of
    // its own, in the foreground, is what lets a signal reach everything a batch file started
    // (and Ctrl+C reach the batch file and the launcher, not the shell).
    bool ownGroup = login && TakeForeground(fd);
    if (ownGroup) std::atexit(GiveBackForeground);
    machine = new HostMachine(
        programPath, locale, false, nullptr, [] { std::exit(kExitAborted); },
        HostPrograms::Hooks{nullptr, nullptr, console ? PollConsoleShift : nullptr, RestoreLoginTerminal, LauncherEndBy,
                            true});
    clock = new HostClock(nullptr);
    Install(WithConsoleShift(console ? fd : -1), *clock);

    // Ctrl+C and Ctrl+\ reach the whole foreground group: the child takes its own action, the
    // launcher tells its hook. No SA_RESTART, so a wait wakes up for it.
    for (int sig : {SIGINT, SIGQUIT}) InstallLauncherHandler(sig, OnLauncherInterrupt, 0);
    // Every other signal that would end the launcher: passed on to the child, waited for (the
    // wait carries on), then the launcher ends by it, the foreground given back.
    ForEachEndingSignal([](int sig) { InstallLauncherHandler(sig, OnLauncherEndingSignal, SA_RESTART); });
    for (int sig : kFaultSignals) InstallLauncherHandler(sig, OnLauncherEndingSignal, SA_RESETHAND);
    if (ownGroup) InstallLauncherHandler(SIGTSTP, OnLauncherSuspend, SA_RESTART);
}

}  // namespace platform::host
