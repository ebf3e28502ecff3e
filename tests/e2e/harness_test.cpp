// The harness itself, on small shell programs: what a program writes must come back as
// the screen a user would see, and what the test sends must arrive as a terminal sends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::LaunchOptions;
using e2e::PtySession;
using e2e::TempDir;

// The script reaches sh as one argument after -c, so the test needs no quoting of its own. Size
// and environment keep the defaults of LaunchOptions unless a test sets them before Start; the
// first test pins the default size at 25 rows by 80 columns.
LaunchOptions Shell(const std::string& script) {
    LaunchOptions options;
    options.program = "/bin/sh";
    options.args = {"-c", script};
    return options;
}

// A script that does `first`, waits for a line of input (without echo) and does `then`,
// so a test sees each step on its own, however slow the machine.
std::string NextStep(const std::string& first, const std::string& then) {
    // Echo goes off before the first step shows, so a test that waits for that step can send "\r"
    // without the terminal echoing it and moving the cursor. The terminal still maps the carriage
    // return to the newline that ends read. The closing sleep keeps the program alive while the
    // test looks at the second step.
    return "stty -echo; " + first + "; read x; " + then + "; sleep 5";
}

std::string Hex(std::string_view bytes) {
    std::string out;
    // The unsigned type keeps a byte such as 0xE2 from being sign-extended to ffffffe2. Two
    // digits, a space and the terminating zero fill the four bytes of buf, so "\x1b[" becomes "1b
    // 5b ".
    for (unsigned char c : bytes) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02x ", c);
        out += buf;
    }
    return out;
}

TEST(Harness, RowsComeBackAsUtf8TextWithEveryColumn) {
    // The octal bytes 342 224 200 are E2 94 80, which is U+2500, and 342 230 272 are E2 98 BA,
    // which is U+263A. The doubled backslashes leave the escapes for the shell's printf to expand.
    PtySession s;
    // Box-drawing and a code page 437 face as a UTF-8 program writes them.
    ASSERT_TRUE(s.Start(Shell("printf 'hello\\r\\n  world \\342\\224\\200\\342\\230\\272'; sleep 5"))) << s.LastError();
    ASSERT_TRUE(s.WaitForText("world"));
    // Output may arrive in pieces, so seeing "world" does not yet prove that the two glyphs after
    // it were drawn.
    ASSERT_TRUE(s.WaitForRowText(2, "\u2500\u263A"));
    EXPECT_EQ(s.RowText(1), "hello" + std::string(75, ' '));
    EXPECT_EQ(s.RowTextTrimmed(2), "  world \u2500\u263A");
    // Two spaces, "world" and one more space fill columns 1 to 8, so the glyphs stand in columns 9
    // and 10, one cell each although each took three bytes.
    EXPECT_EQ(s.CellChar(2, 9), 0x2500u);
    EXPECT_EQ(s.CellChar(2, 10), 0x263Au);
    EXPECT_EQ(s.CellChar(3, 1), 0x20u);  // never written
    EXPECT_EQ(s.Rows(), 25);
    EXPECT_EQ(s.Cols(), 80);
    std::string screen = s.Screen();
    EXPECT_NE(screen.find("  1 |hello"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" 25 |"), std::string::npos) << screen;
}

