// A message box and the help window in a real terminal: frames, shadows and colours, driven
// by keys and mouse clicks, with kel_main started by hand in an empty folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/version.h"
#include "tests/e2e/harness.h"
#include "tests/support/utf8_columns.h"

namespace {

// The first line of every help window's header.
const std::string kHelpHeader = std::string("KELVARIN MANAGER v") + kKelvarinVersion;

namespace fs = std::filesystem;
using e2e::Key;
using e2e::PtySession;

constexpr int kWaitMs = 15000;

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

class ToolkitOnATerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::ProgramBuilt("kel_main")) GTEST_SKIP() << "kel_main not built";
        folder_ = std::make_unique<e2e::TempDir>();
        fs::copy_file(e2e::FakedDateBinPath("kel_main"), folder_->File("kel_main"));
        e2e::LaunchOptions options;
        options.program = folder_->File("kel_main");
        options.workingDirectory = folder_->Path();
        options.fakeTime = "1993-03-15 10:00:00";
        ASSERT_TRUE(session_.Start(options)) << session_.LastError();
    }
    // Cells columns first..last of a row.
    std::string Cells(int row, int first, int last) {
        return Utf8Columns(session_.RowText(row), first, last - first + 1);
    }
    void ExpectColours(int row, int column, int fg, int bg) {
        e2e::CellColours colours = session_.Colours(row, column);
        EXPECT_EQ(colours.fgIndex, e2e::CubeIndex(fg)) << row << "," << column;
        EXPECT_EQ(colours.bgIndex, e2e::CubeIndex(bg)) << row << "," << column;
    }

    std::unique_ptr<e2e::TempDir> folder_;
    PtySession session_;
};

TEST_F(ToolkitOnATerminal, AMessageBoxAndItsHelpByKeysAndClicks) {
    // No settings yet: the first notice, with a Help button because it has a topic.
    ASSERT_TRUE(session_.WaitForText(" KELVARIN.DAT FILE DOESN'T EXIST ", kWaitMs));
    ASSERT_TRUE(session_.WaitForQuiet());
    // 33 characters: the box spans columns 20-61, rows 9-17, the divider on row 15.
    EXPECT_EQ(Cells(9, 20, 61), "┌" + Repeat("─", 40) + "┐");
    EXPECT_EQ(Cells(11, 24, 56), " KELVARIN.DAT FILE DOESN'T EXIST ");
    EXPECT_EQ(Cells(13, 34, 47), " <    Ok    > ");
    EXPECT_EQ(Cells(15, 20, 61), "├" + Repeat("─", 40) + "┤");
    EXPECT_EQ(Cells(16, 45, 59), " < F1 - Help > ");
    EXPECT_EQ(Cells(17, 20, 61), "└" + Repeat("─", 40) + "┘");
    ExpectColours(10, 30, 15, 4);  // the box: white on red
    ExpectColours(11, 30, 14, 4);  // the text: yellow
    ExpectColours(13, 36, 15, 0);  // Ok, current: white on black
    ExpectColours(13, 40, 10, 0);  // its hot letter: light green
    ExpectColours(18, 30, 8, 0);   // the shadow below and to the right
    ExpectColours(12, 62, 8, 0);
    ExpectColours(19, 30, 7, 0);  // and nothing beyond it

    // F1: the help window over it, with its own double frame and shadow.
    session_.SendKey(Key::F1);
    ASSERT_TRUE(session_.WaitForRowText(5, kHelpHeader, kWaitMs));
    ASSERT_TRUE(session_.WaitForQuiet());
    EXPECT_EQ(Cells(4, 15, 23), "╔" + Repeat("═", 8));
    EXPECT_EQ(Cells(4, 24, 56), " KELVARIN.DAT FILE DOESN'T EXIST ");
    EXPECT_EQ(Cells(7, 15, 65), "╟" + Repeat("─", 49) + "▲");
    EXPECT_EQ(Cells(22, 38, 53), " < Esc - exit > ");
    EXPECT_EQ(Cells(8, 17, 52), "    KELVARIN.DAT keeps the program's");
    ExpectColours(9, 20, 0, 3);    // black on cyan
    ExpectColours(22, 40, 14, 4);  // the exit text
    ExpectColours(23, 16, 8, 0);   // the shadow row
    ExpectColours(10, 66, 8, 0);
    // Esc closes it; the box is back as it was.
    session_.SendKey(Key::Esc);
    ASSERT_TRUE(session_.WaitForNoText(kHelpHeader, kWaitMs));
    ASSERT_TRUE(session_.WaitForQuiet());
    EXPECT_EQ(Cells(9, 20, 61), "┌" + Repeat("─", 40) + "┐");
    EXPECT_EQ(Cells(5, 15, 40), std::string(26, ' '));

    // A click on Ok closes the box; the main screen's search finds nothing for today.
    ASSERT_TRUE(session_.MouseReportingOn());
    session_.Click(13, 40);
    ASSERT_TRUE(session_.WaitForText(" NO APPOINTMENTS TO VIEW FOR TODAY ", kWaitMs));
    ASSERT_TRUE(session_.WaitForQuiet());
    EXPECT_EQ(Cells(9, 19, 62), "┌" + Repeat("─", 42) + "┐");
    ExpectColours(10, 30, 15, 4);
    ExpectColours(18, 30, 8, 0);
    // A right click opens the help; a click on its exit text closes it.
    session_.Click(12, 30, 2);  // button 2: the right one
    ASSERT_TRUE(session_.WaitForRowText(5, kHelpHeader, kWaitMs));
    ASSERT_TRUE(session_.WaitForQuiet());
    EXPECT_EQ(Cells(4, 24, 58).find("NO APPOINTMENTS TO VIEW FOR TODAY") != std::string::npos, true);
    session_.Click(22, 44);
    ASSERT_TRUE(session_.WaitForNoText(kHelpHeader, kWaitMs));
    // Enter takes the Ok; the program goes on to its main menu, which q leaves.
    session_.SendKey(Key::Enter);
    ASSERT_TRUE(session_.WaitForNoText(" NO APPOINTMENTS TO VIEW FOR TODAY ", kWaitMs));
    session_.SendText("q");
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session_.WaitForExit(kWaitMs, exitCode, signal));
    EXPECT_EQ(signal, 0);
    EXPECT_TRUE(fs::exists(folder_->File("KELVARIN.DAT")));
}

}  // namespace
