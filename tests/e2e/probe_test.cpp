// The host layer on a real pseudo-terminal, through the probe program: what the user sees
// (glyphs, colours, the cursor), what the program gets (BIOS key codes, mouse handler calls),
// and the terminal after each way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Key;
using e2e::LaunchOptions;
using e2e::PtySession;

// The small-terminal test waits for this exact text to appear and later to go, so it must match
// what the program draws to the letter.
constexpr const char* kEnlargeRequest = "Please enlarge the terminal to at least 80 x 24.";

// The default locale is set through LC_ALL, which outranks the other locale variables: a test
// about LANG or LC_CTYPE cannot just add them through env, it has to replace the list.
LaunchOptions Probe(const std::string& locale = "C.UTF-8", const std::string& term = "xterm-256color",
                    const std::vector<std::pair<std::string, std::string>>& env = {}) {
    LaunchOptions options;
    options.program = e2e::BinPath("kel_probe");
    // ESCDELAY is the curses wait, in milliseconds, before a lone Esc counts as a key and not as
    // the start of a sequence; a short one keeps the Esc case quick.
    options.env = {{"LC_ALL", locale}, {"ESCDELAY", "25"}};
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.term = term;
    return options;
}

// False means no binary, a failed start or a first screen that did not come in time. The failed
// start also records the session's own error, since the callers' message cannot carry it.
bool StartProbe(PtySession& s, const LaunchOptions& options) {
    if (!e2e::ProgramBuilt("kel_probe")) return false;
    if (!s.Start(options)) {
        ADD_FAILURE() << s.LastError();
        return false;
    }
    // Row 23 must show the count 0 before a test sends anything: the key tests number their keys
    // from 1. The quiet wait lets the rest of the screen arrive, as the tests then read cells
    // without waiting.
    return s.WaitForRowText(1, "PROBE READY") && s.WaitForRowText(23, "KEY ---- 0") && s.WaitForQuiet(100);
}

using e2e::AnsiIndex;
using e2e::CubeIndex;
using e2e::VgaRgb;

// Four upper-case digits with leading zeros, the form row 23 uses: 0x82 gives "0082", so é can be
// matched as "KEY 0082".
std::string Hex4(unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", code);
    return text;
}

TEST(Probe, AllGlyphsRender) {
    PtySession s;
    ASSERT_TRUE(StartProbe(s, Probe())) << "kel_probe is not built";
    // The glyphs stand 64 to a row from row 2, column 1, filling rows 2 to 5. Code 0xC9 is 201:
    // 201 / 64 = 3 and 201 % 64 = 9, so it is at row 5, column 10.
    for (int code = 0; code < 256; ++code) {
        // Code 0 is expected as a blank cell, whatever the table holds for it.
        char32_t expected = code == 0 ? U' ' : platform::kCp437ToUnicode[code];
        EXPECT_EQ(s.CellChar(2 + code / 64, 1 + code % 64), static_cast<uint32_t>(expected)) << "glyph " << code;
    }
    EXPECT_FALSE(s.AltScreen());
    EXPECT_EQ(s.CursorRow(), 23);
    EXPECT_EQ(s.CursorCol(), 1);
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.CursorShape(), 2);  // the PC's underline cursor
    s.SendKey(Key::F5);             // start byte bit 5: the cursor hides
    ASSERT_TRUE(s.WaitUntil([&] { return !s.CursorVisible(); }, 5000, "cursor hidden"));
}