TEST(Harness, ColoursAndAttributesOfCells) {
    struct Case {
        const char* sgr;
        // An index of -1 stands for no palette colour; fgDefault and bgDefault then tell whether
        // the cell has the terminal's default.
        int fgIndex, bgIndex;
        bool bold, blink, reverse, fgDefault, bgDefault;
    };
    // Codes 30-37 and 40-47 give indexes 0-7, and 90-97 and 100-107 give 8-15, so 91 is 9 and 104
    // is 12. Bold is reported apart from the colour: "33;1;40" stays at index 3 and does not
    // become 11.
    const Case cases[] = {
        {"0", -1, -1, false, false, false, true, true},
        {"31", 1, -1, false, false, false, false, true},
        {"91", 9, -1, false, false, false, false, true},
        {"44", -1, 4, false, false, false, true, false},
        {"104", -1, 12, false, false, false, true, false},
        {"1;5;7", -1, -1, true, true, true, true, true},
        {"38;5;200;48;5;17", 200, 17, false, false, false, false, false},
        {"33;1;40", 3, 0, true, false, false, false, false},
    };
    std::string script = "printf '";
    int row = 1;
    for (const Case& c : cases) {
        // Each case gets its own row, and the leading 0 clears what the case before it set. The
        // third one becomes "\033[3;1H\033[0;91mX".
        script += "\\033[" + std::to_string(row++) + ";1H\\033[0;" + std::string(c.sgr) + "mX";
    }
    script += "\\033[0m'; sleep 5";
    PtySession s;
    ASSERT_TRUE(s.Start(Shell(script))) << s.LastError();
    // The terminal handles output in order, so an X on the last case's row means that the rows
    // above are drawn too.
    ASSERT_TRUE(s.WaitForRowText(int(std::size(cases)), "X"));
    row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sgr);
        e2e::CellColours got = s.Colours(row++, 1);
        EXPECT_EQ(got.fgIndex, c.fgIndex);
        EXPECT_EQ(got.bgIndex, c.bgIndex);
        EXPECT_EQ(got.bold, c.bold);
        EXPECT_EQ(got.blink, c.blink);
        EXPECT_EQ(got.reverse, c.reverse);
        EXPECT_EQ(got.fgDefault, c.fgDefault);
        EXPECT_EQ(got.bgDefault, c.bgDefault);
    }
}

TEST(Harness, TrueColourCellsReportTheirRgb) {
    PtySession s;
    ASSERT_TRUE(s.Start(Shell("printf '\\033[38;2;1;2;3;48;2;250;128;0mX\\033[0m'; sleep 5")));
    ASSERT_TRUE(s.WaitForText("X"));
    e2e::CellColours got = s.Colours(1, 1);
    // A direct colour has no palette index, so it reads -1 just like a default colour; fgDefault
    // being false is what tells the two apart.
    EXPECT_EQ(got.fgIndex, -1);
    // Red is in the highest byte: 1, 2, 3 pack to 0x010203, and 250, 128, 0 to 0xFA8000.
    EXPECT_EQ(got.fgRgb, 0x010203u);
    EXPECT_EQ(got.bgRgb, 0xFA8000u);
    EXPECT_FALSE(got.fgDefault);
}

TEST(Harness, CursorPositionAndVisibility) {
    PtySession s;
    // The second step hides the cursor before moving it, so once the cursor is seen at 13,1 the
    // hiding has been handled as well.
    ASSERT_TRUE(s.Start(Shell(NextStep("printf '\\033[5;10H'", "printf '\\033[?25l\\033[13;1H'"))));
    ASSERT_TRUE(s.WaitForCursor(5, 10));
    EXPECT_TRUE(s.CursorVisible());
    s.SendText("\r");
    ASSERT_TRUE(s.WaitForCursor(13, 1));
    EXPECT_FALSE(s.CursorVisible());
}

