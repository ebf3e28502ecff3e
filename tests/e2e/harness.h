#pragma once
// Runs a real program on a pseudo-terminal with libvterm as the terminal, for end-to-end
// tests: keys and mouse reports go in as xterm sends them, the screen comes back as text
// and colours. Rows and columns are 1-based, as on the program's own screen.
//
// A reader thread pumps the program's output into the terminal all the time, so a program
// never blocks on a full pty while the test looks elsewhere. Every wait has a time-out; a
// wait that times out writes the whole screen to stderr, so a failing test shows what the
// user would have seen. The destructor kills whatever is still running.
#include <sys/types.h>
#include <termios.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

// The build's bin folder (KEL_BIN_DIR) joined with a program name: BinPath("kel_main").
std::string BinPath(std::string_view program);
// The same for a test that sets the date (KEL_FAKED_DATE_BIN_DIR): a folder holding the test
// build of the main program, which takes its date from KEL_TEST_TODAY, beside copies of the
// launcher and README.DOC. Start runs this kel_main instead of the bin folder's whenever it
// sets the date.
std::string FakedDateBinPath(std::string_view program);
// True when the program has been built (tests of a program not yet in the tree skip).
bool ProgramBuilt(std::string_view program);
// The source tree (KEL_SOURCE_DIR) joined with a relative path: SourcePath("tools").
std::string SourcePath(std::string_view relative);

// A fresh folder under /tmp, removed with everything in it at the end of its scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
    std::string Read(std::string_view name) const;  // empty when missing
    void Write(std::string_view name, std::string_view content) const;
    // Sets the file's time of last write to a local time "YYYY-MM-DD HH:MM:SS", with utime:
    // the programs under a faked date read the real file times.
    bool SetTime(std::string_view name, const char* localTime) const;

private:
    std::string path_;
};

struct LaunchOptions {
    std::string program;            // a path, or a name looked up on PATH
    std::vector<std::string> args;  // without argument zero (that is `program`)
    std::string argv0;              // argument zero when not `program`
    std::string workingDirectory;   // empty: the test's own
    // Added to or overriding the test's environment.
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unsetEnv;
    int rows = 25, cols = 80;
    // "1993-03-15 10:00:00": the test build of the main program (FakedDateBinPath) takes
    // that day as today, in every call of a login; the time of day is not read. Nothing
    // else is faked: file times and the clock of every other program stay real. Empty: the
    // real date.
    std::string fakeTime;
    std::string term = "xterm-256color";
    // Set (by a test running as root): the program runs as this user and group, with the
    // supplementary groups listed (none by default).
    int uid = -1, gid = -1;
    std::vector<int> groups;
};

// Named keys, sent as xterm sends them (cursor keys follow the program's cursor-key mode).
enum class Key {
    Enter,
    Esc,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// Modifier bits for SendKey, as xterm encodes them in CSI 1;<1+mods> sequences.
enum Mod : int { NoMod = 0, Shift = 1, Alt = 2, Ctrl = 4 };

// How the programs paint PC colour pc (0-15, blue 1, red 4, brown 6):
// its VGA colour as 0xRRGGBB, the direct colour of a terminal whose COLORTERM says truecolor;
uint32_t VgaRgb(int pc);
// the 256-colour palette's entry nearest to it, on a terminal of 256 colours (xterm-256color,
// the tests' default terminal);
int CubeIndex(int pc);
// the terminal's own colour of that number (red and blue change places), where it has 16.
constexpr int AnsiIndex(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8); }

struct CellColours {
    int fgIndex = -1;  // palette index 0..255; -1 when the colour is RGB or default
    int bgIndex = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    uint32_t fgRgb = 0, bgRgb = 0;  // 0xRRGGBB as libvterm's palette shows the colour
    bool fgDefault = true, bgDefault = true;
};

class PtySession {
public:
    using CellColours = e2e::CellColours;
    PtySession();
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Starts the program; false (with LastError()) when it could not be started. A session
    // runs one program once.
    bool Start(const LaunchOptions& options);
    const std::string& LastError() const { return lastError_; }