// Every pair of the 16 colours as the terminal shows it, in each way of painting them: the
// VGA values as direct colour, the 256-colour palette's nearest entries, the terminal's own 16.
TEST(Probe, EveryColourPairInEachPalette) {
    // Decides which fields of a cell are compared: the RGB values for Direct, the palette indexes
    // for Cube and Ansi.
    enum class Painted { Direct, Cube, Ansi };
    struct Case {
        const char* what;
        const char* term;
        std::vector<std::pair<std::string, std::string>> env;
        Painted painted;
        // Kept without the leading escape and bracket. In the last case PC yellow, 14 = 8 + 6,
        // becomes the bright foreground 93, and PC blue, 1, the background 44: the PC and ANSI
        // orders swap red and blue.
        const char* yellowOnBlue;  // the SGR of PC colours 14 on 1
    };
    // The cases also fix which setting wins: COLORTERM over an eight-colour terminal entry in the
    // second, KELVARIN_COLORS over COLORTERM in the last.
    const Case cases[] = {
        {"COLORTERM=truecolor",
         "xterm-256color",
         {{"COLORTERM", "truecolor"}},
         Painted::Direct,
         "38;2;255;255;85;48;2;0;0;170m"},
        {"COLORTERM=24bit on an eight-colour entry",
         "xterm",
         {{"COLORTERM", "24bit"}},
         Painted::Direct,
         "38;2;255;255;85;48;2;0;0;170m"},
        {"xterm-256color", "xterm-256color", {}, Painted::Cube, "38;5;227;48;5;19m"},
        {"KELVARIN_COLORS=16",
         "xterm-256color",
         {{"COLORTERM", "truecolor"}, {"KELVARIN_COLORS", "16"}},
         Painted::Ansi,
         "93;44m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtySession s;
        ASSERT_TRUE(StartProbe(s, Probe("C.UTF-8", c.term, c.env))) << "kel_probe is not built";
        // Searches the raw bytes, not the emulated screen, so it checks which form of colour
        // sequence was sent and not just the colour that came out.
        EXPECT_NE(s.Output().find(c.yellowOnBlue), std::string::npos) << testing::PrintToString(s.Output());
        // Blinking is off in the probe: bit 7 is a bright background, so all 16 backgrounds show.
        for (int background = 0; background < 16; ++background) {
            // The colour table starts at row 6, below the glyphs, with the background as the row
            // and the foreground as the column: yellow (14) on blue (1) is at row 7, column 15.
            for (int foreground = 0; foreground < 16; ++foreground) {
                e2e::CellColours colours = s.Colours(6 + background, 1 + foreground);
                std::string pair = "fg " + std::to_string(foreground) + " bg " + std::to_string(background);
                switch (c.painted) {
                case Painted::Direct:
                    // An index of -1 shows that the colour came as RGB and not as a palette entry
                    // that happens to look the same.
                    EXPECT_EQ(colours.fgIndex, -1) << pair;
                    EXPECT_EQ(colours.fgRgb, VgaRgb(foreground)) << pair;
                    EXPECT_EQ(colours.bgRgb, VgaRgb(background)) << pair;
                    break;
                case Painted::Cube:
                    EXPECT_EQ(colours.fgIndex, CubeIndex(foreground)) << pair;
                    EXPECT_EQ(colours.bgIndex, CubeIndex(background)) << pair;
                    break;
                case Painted::Ansi:
                    EXPECT_EQ(colours.fgIndex, AnsiIndex(foreground)) << pair;
                    EXPECT_EQ(colours.bgIndex, AnsiIndex(background)) << pair;
                    break;
                }
                // Brightness has to come from the colour itself here; bold or blink standing in
                // for it belongs to the eight-colour terminals tested below.
                EXPECT_FALSE(colours.bold) << pair;
                EXPECT_FALSE(colours.blink) << pair;
            }
        }
        s.SendKey(Key::F6);  // blinking on: bit 7 blinks on a dark background
        // Background 12 with foreground 3, at row 18, column 4. With blinking on, 12 = 8 + 4 is
        // read as blink plus dark colour 4, so the background must change from 12 to 4. The key
        // takes effect some time after it is sent, hence the wait.
        ASSERT_TRUE(s.WaitUntil([&] { return s.Colours(6 + 12, 1 + 3).blink; }, 5000, "bit 7 blinks"));
        e2e::CellColours blinking = s.Colours(6 + 12, 1 + 3);
        if (c.painted == Painted::Direct)
            EXPECT_EQ(blinking.bgRgb, VgaRgb(4));
        else
            EXPECT_EQ(blinking.bgIndex, c.painted == Painted::Cube ? CubeIndex(4) : AnsiIndex(4));
    }
}

// With eight colours there is no entry for 14 = 8 + 6, so it is drawn as colour 6 in bold. Plain 6
// on the same background has the same index and no bold; bold alone tells the two apart.
TEST(Probe, EightColourTerminalsBrightenWithBold) {
    PtySession s;
    ASSERT_TRUE(StartProbe(s, Probe("C.UTF-8", "xterm"))) << "kel_probe is not built";
    e2e::CellColours bright = s.Colours(6 + 1, 1 + 14);  // yellow on blue
    EXPECT_TRUE(bright.bold);
    EXPECT_EQ(bright.fgIndex, AnsiIndex(6));
    EXPECT_EQ(bright.bgIndex, AnsiIndex(1));
    EXPECT_FALSE(s.Colours(6 + 1, 1 + 6).bold);
}

// The keys are raw bytes because terminals spell the same key differently: F1 is Esc O P under
// tmux and Esc [ [ A on the Linux console, and both must arrive as 0x3B00.
struct TerminalCase {
    const char* term;
    // Bold for a bright text colour and blink for a bright background; else the 256-colour palette.
    bool eightColours;
    std::vector<std::pair<std::string, unsigned>> keys;  // what that terminal sends, and the code
};

TEST(Probe, EachTerminalTypeGetsItsColoursAndKeys) {
    const TerminalCase cases[] = {
        {"tmux-256color", false, {{"\x1bOP", 0x3B00}, {"\x1b[1~", 0x47E0}, {"\x1b[4~", 0x4FE0}, {"\x1b[1;5D", 0x73E0}}},
        {"screen-256color", false, {{"\x1bOP", 0x3B00}, {"\x1b[1~", 0x47E0}, {"\x1b[4~", 0x4FE0}, {"\x1bOA", 0x48E0}}},
        // The Linux console: F1..F5 as Esc [ [ A..E, Home and End as the vt220 keys.
        {"linux",
         true,
         {{"\x1b[[A", 0x3B00}, {"\x1b[[C", 0x3D00}, {"\x1b[1~", 0x47E0}, {"\x1b[4~", 0x4FE0}, {"\x1b[23~", 0x8500}}},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.term);
        PtySession s;
        ASSERT_TRUE(StartProbe(s, Probe("C.UTF-8", c.term))) << "kel_probe is not built";
        EXPECT_EQ(s.CellChar(2 + 0xC9 / 64, 1 + 0xC9 % 64), 0x2554u);  // ╔
        e2e::CellColours colours = s.Colours(6 + 9, 1 + 14);           // yellow on bright blue
        // Both colours are bright here: 14 = 8 + 6 turns into 6 with bold, 9 = 8 + 1 into 1 with
        // blink. The dark background 1, checked last, must not blink.
        if (c.eightColours) {
            EXPECT_EQ(colours.fgIndex, AnsiIndex(6));
            EXPECT_TRUE(colours.bold);
            EXPECT_EQ(colours.bgIndex, AnsiIndex(1));
            EXPECT_TRUE(colours.blink);
            EXPECT_FALSE(s.Colours(6 + 1, 1 + 6).blink);
        } else {
            EXPECT_EQ(colours.fgIndex, CubeIndex(14));
            EXPECT_EQ(colours.bgIndex, CubeIndex(9));
            EXPECT_FALSE(colours.blink);
        }
        EXPECT_TRUE(s.MouseReportingOn());
        int count = 0;
        // One key at a time, waiting for its code before the next is sent. The running number
        // shows that a sequence arrived as one key: split into several, it would push the number
        // past the expected one.
        for (const auto& [bytes, code] : c.keys) {
            s.SendBytes(bytes);
            EXPECT_TRUE(s.WaitForRowText(23, "KEY " + Hex4(code) + " " + std::to_string(++count), 3000))
                << testing::PrintToString(bytes) << ": row 23 is " << s.RowTextTrimmed(23);
        }
        s.SendKey(Key::F10);
        // Starts at -2, which no case expects, so a result that was never filled in cannot pass
        // for an exit code or for the -1 of a death by signal.
        int code = -2, sig = -2;
        ASSERT_TRUE(s.WaitForExit(5000, code, sig));
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(s.MouseReportingOn());
        EXPECT_TRUE(s.CursorVisible());
        EXPECT_EQ(s.SlaveModes().c_lflag, s.InitialModes().c_lflag);
    }
}

