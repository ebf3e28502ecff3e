// The demo of tools/demo.sh as a newcomer sees it: the launcher's boot sequence runs
// DAILY.BAT, then the reminder lists the messages due, and the run ends cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/harness.h"

namespace {

using e2e::Key;
using e2e::LaunchOptions;
using e2e::PtySession;
using e2e::TempDir;

constexpr const char* kToday = "1993-03-15 10:00:00";  // a Monday

// Today's date and the C locale's month-day-year order make the date line known.
LaunchOptions AtTheDemoDate(LaunchOptions options) {
    options.fakeTime = kToday;
    options.env.push_back({"LC_ALL", "C.UTF-8"});
    return options;
}

bool MakeDemoFolder(const TempDir& dir) {
    LaunchOptions options;
    options.program = "/bin/bash";
    options.args = {e2e::SourcePath("tools/demo_folder.sh"), dir.Path(), e2e::FakedDateBinPath("")};
    PtySession make;
    if (!make.Start(AtTheDemoDate(options))) return false;
    int code = -1, sig = -1;
    bool ended = make.WaitForExit(20000, code, sig);
    EXPECT_EQ(code, 0) << make.Screen();
    return ended && code == 0;
}

TEST(Demo, BootRunsDailyBatThenShowsTheMessagesDue) {
    if (!e2e::ProgramBuilt("kelvarin") || !e2e::ProgramBuilt("kel_main")) {
        GTEST_SKIP() << "kelvarin and kel_main are not built";
    }
    TempDir dir;
    ASSERT_TRUE(MakeDemoFolder(dir));
    EXPECT_FALSE(dir.Read("03-15-93.APT").empty());
    EXPECT_FALSE(dir.Read("$$-15-$$.APT").empty());
    EXPECT_FALSE(dir.Read("README.DOC").empty());

    LaunchOptions options;
    options.program = dir.File("kelvarin");
    options.workingDirectory = dir.Path();
    options.unsetEnv = {"COMSPEC"};
    PtySession s;
    ASSERT_TRUE(s.Start(AtTheDemoDate(options))) << s.LastError();

    // A fresh demo has no settings yet: the first call says so, and Ok makes them.
    ASSERT_TRUE(s.WaitForText("KELVARIN.DAT FILE DOESN'T EXIST", 20000));
    ASSERT_TRUE(s.PressUntilGone(Key::Enter, "KELVARIN.DAT FILE DOESN'T EXIST"));
    // The batch file's lines stand on the screen for a while before the main screen comes.
    ASSERT_TRUE(s.WaitForText("DAILY.BAT: the demo folder's daily batch file", 20000));
    ASSERT_TRUE(s.WaitForText("DAILY.BAT: the reminder follows in two seconds."));
    auto shown = std::chrono::steady_clock::now();
    ASSERT_TRUE(s.WaitForRowText(4, " Messages Found ", 20000));
    EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds(1500));
    EXPECT_NE(s.RowText(2).find("KELVARIN MANAGER"), std::string::npos) << s.Screen();
    EXPECT_NE(s.RowText(7).find("Message length: 149"), std::string::npos) << s.Screen();
    EXPECT_NE(s.RowText(7).find("Created:     March 15, 1993     R/W"), std::string::npos) << s.Screen();
    // Two belated (3 and 10 days ago), three recurring (this day, this month, every day).
    EXPECT_NE(s.RowText(19).find(" 2 file(s) found "), std::string::npos) << s.Screen();
    EXPECT_NE(s.RowText(19).find(" 3 file(s) found "), std::string::npos) << s.Screen();
    EXPECT_EQ(s.RowText(24).substr(s.RowText(24).size() - 24), " Monday, March 15, 1993 ") << s.Screen();

    ASSERT_TRUE(s.PressUntilGone(Key::Esc, " Messages Found "));  // closes the window
    ASSERT_TRUE(s.PressUntilGone(Key::Esc, "Appointments"));      // leaves the main menu
    int code = -1, sig = -1;
    ASSERT_TRUE(s.WaitForExit(20000, code, sig));
    EXPECT_EQ(code, 0) << s.Screen();
    EXPECT_EQ(sig, 0);
    EXPECT_TRUE(s.ScreenContains("Successful completion")) << s.Screen();
    EXPECT_TRUE(s.SlaveModes().c_lflag & ICANON);
    EXPECT_FALSE(s.MouseReportingOn());
    EXPECT_TRUE(s.CursorVisible());
}

TEST(Demo, ReadmeDocIsPlainTextBesideThePrograms) {
    // The banner sends the user to it: shown by any terminal in any locale, as it is typed.
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::string source = read(e2e::SourcePath("docs/README.DOC"));
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(read(e2e::BinPath("README.DOC")), source);
    int number = 0;
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the last line ends with a newline";
        std::string line = source.substr(start, end - start);
        ++number;
        EXPECT_LE(line.size(), 79u) << "line " << number;
        for (char c : line) EXPECT_TRUE(c >= ' ' && c < 127) << "line " << number;
        start = end + 1;
    }
}

}  // namespace
