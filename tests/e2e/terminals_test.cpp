// The main program in terminals as people have them: line drawing in a locale without it,
// a terminal larger than the screen, the display left behind at Quit, a terminal too small
// for the screen, and the mouse wheel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::LaunchOptions;
using e2e::PtySession;

const char* const kToday = "1993-03-15 10:00:00";
const char* const kMissingSettings = "KELVARIN.DAT FILE DOESN'T EXIST";
const char* const kNothingToday = "NO APPOINTMENTS TO VIEW FOR TODAY";
const char* const kEnlargeRequest = "Please enlarge the terminal to at least 80 x 24.";
constexpr int kWaitMs = 10000;

// The cells' characters from a column on, "?" for any beyond ASCII.
std::string Cells(PtySession& session, int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        uint32_t c = session.CellChar(row, column + i);
        text += c < 128 ? static_cast<char>(c) : '?';
    }
    return text;
}

class TerminalsTest : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::ProgramBuilt("kel_main")) GTEST_SKIP() << "kel_main not built";
        folder_ = std::make_unique<e2e::TempDir>();
        fs::copy_file(e2e::FakedDateBinPath("kel_main"), folder_->File("kel_main"));
    }

    LaunchOptions MainProgram() const {
        LaunchOptions options;
        options.program = folder_->File("kel_main");
        options.workingDirectory = folder_->Path();
        options.fakeTime = kToday;
        options.env = {{"ESCDELAY", "25"}};
        return options;
    }

    // Through the notices of a first run to the main menu, drawn and waiting.
    static void ToTheMenu(PtySession& session) {
        ASSERT_TRUE(session.WaitForText(kMissingSettings, kWaitMs));
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForText(kNothingToday, kWaitMs));
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForNoText(kNothingToday, kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
    }

    // From a first run's start to the Make File dialog, drawn and waiting.
    static void ToTheMakeDialog(PtySession& session) {
        ASSERT_NO_FATAL_FAILURE(ToTheMenu(session));
        session.SendText("m");
        ASSERT_TRUE(session.WaitForText(" Make File ", kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
    }

    static void ExpectExit(PtySession& session) {
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kWaitMs, exitCode, signal)) << session.Screen();
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(signal, 0);
    }

    std::unique_ptr<e2e::TempDir> folder_;
};