// Without UTF-8 the lines come from the DEC set, which has single lines only, so the double bar
// 0xBA falls back to the single one. A letter outside ASCII loses its accent.
TEST(Probe, OtherLocalesDrawLinesWithTheTerminalsLineDrawing) {
    PtySession s;
    ASSERT_TRUE(StartProbe(s, Probe("C"))) << "kel_probe is not built";
    EXPECT_EQ(s.CellChar(2 + 0xC4 / 64, 1 + 0xC4 % 64), 0x2500u);                     // ─ through the DEC line set
    EXPECT_EQ(s.CellChar(2 + 0xBA / 64, 1 + 0xBA % 64), 0x2502u);                     // ║ as │
    EXPECT_EQ(s.CellChar(2 + 0x82 / 64, 1 + 0x82 % 64), static_cast<uint32_t>('e'));  // é in ASCII
    EXPECT_EQ(s.CellChar(2 + 'A' / 64, 1 + 'A' % 64), static_cast<uint32_t>('A'));
}

// The character set follows LC_ALL, then LC_CTYPE, then LANG, whatever another category
// names and whether or not that is installed (xx_XX and yy_YY are on no system): ╔ in UTF-8,
// ║ drawn as │ by the terminal's line drawing otherwise.
TEST(Probe, TheScreenIsUtf8WhenTheCharacterSetsLocaleSaysSo) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> environment;
        bool utf8;
    };
    // The last two cases mirror each other: LC_CTYPE beats LANG both when it turns UTF-8 on and
    // when it turns it off. In the first three LANG decides, and the other categories must not
    // matter.
    const Case cases[] = {
        {{{"LANG", "xx_XX.UTF-8"}, {"LC_TIME", "C.UTF-8"}}, true},
        {{{"LANG", "C.UTF-8"}, {"LC_TIME", "xx_XX.ISO-8859-1"}}, true},
        {{{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "xx_XX.ISO-8859-1"}, {"LC_PAPER", "yy_YY.UTF-8"}}, true},
        {{{"LANG", "C"}, {"LC_CTYPE", "yy_YY.UTF-8"}}, true},
        {{{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.environment));
        LaunchOptions options = Probe();
        // Replaces the whole list, since the LC_ALL from Probe() would override the variables
        // under test. ESCDELAY goes with it and is put back on the next line.
        options.env = c.environment;
        options.env.push_back({"ESCDELAY", "25"});
        // Keeps the test runner's own locale out: an inherited LC_ALL would decide the character
        // set for each case.
        options.unsetEnv = {"LC_ALL", "LANG", "LC_CTYPE", "LC_TIME", "LC_MESSAGES", "LC_PAPER"};
        PtySession s;
        ASSERT_TRUE(StartProbe(s, options)) << "kel_probe is not built";
        EXPECT_EQ(s.CellChar(2 + 0xBA / 64, 1 + 0xBA % 64), c.utf8 ? 0x2551u : 0x2502u);  // ║
        s.SendKey(Key::F10);
        int code = -2, sig = -2;
        ASSERT_TRUE(s.WaitForExit(5000, code, sig));
        EXPECT_EQ(code, 0);
    }
}