TEST(Harness, ExitCodesAndSignals) {
    struct Case {
        const char* script;
        int code, signal;
    };
    // The shell expands $$ to its own process id, so the signal ends the very program the session
    // started. A death by signal reports code -1, and a normal exit reports signal 0.
    const Case cases[] = {
        {"exit 0", 0, 0},
        {"exit 3", 3, 0},
        {"kill -TERM $$", -1, SIGTERM},
        {"kill -SEGV $$", -1, SIGSEGV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        PtySession s;
        ASSERT_TRUE(s.Start(Shell(c.script))) << s.LastError();
        // No case expects 99, so a value that WaitForExit failed to fill in would show up as a
        // mismatch.
        int code = 99, sig = 99;
        ASSERT_TRUE(s.WaitForExit(5000, code, sig));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(sig, c.signal);
        EXPECT_FALSE(s.Running());
    }
}

TEST(Harness, OutputWrittenJustBeforeExitIsOnTheScreen) {
    PtySession s;
    ASSERT_TRUE(s.Start(Shell("i=0; while [ $i -lt 200 ]; do echo line $i; i=$((i+1)); done; printf last")));
    int code = 0, sig = 0;
    ASSERT_TRUE(s.WaitForExit(5000, code, sig));
    EXPECT_TRUE(s.ScreenContains("line 199"));
    EXPECT_EQ(s.RowTextTrimmed(25), "last");
    // What scrolled off the top is kept in order.
    std::vector<std::string> gone = s.Scrollback();
    ASSERT_GE(gone.size(), 2u);
    EXPECT_EQ(gone[0], "line 0");
    EXPECT_EQ(gone[1], "line 1");
}

TEST(Harness, ResizeChangesTheTerminalAndSignalsTheProgram) {
    // The trap is set before the first size is printed, so seeing "30 100" proves that it is ready
    // for the resize. The shell runs a trap between commands, and the short sleeps keep that delay
    // small.
    LaunchOptions options = Shell("trap 'stty size' WINCH; stty size; while :; do sleep 0.05; done");
    options.rows = 30;
    options.cols = 100;
    PtySession s;
    ASSERT_TRUE(s.Start(options)) << s.LastError();
    ASSERT_TRUE(s.WaitForRowText(1, "30 100"));
    s.Resize(40, 120);
    ASSERT_TRUE(s.WaitForText("40 120"));
    EXPECT_EQ(s.Rows(), 40);
    EXPECT_EQ(s.Cols(), 120);
}

TEST(Harness, EnvironmentWorkingDirectoryAndTerm) {
    TempDir dir;
    // The form ${HOME-unset} gives its word when the variable does not exist, while an empty value
    // would print as nothing; the test therefore tells a removed HOME from an emptied one.
    LaunchOptions options = Shell("echo \"$TERM|$KEL_X|${HOME-unset}|${LINES-none}|$(pwd)\"; sleep 5");
    options.env = {{"KEL_X", "set"}, {"LINES", "99"}};
    options.unsetEnv = {"HOME"};
    options.workingDirectory = dir.Path();
    PtySession s;
    ASSERT_TRUE(s.Start(options)) << s.LastError();
    // The path is made canonical because pwd may print the directory with symbolic links resolved.
    std::string want = "xterm-256color|set|unset|99|" + fs::canonical(dir.Path()).string();
    EXPECT_TRUE(s.WaitForRowText(1, want));
}

TEST(Harness, StartFailsClearlyForAMissingProgram) {
    PtySession s;
    LaunchOptions options;
    options.program = "/nonexistent/kel-nothing";
    // A program that cannot be executed must fail in Start itself, with the system's error text,
    // and not appear later as an odd exit code.
    EXPECT_FALSE(s.Start(options));
    EXPECT_NE(s.LastError().find("No such file"), std::string::npos) << s.LastError();
}

// The bytes each key sends, as xterm sends them, in both cursor-key modes.
TEST(Harness, KeysAndMouseArriveAsXtermSendsThem) {
    struct Case {
        Key key;
        int mods;
        const char* normal;
        const char* application;
    };
    // Application mode changes the plain arrows, Home and End from ESC [ to ESC O; the other keys
    // here send the same in both modes. A modifier brings back the ESC [ form with a parameter of
    // 1 plus the modifier bits, so Ctrl, bit 4, gives 5.
    const Case cases[] = {
        {Key::Enter, 0, "\r", "\r"},
        {Key::Esc, 0, "\x1b", "\x1b"},
        {Key::Tab, 0, "\t", "\t"},
        {Key::Tab, e2e::Shift, "\x1b[Z", "\x1b[Z"},
        {Key::Backspace, 0, "\x7f", "\x7f"},
        {Key::Up, 0, "\x1b[A", "\x1bOA"},
        {Key::Down, 0, "\x1b[B", "\x1bOB"},
        {Key::Right, 0, "\x1b[C", "\x1bOC"},
        {Key::Left, 0, "\x1b[D", "\x1bOD"},
        {Key::Home, 0, "\x1b[H", "\x1bOH"},
        {Key::End, 0, "\x1b[F", "\x1bOF"},
        {Key::PgUp, 0, "\x1b[5~", "\x1b[5~"},
        {Key::PgDn, 0, "\x1b[6~", "\x1b[6~"},
        {Key::Ins, 0, "\x1b[2~", "\x1b[2~"},
        {Key::Del, 0, "\x1b[3~", "\x1b[3~"},
        {Key::F1, 0, "\x1bOP", "\x1bOP"},
        {Key::F4, 0, "\x1bOS", "\x1bOS"},
        {Key::F5, 0, "\x1b[15~", "\x1b[15~"},
        {Key::F10, 0, "\x1b[21~", "\x1b[21~"},
        {Key::F11, 0, "\x1b[23~", "\x1b[23~"},
        {Key::F12, 0, "\x1b[24~", "\x1b[24~"},
        {Key::Up, e2e::Ctrl, "\x1b[1;5A", "\x1b[1;5A"},
    };
    for (int application = 0; application < 2; ++application) {
        SCOPED_TRACE(application ? "application cursor keys" : "normal cursor keys");
        std::string want;
        for (const Case& c : cases) want += application ? c.application : c.normal;
        // These are the bytes of the five calls after the key loop: a, Ctrl+A as 01, Alt+x as ESC
        // x, then two SGR mouse reports. A report gives the column before the row, while
        // MousePress and MouseRelease take the row first; M ends a press and m a release.
        const std::string tail =
            "a\x01\x1b"
            "x\x1b[<0;10;5M\x1b[<2;80;25m";
        want += tail;
        TempDir dir;
        // Raw mode must be on before "ready" appears, or the terminal would turn "\r" into a
        // newline and treat 7F as an erase. Since head stops after exactly the expected number of
        // bytes, missing input shows as a timeout in WaitForExit.
        std::string script = "stty raw -echo; printf '" + std::string(application ? "\\033[?1h\\033=" : "") +
                             "ready'; head -c " + std::to_string(want.size()) + " > keys; printf done";
        LaunchOptions options = Shell(script);
        options.workingDirectory = dir.Path();
        PtySession s;
        ASSERT_TRUE(s.Start(options)) << s.LastError();
        ASSERT_TRUE(s.WaitForText("ready"));
        for (const Case& c : cases) s.SendKey(c.key, c.mods);
        s.SendText("a");
        s.SendCtrl('a');
        s.SendAlt('x');
        s.MousePress(5, 10);
        s.MouseRelease(25, 80, 2);
        int code = 0, sig = 0;
        ASSERT_TRUE(s.WaitForExit(5000, code, sig));
        // Hex makes a mismatch readable, since most of these bytes are control sequences.
        EXPECT_EQ(Hex(dir.Read("keys")), Hex(want));
    }
}

// A program's query is answered, as a real terminal answers it.
TEST(Harness, CursorPositionReportIsAnswered) {
    TempDir dir;
    // The reply "\x1b[3;7R" is six bytes long and has no newline, hence the count given to head
    // and the raw mode. The test sends nothing itself, so the session has to answer while
    // WaitForExit is running.
    LaunchOptions options = Shell("stty raw -echo; printf '\\033[3;7H\\033[6n'; head -c 6 > answer");
    options.workingDirectory = dir.Path();
    PtySession s;
    ASSERT_TRUE(s.Start(options)) << s.LastError();
    int code = 0, sig = 0;
    ASSERT_TRUE(s.WaitForExit(5000, code, sig));
    EXPECT_EQ(dir.Read("answer"), "\x1b[3;7R");
}

TEST(Harness, MouseReportingFollowsTheProgram) {
    PtySession s;
    // The words "on" and "off" are printed after the mode changes, so seeing them proves that the
    // modes were handled. The modes are set in one combined sequence and reset in two separate
    // ones, which covers both forms.
    ASSERT_TRUE(s.Start(Shell(NextStep("printf '\\033[?1000;1006hon'", "printf '\\033[?1000l\\033[?1006loff'"))));
    ASSERT_TRUE(s.WaitForText("on"));
    EXPECT_TRUE(s.MouseReportingOn());
    EXPECT_TRUE(s.SgrMouseOn());
    s.SendText("\r");
    ASSERT_TRUE(s.WaitForText("off"));
    EXPECT_FALSE(s.MouseReportingOn());
    EXPECT_FALSE(s.SgrMouseOn());
}

TEST(Harness, SlaveModesShowWhatTheProgramLeftBehind) {
    PtySession s;
    ASSERT_TRUE(s.Start(Shell("stty raw -echo; printf ready; head -c 1 >/dev/null; stty -raw; exit 0")));
    // The script may already have run stty by now, so InitialModes has to be what was recorded at
    // the start and not the live state that SlaveModes reads.
    EXPECT_TRUE(s.InitialModes().c_lflag & ICANON);
    EXPECT_TRUE(s.InitialModes().c_lflag & ECHO);
    ASSERT_TRUE(s.WaitForText("ready"));
    EXPECT_FALSE(s.SlaveModes().c_lflag & ICANON);
    s.SendText("x");
    int code = 0, sig = 0;
    ASSERT_TRUE(s.WaitForExit(5000, code, sig));
    // Read after the program ended: canonical again, but echo was never given back.
    struct termios after = s.SlaveModes();
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_FALSE(after.c_lflag & ECHO);
}

TEST(Harness, BellsAreCounted) {
    PtySession s;
    // A bell takes no cell, so the letters stand together as "abc", and once c is visible both
    // bells before it have been counted.
    ASSERT_TRUE(s.Start(Shell("printf 'a\\007b\\007c'; sleep 5")));
    ASSERT_TRUE(s.WaitForText("abc"));
    EXPECT_EQ(s.BellCount(), 2);
}

TEST(Harness, HangingUpSendsSighup) {
    PtySession s;
    ASSERT_TRUE(s.Start(Shell("printf ready; while :; do sleep 0.05; done")));
    ASSERT_TRUE(s.WaitForText("ready"));
    s.HangUp();
    int code = 0, sig = 0;
    ASSERT_TRUE(s.WaitForExit(5000, code, sig));
    EXPECT_EQ(sig, SIGHUP);
}

TEST(Harness, TheDestructorKillsAProgramStillRunning) {
    // Kept outside the block so that the process can be looked up after the session is destroyed.
    pid_t pid;
    {
        PtySession s;
        // With TERM and HUP ignored, neither a hang-up nor a plain termination request ends this
        // loop.
        ASSERT_TRUE(s.Start(Shell("trap '' TERM HUP; while :; do sleep 0.05; done")));
        pid = s.Pid();
        // A pid of 0 or below would make the kill at the end address a process group instead of
        // one process.
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(s.Running());
    }
    // Signal 0 tests for existence without sending anything. An ended child that nobody has waited
    // for still exists, so this also requires the destructor to have reaped it.
    EXPECT_NE(kill(pid, 0), 0);
}

TEST(Harness, CpuTimeOfTheProgram) {
    PtySession s;
    // The loop is made of shell builtins, so the CPU time is spent in the shell itself and not in
    // children.
    ASSERT_TRUE(s.Start(Shell(NextStep("printf ready", "while :; do :; done"))));
    ASSERT_TRUE(s.WaitForText("ready"));
    EXPECT_LT(s.CpuSeconds(), 0.2);  // waiting for input
    s.SendText("\r");
    // The limit is wall-clock time and generous, because a busy machine may give the loop little
    // CPU.
    ASSERT_TRUE(s.WaitUntil([&] { return s.CpuSeconds() >= 0.2; }, 10000, "the loop uses CPU"));
}

TEST(Harness, WaitsGiveUpOnceTheProgramIsGone) {
    PtySession s;
    ASSERT_TRUE(s.Start(Shell("printf bye")));
    int code = 0, sig = 0;
    ASSERT_TRUE(s.WaitForExit(5000, code, sig));
    EXPECT_FALSE(s.WaitForText("never", 60000));  // returns at once, not after a minute
    // A program that has ended writes nothing more, and that must count as quiet, unlike the
    // failed wait for text.
    EXPECT_TRUE(s.WaitForQuiet(100, 1000));
}

}  // namespace
