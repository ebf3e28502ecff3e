// What the host takes from the terminal database for TERM: entries compiled with tic into a
// folder of the test's own (TERMINFO), read back through ncurses as a login would.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/input_decoder.h"
#include "platform/host/terminfo.h"

namespace platform::host {
namespace {

// The entries, in tic's source form; -x keeps the extended Ss and Se.
constexpr const char* kEntries = R"(kel-full|every capability this program reads,
	colors#256, civis=\E[?25l, cnorm=\E[?12l\E[?25h, kmous=\E[M,
	Ss=\E[%p1%d q, Se=\E[2 q, rmcup=\E[?1049l, smacs=^N, rmacs=^O,
	acsc=qqxx, enacs=\E)0, kcuu1=\EOA, kf1=\EOP,
kel-bare|nothing but a half of the cursor pair,
	civis=\E[?25l,
xterm-kel|an xterm by name without Ss,
	colors#0,
kel-paper|a hard-copy terminal, which setupterm refuses,
	hc,
)";

struct TermCase {
    const char* term;
    bool known;
    int colours;
    bool mouse;
    std::string cursorShapeReset;  // empty: no cursor shapes
    std::string hideCursor, showCursor, leaveAlternateScreen;
    std::vector<std::pair<std::string, uint16_t>> keys;
};

const std::string kHide = "\x1b[?25l", kShow = "\x1b[?25h";

const TermCase kTermCases[] = {
    {"kel-full",
     true,
     256,
     true,
     "\x1b[2 q",
     kHide,
     "\x1b[?12l\x1b[?25h",
     "\x1b[?1049l",
     {{"\x1bOA", NamedKeyCode(NamedKey::Up)}, {"\x1bOP", NamedKeyCode(NamedKey::F1)}}},
    // Without cnorm the cursor could be hidden for good: both stay the xterm forms.
    {"kel-bare", true, 8, false, "", kHide, kShow, "", {}},
    // An xterm by name has the cursor shapes and the mouse; no colours read as eight.
    {"xterm-kel", true, 8, true, "\x1b[0 q", kHide, kShow, "", {}},
    {"kel-paper", false, 8, false, "", kHide, kShow, "", {}},
    // No entry: an xterm family's name still gets the mouse and the alternate screen's end.
    {"xterm-kel-nowhere", false, 8, true, "", kHide, kShow, "\x1b[?1049l", {}},
    {"kel-nowhere", false, 8, false, "", kHide, kShow, "", {}},
    {"", false, 8, false, "", kHide, kShow, "", {}},
};

class TerminfoTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/kel_terminfo_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = new std::string(pattern);
        std::ofstream(*folder_ + "/entries.src") << kEntries;
        std::string command = "tic -x -o '" + *folder_ + "' '" + *folder_ + "/entries.src'";
        ASSERT_EQ(std::system(command.c_str()), 0) << "tic (ncurses-bin) compiles the test's entries";
    }
    static void TearDownTestSuite() {
        std::string command = "rm -rf '" + *folder_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        delete folder_;
    }
    void SetUp() override {
        for (const char* variable : {"TERM", "TERMINFO"}) {
            const char* value = std::getenv(variable);
            saved_.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("TERMINFO", folder_->c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [variable, value] : saved_) {
            if (value) {
                setenv(variable, value->c_str(), 1);
            } else {
                unsetenv(variable);
            }
        }
    }

    static std::string* folder_;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

std::string* TerminfoTest::folder_ = nullptr;

TEST_F(TerminfoTest, TakesWhatTheEntrySaysAndTheXtermFormsWhereItSaysNothing) {
    for (const TermCase& c : kTermCases) {
        SCOPED_TRACE(c.term);
        setenv("TERM", c.term, 1);
        TerminalInfo info = ReadTerminalInfo(-1);
        EXPECT_EQ(info.name, c.term);
        EXPECT_EQ(info.known, c.known);
        EXPECT_EQ(info.colours, c.colours);
        EXPECT_EQ(info.mouse, c.mouse);
        EXPECT_EQ(info.cursorShapes, !c.cursorShapeReset.empty());
        EXPECT_EQ(info.cursorShapeReset, c.cursorShapeReset);
        EXPECT_EQ(info.hideCursor, c.hideCursor);
        EXPECT_EQ(info.showCursor, c.showCursor);
        EXPECT_EQ(info.leaveAlternateScreen, c.leaveAlternateScreen);
        EXPECT_EQ(info.keys, c.keys);
    }
}

TEST_F(TerminfoTest, LineDrawingComesFromTheEntry) {
    setenv("TERM", "kel-full", 1);
    TerminalInfo info = ReadTerminalInfo(-1);
    EXPECT_EQ(info.lineDrawingOn, "\x0e");
    EXPECT_EQ(info.lineDrawingOff, "\x0f");
    EXPECT_EQ(info.acsc, "qqxx");
    EXPECT_EQ(info.enableLineDrawing, "\x1b)0");
    setenv("TERM", "kel-bare", 1);
    info = ReadTerminalInfo(-1);
    EXPECT_EQ(info.lineDrawingOn, "");
    EXPECT_EQ(info.acsc, "");
}

}  // namespace
}  // namespace platform::host