// The sender is a function so that text, named keys, control characters and modified keys can
// share one table.
struct KeyCase {
    const char* name;
    std::function<void(PtySession&)> send;
    // Scan code in the high byte, character in the low one: a is 0x1E and 0x61. The low byte is
    // 0xE0 for the grey cursor keys and 0 for function and Alt keys; é has no scan code, just its
    // CP437 code 0x82.
    unsigned code;
};

TEST(Probe, KeysArriveAsBiosCodes) {
    // Ctrl+H expects the code of Backspace, not one with the scan code of H: a terminal sends it
    // as byte 8, the backspace character.
    const KeyCase cases[] = {
        {"a", [](PtySession& s) { s.SendText("a"); }, 0x1E61},
        {"Z", [](PtySession& s) { s.SendText("Z"); }, 0x2C5A},
        {"é", [](PtySession& s) { s.SendText("\u00e9"); }, 0x0082},
        {"Enter", [](PtySession& s) { s.SendKey(Key::Enter); }, 0x1C0D},
        {"Esc", [](PtySession& s) { s.SendKey(Key::Esc); }, 0x011B},
        {"Tab", [](PtySession& s) { s.SendKey(Key::Tab); }, 0x0F09},
        {"Backspace", [](PtySession& s) { s.SendKey(Key::Backspace); }, 0x0E08},
        {"Ctrl+H", [](PtySession& s) { s.SendCtrl('h'); }, 0x0E08},
        {"Up", [](PtySession& s) { s.SendKey(Key::Up); }, 0x48E0},
        {"Down", [](PtySession& s) { s.SendKey(Key::Down); }, 0x50E0},
        {"Left", [](PtySession& s) { s.SendKey(Key::Left); }, 0x4BE0},
        {"Right", [](PtySession& s) { s.SendKey(Key::Right); }, 0x4DE0},
        {"Home", [](PtySession& s) { s.SendKey(Key::Home); }, 0x47E0},
        {"End", [](PtySession& s) { s.SendKey(Key::End); }, 0x4FE0},
        {"PgUp", [](PtySession& s) { s.SendKey(Key::PgUp); }, 0x49E0},
        {"PgDn", [](PtySession& s) { s.SendKey(Key::PgDn); }, 0x51E0},
        {"Ins", [](PtySession& s) { s.SendKey(Key::Ins); }, 0x52E0},
        {"Del", [](PtySession& s) { s.SendKey(Key::Del); }, 0x53E0},
        {"F1", [](PtySession& s) { s.SendKey(Key::F1); }, 0x3B00},
        {"F2", [](PtySession& s) { s.SendKey(Key::F2); }, 0x3C00},
        {"F3", [](PtySession& s) { s.SendKey(Key::F3); }, 0x3D00},
        {"F11", [](PtySession& s) { s.SendKey(Key::F11); }, 0x8500},
        {"F12", [](PtySession& s) { s.SendKey(Key::F12); }, 0x8600},
        {"Alt+X", [](PtySession& s) { s.SendAlt('x'); }, 0x2D00},
        {"Ctrl+A", [](PtySession& s) { s.SendCtrl('a'); }, 0x1E01},
        {"Ctrl+Left", [](PtySession& s) { s.SendKey(Key::Left, e2e::Ctrl); }, 0x73E0},
        {"Ctrl+PgDn", [](PtySession& s) { s.SendKey(Key::PgDn, e2e::Ctrl); }, 0x76E0},
        {"Shift+F1", [](PtySession& s) { s.SendKey(Key::F1, e2e::Shift); }, 0x5400},
        {"Alt+F2", [](PtySession& s) { s.SendKey(Key::F2, e2e::Alt); }, 0x6900},
    };
    PtySession s;
    ASSERT_TRUE(StartProbe(s, Probe())) << "kel_probe is not built";
    int count = 0;
    for (const KeyCase& c : cases) {
        c.send(s);
        std::string expected = "KEY " + Hex4(c.code) + " " + std::to_string(++count);
        EXPECT_TRUE(s.WaitForRowText(23, expected, 3000)) << c.name << ": row 23 is " << s.RowTextTrimmed(23);
        // Takes the number back from the screen after a mismatch, so one bad key does not fail the
        // cases after it. In "KEY 1E61 2" it starts at index 9; had the first key arrived twice,
        // the next case would expect 3.
        if (s.RowTextTrimmed(23) != expected) count = std::stoi(s.RowTextTrimmed(23).substr(9));
    }
}