    // Input, as the terminal would send it.
    void SendBytes(std::string_view bytes);
    void SendText(std::string_view utf8);
    void SendKey(Key key, int mods = NoMod);
    // What SendKey would send now, in the terminal's present cursor-key and keypad modes.
    std::string KeyBytes(Key key, int mods = NoMod);
    void SendCtrl(char letter);  // Ctrl+A is 01h
    void SendAlt(char c);        // Esc prefix, as xterm's metaSendsEscape
    // SGR 1006 mouse reports (CSI < b;col;row M / m). Sent whatever mode the program set;
    // they only mean something once it turned reporting on (see MouseReportingOn).
    void MousePress(int row1, int col1, int button = 0);
    void MouseRelease(int row1, int col1, int button = 0);
    void Click(int row1, int col1, int button = 0);
    // Wheel steps, one report each (button 64 up, 65 down): negative up, positive down.
    void Wheel(int row1, int col1, int steps);
    bool MouseReportingOn();  // the program asked for mouse reports (any mode)
    int MouseMode();          // libvterm's VTERM_PROP_MOUSE value (0 off)
    bool SgrMouseOn();        // the program's last word on DECSET 1006 was "set"

    // Waits; each returns false on time-out (and prints the screen to stderr).
    bool WaitForText(std::string_view text, int timeoutMs = 5000);
    bool WaitForRowText(int row1, std::string_view text, int timeoutMs = 5000);
    bool WaitForNoText(std::string_view text, int timeoutMs = 5000);
    bool WaitForCursor(int row1, int col1, int timeoutMs = 5000);
    // Until no output has come for quietMs (the program has finished drawing).
    bool WaitForQuiet(int quietMs = 200, int timeoutMs = 5000);
    // Until the predicate holds; it may call any reading function of this session.
    bool WaitUntil(const std::function<bool()>& predicate, int timeoutMs, std::string_view what);
    // Presses the key again every quarter of a second until the text has gone: for a
    // prompt of a program that throws away keys typed before it was ready for them.
    bool PressUntilGone(Key key, std::string_view text, int timeoutMs = 5000);
    // The program ended (and its output has been read): exit code, or the signal (0 if none).
    bool WaitForExit(int timeoutMs, int& exitCode, int& signal);

    // The screen.
    std::string RowText(int row1);         // UTF-8, every column (blank cells are spaces)
    std::string RowTextTrimmed(int row1);  // without the trailing blanks
    bool ScreenContains(std::string_view text);
    uint32_t CellChar(int row1, int col1);  // Unicode; a blank cell is U+0020
    CellColours Colours(int row1, int col1);
    int CursorRow();
    int CursorCol();
    bool CursorVisible();
    int CursorShape();  // VTERM_PROP_CURSORSHAPE: 1 block, 2 underline, 3 bar
    bool AltScreen();   // the program switched to the alternate screen
    int Rows();
    int Cols();
    int BellCount();
    // Every row, numbered and framed, for failure messages.
    std::string Screen();
    // Lines that scrolled off the top, oldest first (what the batch banner pushed up).
    std::vector<std::string> Scrollback();
    // Every byte the program wrote, as received.
    std::string Output();

    // The terminal.
    void Resize(int rows, int cols);  // the terminal's new size, then SIGWINCH
    struct termios SlaveModes();      // tcgetattr on the master: the slave's modes
    struct termios InitialModes() const {
        return initialModes_;
    }

    pid_t Pid() const { return pid_; }
    bool Running();
    // User and system CPU time the program has used so far, in seconds (from /proc).
    double CpuSeconds();
    void Signal(int sig);       // to the program itself
    void SignalGroup(int sig);  // to its process group (children it started too)
    void Kill();                // SIGKILL to the process group and reap
    // Closes the terminal, as when the user closes the window: the kernel sends SIGHUP.
    // The screen keeps what it showed last; no more input can be sent.
    void HangUp();

    struct Terminal;  // libvterm behind the lock (harness.cpp)

private:
    void ReaderLoop();
    void Reap(bool block);
    bool Wait(const std::function<bool()>& predicate, int timeoutMs, std::string_view what, bool reportTimeout = true);
    void ReportTimeout(std::string_view what, int timeoutMs);
    std::string RowTextLocked(int row1);
    std::string ScreenLocked();
    // Writes to the terminal's input side outside the lock: a program that is busy writing
    // must never stall the reader thread while a key waits to go in.
    void WriteToProgram(std::string_view bytes);
    void FlushAnswers();
    void StopReader();

    std::mutex writeMutex_;  // one writer at a time, so sequences never interleave
    std::mutex mutex_;       // guards the terminal and everything below it
    std::condition_variable changed_;
    std::unique_ptr<Terminal> term_;
    uint64_t generation_ = 0;  // bumped on every chunk of output
    int64_t lastOutputMs_ = 0;
    bool eof_ = false;
    std::string output_;

    int master_ = -1;
    int wakePipe_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool reaped_ = false;
    int exitCode_ = -1, exitSignal_ = 0;
    struct termios initialModes_ {};
    std::thread reader_;
    std::string lastError_;
};

}  // namespace e2e
