// The settings screens on the real terminal: the viewer picked by walking the file system in
// the file selector, saved, and run on the next message; a colour changed on the colour
// screen, shown on the main screen, and still there after a restart.
#include <gtest/gtest.h>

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
const char* const kTodaysMessage = "03-15-93.APT";
const char* const kMissingSettings = "KELVARIN.DAT FILE DOESN'T EXIST";
const char* const kNothingToday = "NO APPOINTMENTS TO VIEW FOR TODAY";
constexpr int kSettingsSize = 476;
constexpr int kViewerNameAt = 282;
constexpr int kMainFieldBgAt = 15 + 4;
constexpr int kWaitMs = 10000;

class ScreensTest : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::ProgramBuilt("kel_main")) GTEST_SKIP() << "kel_main not built";
        if (!fs::exists("/usr/bin/less")) GTEST_SKIP() << "less is not installed";
        folder_ = std::make_unique<e2e::TempDir>();
        fs::copy_file(e2e::FakedDateBinPath("kel_main"), folder_->File("kel_main"));
    }

    // Starts the main program and answers the notices of a first run until the menu shows.
    void StartToTheMenu(PtySession& session, bool firstRun) {
        LaunchOptions options;
        options.program = folder_->File("kel_main");
        options.workingDirectory = folder_->Path();
        options.fakeTime = kToday;
        options.env = {{"LESS", ""}, {"LESSHISTFILE", "-"}};
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        if (firstRun) {
            ASSERT_TRUE(session.WaitForText(kMissingSettings, kWaitMs));
            session.SendKey(Key::Enter);
        }
        ASSERT_TRUE(session.WaitForText(kNothingToday, kWaitMs));
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForNoText(kNothingToday, kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
    }

    static void Quit(PtySession& session) {
        session.SendKey(Key::Esc);
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kWaitMs, exitCode, signal)) << session.Screen();
        EXPECT_EQ(exitCode, 0);
    }

    // In the file selector: the directory list takes the focus after two Tabs from the search
    // field (the mouse is present, so every choice brings the focus back there).
    static void EnterDirectory(PtySession& session, const std::string& letter, const std::string& pathLine) {
        session.SendKey(Key::Tab);
        session.SendKey(Key::Tab);
        if (!letter.empty()) session.SendText(letter);
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForRowText(8, pathLine + " ", kWaitMs)) << session.Screen();
        ASSERT_TRUE(session.WaitForQuiet());
    }

    std::string Settings() const { return folder_->Read("KELVARIN.DAT"); }

    std::unique_ptr<e2e::TempDir> folder_;
};

TEST_F(ScreensTest, ViewerPickedInTheSelectorIsSavedAndRunsOnTheNextMessage) {
    PtySession session;
    StartToTheMenu(session, true);
    session.SendText("v");
    ASSERT_TRUE(session.WaitForText("Set the Viewer", kWaitMs));
    session.SendKey(Key::Tab);  // the Search button
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText("Set the file name", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    ASSERT_TRUE(session.MouseReportingOn());

    // Up from the program's folder to the root, then down to /usr/bin by first letters.
    std::string folder = folder_->Path();
    std::string parent = fs::path(folder).parent_path().string();
    ASSERT_EQ(parent, "/tmp");
    EnterDirectory(session, "", "C:\\tmp");
    EnterDirectory(session, "", "C:\\");
    EnterDirectory(session, "u", "C:\\usr");
    EnterDirectory(session, "b", "C:\\usr\\bin");

    // The file list: l selects the first file starting with l; Down until less is selected.
    // The unfocused directory list has the plain row colours the file list has too.
    int listBg = session.Colours(11, 20).bgIndex;
    auto selectedName = [&]() {
        for (int row = 11; row <= 19; ++row) {
            if (session.Colours(row, 40).bgIndex == listBg) continue;
            std::string name;
            for (int col = 34; col <= 45 && session.CellChar(row, col) != ' '; ++col)
                name += static_cast<char>(session.CellChar(row, col));
            return name;
        }
        return std::string();
    };
    session.SendKey(Key::Tab);
    session.SendKey(Key::Tab);
    session.SendKey(Key::Tab);
    session.SendText("l");
    ASSERT_TRUE(
        session.WaitUntil([&] { return selectedName().rfind("l", 0) == 0; }, kWaitMs, "a file starting with l"));
    for (int down = 0; down < 60 && selectedName() != "less"; ++down) {
        std::string before = selectedName();
        session.SendKey(Key::Down);
        ASSERT_TRUE(session.WaitUntil([&] { return selectedName() != before; }, kWaitMs, "the next file"));
    }
    ASSERT_EQ(selectedName(), "less") << session.Screen();
    session.SendKey(Key::Enter);

    ASSERT_TRUE(session.WaitForRowText(8, "C:\\usr\\bin\\less ", kWaitMs)) << session.Screen();
    session.SendKey(Key::Enter);  // the name: on to the options
    session.SendKey(Key::Enter);  // the options: OK, saved
    ASSERT_TRUE(session.WaitForNoText("Set the Viewer", kWaitMs));

    std::string settings = Settings();
    ASSERT_EQ(settings.size(), static_cast<size_t>(kSettingsSize));
    EXPECT_EQ(std::string(settings.c_str() + kViewerNameAt), "C:\\usr\\bin\\less");

    // A message for today: Search lists it and Enter opens it in less.
    folder_->Write(kTodaysMessage, "Dentist at ten\n");
    session.SendText("s");
    ASSERT_TRUE(session.WaitForText("Message for Today!", kWaitMs));
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText("Dentist at ten", kWaitMs)) << session.Screen();
    session.SendText("q");
    ASSERT_TRUE(session.WaitForText("DO YOU NEED TO DELETE THIS FILE?", kWaitMs));
    session.SendKey(Key::Esc);  // keep it
    ASSERT_TRUE(session.WaitForNoText("DO YOU NEED TO DELETE THIS FILE?", kWaitMs));
    EXPECT_TRUE(fs::exists(folder_->File(kTodaysMessage)));
    session.SendKey(Key::Esc);  // leave the message windows
    ASSERT_TRUE(session.WaitForNoText("Message for Today!", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    Quit(session);
}

TEST_F(ScreensTest, MainFieldColourShowsAndSurvivesARestart) {
    int before = -1, after = -1;
    {
        PtySession session;
        StartToTheMenu(session, true);
        before = session.Colours(3, 1).bgIndex;
        session.SendText("c");
        ASSERT_TRUE(session.WaitForText("< Next window >", kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendText("M");  // the main field's background, one step on
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendKey(Key::Esc);  // OK
        ASSERT_TRUE(session.WaitForNoText("< Next window >", kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
        after = session.Colours(3, 1).bgIndex;
        EXPECT_NE(after, before);
        EXPECT_EQ(session.Colours(12, 40).bgIndex, after);  // the whole field
        Quit(session);
    }
    std::string settings = Settings();
    ASSERT_EQ(settings.size(), static_cast<size_t>(kSettingsSize));
    EXPECT_EQ(static_cast<uint8_t>(settings[kMainFieldBgAt]), 9);  // 8, dark grey, stepped to 9

    PtySession again;
    StartToTheMenu(again, false);
    EXPECT_EQ(again.Colours(3, 1).bgIndex, after);
    Quit(again);
}

}  // namespace