// Row 24 shows the event bit, x, y and a running number. Positions are in pixels of 8 x 8 cells
// counted from 0: row 5, column 10 gives x = 9 * 8 = 72 and y = 4 * 8 = 32. The bits are the DOS
// mouse driver's: 2 left pressed, 4 left released, 8 right pressed.
TEST(Probe, MousePressAndReleaseReachTheHandlerInPixels) {
    PtySession s;
    ASSERT_TRUE(StartProbe(s, Probe())) << "kel_probe is not built";
    EXPECT_EQ(s.RowTextTrimmed(1), "PROBE READY MOUSE 3");
    EXPECT_TRUE(s.MouseReportingOn());
    s.MousePress(5, 10);
    EXPECT_TRUE(s.WaitForRowText(24, "MOUSE 0002 72 32 1"));
    s.MouseRelease(5, 10);
    EXPECT_TRUE(s.WaitForRowText(24, "MOUSE 0004 72 32 2"));
    // The bottom right cell, the largest position on an 80 x 25 screen: 79 * 8 = 632 and 24 * 8 =
    // 192.
    s.MousePress(25, 80, 2);
    EXPECT_TRUE(s.WaitForRowText(24, "MOUSE 0008 632 192 3"));
}

TEST(Probe, ASmallTerminalShowsTheEnlargeRequestUntilLargeEnough) {
    PtySession s;
    ASSERT_TRUE(StartProbe(s, Probe())) << "kel_probe is not built";
    // Too small both ways; the later 30 x 100 is larger than needed both ways, which leaves rows
    // below the program's 25 to check.
    s.Resize(20, 70);
    ASSERT_TRUE(s.WaitForText(kEnlargeRequest));
    EXPECT_FALSE(s.ScreenContains("PROBE READY"));
    // Nobody sees what a key or a click would act on now: they are dropped, not kept.
    s.SendText("a");
    s.Click(1, 1);
    // The key and the click must reach the program while the terminal is still small. Resized at
    // once, it might read them afterwards and count them rightly.
    ASSERT_TRUE(s.WaitForQuiet());
    s.Resize(30, 100);
    ASSERT_TRUE(s.WaitForNoText(kEnlargeRequest));
    EXPECT_TRUE(s.WaitForRowText(1, "PROBE READY MOUSE 3"));
    // Both counts still at 0 prove that the input was dropped: input kept back would show up here,
    // and the b below would not be number 1.
    EXPECT_TRUE(s.WaitForRowText(23, "KEY ---- 0"));
    EXPECT_TRUE(s.WaitForRowText(24, "MOUSE ---- 0"));
    s.SendText("b");  // the program went on where it was
    EXPECT_TRUE(s.WaitForRowText(23, "KEY 3062 1"));
    EXPECT_EQ(s.RowTextTrimmed(26), "");  // rows below 25 stay the terminal's
}