TEST_F(TerminalsTest, FramesAreLinesInTheCLocaleUnderEveryTerminalType) {
    for (const char* term : {"screen", "tmux-256color", "linux", "xterm"}) {
        SCOPED_TRACE(term);
        SetUp();
        LaunchOptions options = MainProgram();
        options.term = term;
        options.env.push_back({"LANG", "C"});
        options.unsetEnv = {"LC_ALL", "LC_CTYPE"};
        PtySession session;
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        ToTheMenu(session);
        // Make's dialog over the main screen: its frames, the shaded field, the scroll arrows.
        session.SendText("m");
        ASSERT_TRUE(session.WaitForText(" Make File ", kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
        EXPECT_EQ(session.CellChar(4, 16), 0x250Cu) << session.Screen();  // ┌
        EXPECT_EQ(session.CellChar(4, 17), 0x2500u);                      // ─
        EXPECT_EQ(session.CellChar(5, 16), 0x2502u);                      // │
        EXPECT_EQ(session.CellChar(21, 65), 0x2518u);                     // ┘
        EXPECT_EQ(session.CellChar(3, 1), 0x2592u);                       // the field's shade
        EXPECT_EQ(session.CellChar(1, 2), static_cast<uint32_t>('S'));    // letters stay letters
        session.SendKey(Key::Esc);
        ASSERT_TRUE(session.WaitForNoText(" Make File ", kWaitMs));
        session.SendKey(Key::Esc);
        ExpectExit(session);
    }
}

// The shell's old text all over a 120 x 40 terminal, then the program. Where the terminal has
// an alternate screen, the program runs there and Quit gives the shell's screen back as it
// was; without one (the Linux console's entry) Quit leaves the display clean, at the top.
TEST_F(TerminalsTest, ALargerTerminalShowsOnlyTheScreenAndQuitGivesTheShellItsScreen) {
    struct Case {
        const char* term;
        bool alternate;
    };
    for (Case c : {Case{"xterm-256color", true}, Case{"linux", false}}) {
        SCOPED_TRACE(c.term);
        SetUp();
        LaunchOptions options = MainProgram();
        options.term = c.term;
        options.rows = 40;
        options.cols = 120;
        options.program = "/bin/sh";
        options.args = {"-c", "seq -s ' ' 1 3000 | fold -w 120 | head -n 39; exec ./kel_main"};
        PtySession session;
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        ASSERT_TRUE(session.WaitForText(kMissingSettings, kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
        auto expectBlankOutside = [&] {
            for (int row = 1; row <= 40; ++row) {
                std::string text = session.RowText(row);
                size_t from = row <= 25 ? 80 : 0;
                EXPECT_EQ(text.substr(text.size() - (120 - from)), std::string(120 - from, ' '))
                    << "row " << row << "\n"
                    << session.Screen();
            }
            EXPECT_TRUE(session.Colours(30, 100).bgDefault);
            EXPECT_TRUE(session.Colours(10, 100).bgDefault);
        };
        EXPECT_EQ(session.AltScreen(), c.alternate);
        expectBlankOutside();
        ToTheMenu(session);
        expectBlankOutside();

        session.SendKey(Key::Esc);  // Quit
        ExpectExit(session);
        EXPECT_FALSE(session.AltScreen());
        if (c.alternate) {
            // The shell's 39 lines (fold cuts at 120 columns), and its cursor on the row below.
            std::string numbers;
            for (int n = 1; n <= 3000; ++n) numbers += (n > 1 ? " " : "") + std::to_string(n);
            for (int row = 1; row <= 39; ++row) {
                std::string line = numbers.substr(static_cast<size_t>(row - 1) * 120, 120);
                EXPECT_EQ(session.RowTextTrimmed(row), line.substr(0, line.find_last_not_of(' ') + 1)) << row;
            }
            EXPECT_EQ(session.RowTextTrimmed(40), "");
            EXPECT_EQ(session.CursorRow(), 40);
            EXPECT_EQ(session.CursorCol(), 1);
            continue;
        }
        EXPECT_EQ(session.CursorRow(), 1);
        EXPECT_EQ(session.CursorCol(), 1);
        for (int row = 1; row <= 40; ++row) EXPECT_EQ(session.RowTextTrimmed(row), "") << row;
        // The terminal's own colours, not the PC's black: no block on a light terminal.
        for (auto [row, column] : {std::pair{1, 1}, {13, 40}, {25, 80}, {30, 100}}) {
            e2e::CellColours colours = session.Colours(row, column);
            EXPECT_TRUE(colours.bgDefault && colours.fgDefault) << row << "," << column;
        }
    }
}

// 80 x 24, the size most terminals open at: the screen without its title row. Terminal row 1
// is the menu bar, rows 2-24 are the screen's rows 3-25, and clicks land where they are seen.
TEST_F(TerminalsTest, At80x24TheScreenGoesWithoutItsTitleRowAndClicksHitWhatTheyShow) {
    LaunchOptions options = MainProgram();
    options.rows = 24;
    PtySession session;
    ASSERT_TRUE(session.Start(options)) << session.LastError();
    ToTheMenu(session);
    EXPECT_EQ(session.RowText(1).substr(0, 8), " Search ");
    EXPECT_FALSE(session.ScreenContains("KELVARIN MANAGER")) << session.Screen();
    EXPECT_EQ(session.CellChar(2, 1), 0x2591u);  // the main field's shade, screen row 3
    EXPECT_NE(session.RowText(23).find("Monday, March 15, 1993"), std::string::npos);
    EXPECT_NE(session.RowTextTrimmed(24), "");  // the status row

    // Make's dialog: its top frame on screen row 4.
    session.SendText("m");
    ASSERT_TRUE(session.WaitForText(" Make File ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_EQ(session.CellChar(3, 16), 0x250Cu) << session.Screen();  // ┌
    session.SendKey(Key::Esc);
    ASSERT_TRUE(session.WaitForNoText(" Make File ", kWaitMs));

    // The help window; its exit text on screen row 22 is clicked on terminal row 21.
    session.SendKey(Key::F1);
    ASSERT_TRUE(session.WaitForText("KELVARIN MANAGER MAIN MENU", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_NE(session.RowText(21).find("< Esc - exit >"), std::string::npos) << session.Screen();
    session.Click(21, 44);
    ASSERT_TRUE(session.WaitForNoText("KELVARIN MANAGER MAIN MENU", kWaitMs));
    session.SendKey(Key::Esc);
    ExpectExit(session);
}

// Ctrl+Z under a shell's job control shows the shell's screen; fg (once the test has looked)
// brings the program back on its own screen, drawn again.
TEST_F(TerminalsTest, CtrlZShowsTheShellAndFgBringsTheProgramBack) {
    LaunchOptions options = MainProgram();
    options.program = "/bin/bash";
    options.args = {"--norc", "-c",
                    "set -m; echo SHELL TEXT; ./kel_main; echo \"stopped $?\"; read line; fg; echo \"ended $?\""};
    PtySession session;
    ASSERT_TRUE(session.Start(options)) << session.LastError();
    ToTheMenu(session);
    ASSERT_TRUE(session.AltScreen());
    EXPECT_FALSE(session.ScreenContains("SHELL TEXT"));
    session.SendCtrl('z');
    ASSERT_TRUE(session.WaitForText("stopped 148", kWaitMs));
    EXPECT_FALSE(session.AltScreen());
    EXPECT_EQ(session.RowTextTrimmed(1), "SHELL TEXT");
    EXPECT_FALSE(session.ScreenContains(" Search ")) << session.Screen();
    session.SendKey(Key::Enter);  // the shell reads its line and goes on with fg
    ASSERT_TRUE(session.WaitForText(" Search ", kWaitMs));
    ASSERT_TRUE(session.WaitForRowText(2, "KELVARIN MANAGER", kWaitMs));
    EXPECT_TRUE(session.AltScreen());
    session.SendKey(Key::Esc);
    ASSERT_TRUE(session.WaitForText("ended 0", kWaitMs));
    EXPECT_FALSE(session.AltScreen());
    EXPECT_EQ(session.RowTextTrimmed(1), "SHELL TEXT");
    ExpectExit(session);
}

TEST_F(TerminalsTest, KeysAndClicksWhileTheEnlargeRequestStandsDoNothing) {
    PtySession session;
    ASSERT_TRUE(session.Start(MainProgram())) << session.LastError();
    ToTheMenu(session);
    ASSERT_TRUE(session.WaitForRowText(1, " Search "));
    session.Resize(20, 70);
    ASSERT_TRUE(session.WaitForText(kEnlargeRequest));
    // Each of these would quit the menu, where Quit is the current command.
    session.SendKey(Key::Esc);
    session.SendKey(Key::Enter);
    session.SendText("q");
    session.Click(1, 65);
    ASSERT_TRUE(session.WaitForQuiet(300));
    EXPECT_TRUE(session.Running());
    session.Resize(25, 80);
    ASSERT_TRUE(session.WaitForRowText(2, "KELVARIN MANAGER"));
    ASSERT_TRUE(session.WaitForQuiet(300));
    EXPECT_TRUE(session.Running()) << "a key typed while the screen was hidden was acted on";
    EXPECT_FALSE(session.ScreenContains(kEnlargeRequest));
    session.SendKey(Key::Esc);  // the menu goes on where it was
    ExpectExit(session);
}

// The title bar's white on brown, whatever the terminal's theme makes its own 16 colours:
// 170,85,0 itself where the terminal takes direct colour, the cube's 175,95,0 where it has
// 256 colours, and its own yellow (the PC's brown) where it has no more than 16, or is told to.
TEST_F(TerminalsTest, TheTitleBarIsTheDesignsBrownInEachPalette) {
    struct Case {
        const char* term;
        std::vector<std::pair<std::string, std::string>> env;
        int bgIndex;  // -1: direct colour
        int fgIndex;
        bool bold;
    };
    const Case cases[] = {
        {"xterm-256color", {{"COLORTERM", "truecolor"}}, -1, -1, false},
        {"xterm-256color", {}, 130, 231, false},
        {"xterm", {}, 3, 7, true},  // eight colours: bold brightens the white
        {"xterm-256color", {{"KELVARIN_COLORS", "16"}}, 3, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.env.empty() ? "" : " " + c.env[0].first + "=" + c.env[0].second));
        SetUp();
        LaunchOptions options = MainProgram();
        options.term = c.term;
        options.env.insert(options.env.end(), c.env.begin(), c.env.end());
        PtySession session;
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        ToTheMenu(session);
        ASSERT_EQ(Cells(session, 2, 33, 16), "KELVARIN MANAGER");
        e2e::CellColours title = session.Colours(2, 33);
        EXPECT_EQ(title.bgIndex, c.bgIndex);
        EXPECT_EQ(title.fgIndex, c.fgIndex);
        EXPECT_EQ(title.bold, c.bold);
        if (c.bgIndex < 0) {
            EXPECT_EQ(title.bgRgb, 0xAA5500u);
            EXPECT_EQ(title.fgRgb, 0xFFFFFFu);
        }
        session.SendKey(Key::Esc);
        ExpectExit(session);
    }
}

TEST_F(TerminalsTest, AWheelStepOverAListMovesItByOneAndElsewhereNothing) {
    PtySession session;
    ASSERT_TRUE(session.Start(MainProgram())) << session.LastError();
    ASSERT_NO_FATAL_FAILURE(ToTheMakeDialog(session));
    // The day list (32 rows, 9 shown): its choice shows on row 17 at column 37.
    auto dayChoice = [&] { return Cells(session, 17, 37, 8); };
    ASSERT_EQ(dayChoice(), "multiday");
    session.Wheel(10, 40, 1);  // over the day list, which has not the focus
    ASSERT_TRUE(session.WaitUntil([&] { return dayChoice() == "    1   "; }, kWaitMs, "day 1"));
    session.Wheel(10, 40, 7);
    ASSERT_TRUE(session.WaitUntil([&] { return dayChoice() == "    8   "; }, kWaitMs, "day 8"));
    EXPECT_EQ(Cells(session, 7, 36, 10), " multiday ");
    session.Wheel(14, 46, 1);  // over its scroll bar: the selection passes the last line
    ASSERT_TRUE(session.WaitUntil([&] { return dayChoice() == "    9   "; }, kWaitMs, "day 9"));
    EXPECT_EQ(Cells(session, 7, 36, 10), "     1    ") << "the top moves by one";
    session.Wheel(10, 40, -1);
    ASSERT_TRUE(session.WaitUntil([&] { return dayChoice() == "    8   "; }, kWaitMs, "day 8 again"));

    // The focus on a button (the wheel gave it to the day list; Tab goes on to the year list,
    // then OK): a step over a list moves that list all the same.
    session.SendKey(Key::Tab);
    session.SendKey(Key::Tab);
    ASSERT_TRUE(session.WaitUntil([&] { return session.Colours(20, 27).bgIndex != session.Colours(20, 35).bgIndex; },
                                  kWaitMs, "OK has the focus"));
    session.Wheel(10, 40, 1);
    ASSERT_TRUE(session.WaitUntil([&] { return dayChoice() == "    9   "; }, kWaitMs, "day 9 from the button"));

    // Not over a list: the menu bar, a button, the main field. Nothing moves, nothing opens.
    std::string before = session.Screen();
    session.Wheel(1, 30, 1);
    session.Wheel(20, 28, 1);
    session.Wheel(12, 5, -1);
    ASSERT_TRUE(session.WaitForQuiet(300));
    EXPECT_EQ(session.Screen(), before);

    // The help window scrolls a line a step.
    session.SendKey(Key::Esc);
    ASSERT_TRUE(session.WaitForNoText(" Make File ", kWaitMs));
    session.SendKey(Key::F1);
    ASSERT_TRUE(session.WaitForText("KELVARIN MANAGER MAIN MENU", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    std::string second = Cells(session, 9, 16, 49);  // the text, without the bar
    session.Wheel(12, 40, 1);
    ASSERT_TRUE(session.WaitUntil([&] { return Cells(session, 8, 16, 49) == second; }, kWaitMs, "help one line on"));
    session.SendKey(Key::Esc);
    ASSERT_TRUE(session.WaitForNoText("KELVARIN MANAGER MAIN MENU", kWaitMs));
    session.SendKey(Key::Esc);
    ExpectExit(session);
}

// Shift+Tab as terminals send it (ESC [ Z): back to the previous field, here from the month
// list round to the Help button and on back to OK.
TEST_F(TerminalsTest, ShiftTabGoesBackWhereTabGoesOn) {
    PtySession session;
    ASSERT_TRUE(session.Start(MainProgram())) << session.LastError();
    ASSERT_NO_FATAL_FAILURE(ToTheMakeDialog(session));
    // The buttons OK, Esc and Help on row 20; the focused one has its own background.
    auto focused = [&](int column) {
        int passive = session.Colours(20, 18).bgIndex;  // the frame's blank before OK
        return session.Colours(20, column).bgIndex != passive;
    };
    session.SendBytes("\x1b[Z");
    ASSERT_TRUE(session.WaitUntil([&] { return focused(53) && !focused(27); }, kWaitMs, "Help focused"));
    session.SendBytes("\x1b[Z\x1b[Z");
    ASSERT_TRUE(session.WaitUntil([&] { return focused(27) && !focused(53) && !focused(35); }, kWaitMs, "OK focused"));
    session.SendKey(Key::Tab);
    ASSERT_TRUE(session.WaitUntil([&] { return focused(35) && !focused(27); }, kWaitMs, "Esc focused"));
    session.SendKey(Key::Esc);
    ASSERT_TRUE(session.WaitForNoText(" Make File ", kWaitMs));
    session.SendKey(Key::Esc);
    ExpectExit(session);
}

// The tests above run the dynamic build (they fake the date); this one runs the product, a
// static program, on the real date: it reads the locale (character set and date order), the
// terminfo entry and its folder without the shared C library, in a UTF-8 locale, in the C
// locale and in an ISO-8859-1 locale made for the test.
TEST(ProductProgram, RunsInEveryLocaleWithLinesAndItsSettings) {
    if (!e2e::ProgramBuilt("kel_main")) GTEST_SKIP() << "kel_main not built";
    e2e::TempDir locales;
    bool latin1 =
        std::system(
            ("localedef -i en_US -f ISO-8859-1 " + locales.File("en_US.ISO-8859-1") + " >/dev/null 2>&1").c_str()) == 0;
    struct Case {
        const char* lang;
        bool needsLatin1;
    };
    for (Case c : {Case{"C.UTF-8", false}, Case{"C", false}, Case{"en_US.ISO-8859-1", true}}) {
        SCOPED_TRACE(c.lang);
        if (c.needsLatin1 && !latin1) continue;  // no localedef or no en_US source here
        e2e::TempDir folder;
        fs::copy_file(e2e::BinPath("kel_main"), folder.File("kel_main"));
        LaunchOptions options;
        options.program = folder.File("kel_main");
        options.workingDirectory = folder.Path();
        options.env = {{"ESCDELAY", "25"}, {"LANG", c.lang}, {"LOCPATH", locales.Path()}};
        options.unsetEnv = {"LC_ALL", "LC_CTYPE", "LC_TIME"};
        if (!c.needsLatin1) options.unsetEnv.push_back("LOCPATH");
        PtySession session;
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        ASSERT_TRUE(session.WaitForText(kMissingSettings, kWaitMs));
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForText(kNothingToday, kWaitMs));
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForNoText(kNothingToday, kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendText("m");
        ASSERT_TRUE(session.WaitForText(" Make File ", kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
        EXPECT_EQ(session.CellChar(4, 16), 0x250Cu) << session.Screen();  // ┌
        EXPECT_EQ(session.CellChar(5, 16), 0x2502u);                      // │
        session.SendKey(Key::Esc);
        ASSERT_TRUE(session.WaitForNoText(" Make File ", kWaitMs));
        session.SendKey(Key::Esc);
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kWaitMs, exitCode, signal)) << session.Screen();
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(fs::file_size(folder.File("KELVARIN.DAT")), 476u);
    }
}

}  // namespace