TEST(Probe, AChildGetsTheTerminalAndTheScreenComesBack) {
    PtySession s;
    ASSERT_TRUE(StartProbe(s, Probe())) << "kel_probe is not built";
    s.SendKey(Key::F7);
    ASSERT_TRUE(s.WaitForRowText(25, "CHILD 0 3"));
    // Looked for in the raw output because the program's own screen has been drawn again over what
    // the child wrote.
    EXPECT_NE(s.Output().find("CHILD OUTPUT"), std::string::npos);
    EXPECT_TRUE(s.MouseReportingOn());
    EXPECT_FALSE(s.SlaveModes().c_lflag & ICANON);  // raw again
    EXPECT_EQ(s.RowTextTrimmed(1), "PROBE READY MOUSE 3");
    s.SendText("b");
    // Number 2, because the F7 that started the child was the first key.
    EXPECT_TRUE(s.WaitForRowText(23, "KEY 3062 2"));
}

// StartProbe has waited for quiet, so the cost of starting up lies before the first reading. The
// limit is 0.05 s of processor time in 2 s, or 2.5 %; a loop that polls without sleeping would use
// nearly the whole 2 s.
TEST(Probe, AnIdleWaitUsesNoCpu) {
    PtySession s;
    ASSERT_TRUE(StartProbe(s, Probe())) << "kel_probe is not built";
    double before = s.CpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(s.CpuSeconds() - before, 0.05);
}

// A normal exit has its code and signal 0; a death by signal has code -1 and the signal's number.
// Checking both tells a real death by signal from an exit that merely reports one.
struct WayOut {
    const char* name;
    std::function<void(PtySession&)> leave;
    int code, signal;
};

TEST(Probe, EveryWayOutRestoresTheTerminal) {
    const WayOut cases[] = {
        {"F10, normal end", [](PtySession& s) { s.SendKey(Key::F10); }, 0, 0},
        {"Terminate", [](PtySession& s) { s.SendKey(Key::F4); }, 7, 0},
        {"SIGTERM", [](PtySession& s) { s.Signal(SIGTERM); }, -1, SIGTERM},
        {"SIGHUP", [](PtySession& s) { s.Signal(SIGHUP); }, -1, SIGHUP},
        {"SIGINT (Ctrl+C)", [](PtySession& s) { s.SendCtrl('c'); }, -1, SIGINT},
        {"SIGQUIT (Ctrl+\\)", [](PtySession& s) { s.SendCtrl('\\'); }, -1, SIGQUIT},
        // Every other signal whose default action ends a program, as another process sends it.
        {"SIGUSR1", [](PtySession& s) { s.Signal(SIGUSR1); }, -1, SIGUSR1},
        {"SIGUSR2", [](PtySession& s) { s.Signal(SIGUSR2); }, -1, SIGUSR2},
        {"SIGPIPE", [](PtySession& s) { s.Signal(SIGPIPE); }, -1, SIGPIPE},
        {"SIGALRM", [](PtySession& s) { s.Signal(SIGALRM); }, -1, SIGALRM},
        {"SIGVTALRM", [](PtySession& s) { s.Signal(SIGVTALRM); }, -1, SIGVTALRM},
        {"SIGPROF", [](PtySession& s) { s.Signal(SIGPROF); }, -1, SIGPROF},
        {"SIGXCPU", [](PtySession& s) { s.Signal(SIGXCPU); }, -1, SIGXCPU},
        {"SIGXFSZ", [](PtySession& s) { s.Signal(SIGXFSZ); }, -1, SIGXFSZ},
        {"SIGRTMIN", [](PtySession& s) { s.Signal(SIGRTMIN); }, -1, SIGRTMIN},
        {"SIGSEGV", [](PtySession& s) { s.SendKey(Key::F9); }, -1, SIGSEGV},
        {"SIGABRT", [](PtySession& s) { s.SendKey(Key::F8); }, -1, SIGABRT},
    };
    for (const WayOut& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession s;
        ASSERT_TRUE(StartProbe(s, Probe())) << "kel_probe is not built";
        ASSERT_TRUE(s.MouseReportingOn());
        s.MousePress(3, 3);  // input the program will not read any more
        c.leave(s);
        int code = -2, sig = -2;
        ASSERT_TRUE(s.WaitForExit(5000, code, sig));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(sig, c.signal);
        // Read after the program has ended, so this is what the next program on the terminal would
        // get. Raw mode changes several of these words at once, and restoring the local flags
        // alone would leave, say, the translation of Enter wrong.
        struct termios after = s.SlaveModes(), before = s.InitialModes();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
        EXPECT_FALSE(s.MouseReportingOn());
        EXPECT_TRUE(s.CursorVisible());
        EXPECT_FALSE(s.AltScreen());
        // What the program drew stays on the screen.
        EXPECT_EQ(s.RowTextTrimmed(1), "PROBE READY MOUSE 3");
    }
}

// The probe does not lead the session here, the shell does. A signal ignored by the shell stays
// ignored across exec, so the probe also starts with SIGHUP ignored and has to notice the end of
// file itself.
TEST(Probe, AHungUpTerminalThatSendsNoSighupEndsTheProgram) {
    // The session's leader ignores SIGHUP and lives on, so the kernel tells the probe
    // nothing: its terminal just reads end of file for ever. Nobody can answer it any more,
    // so it ends as on SIGHUP (the shell sees 128 + 1).
    e2e::TempDir dir;
    LaunchOptions options = Probe();
    // After -c and the script, the next words become $0, the probe's path, and $1, the status
    // file. This line must come before program is set to the shell, as it reads the old value.
    options.args = {"-c", "trap '' HUP; \"$0\"; echo $? > \"$1\"; exit 0", options.program, dir.File("status")};
    options.program = "/bin/sh";
    PtySession s;
    if (!e2e::ProgramBuilt("kel_probe")) GTEST_SKIP() << "kel_probe is not built";
    ASSERT_TRUE(s.Start(options)) << s.LastError();
    ASSERT_TRUE(s.WaitForRowText(1, "PROBE READY"));
    s.HangUp();
    int code = -2, sig = -2;
    ASSERT_TRUE(s.WaitForExit(5000, code, sig));
    // The shell's own exit code, 0 by its script; how the probe ended is in the status file, which
    // echo closes with a newline: "129".
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("status"), std::to_string(128 + SIGHUP) + "\n");
}

// Here the probe leads its own session, so the kernel does send it SIGHUP when the terminal goes,
// and it must die by that signal.
TEST(Probe, ClosingTheTerminalEndsTheProgram) {
    PtySession s;
    ASSERT_TRUE(StartProbe(s, Probe())) << "kel_probe is not built";
    s.HangUp();
    int code = -2, sig = -2;
    ASSERT_TRUE(s.WaitForExit(5000, code, sig));
    EXPECT_EQ(sig, SIGHUP);
}

}  // namespace
