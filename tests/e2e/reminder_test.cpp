// The reminder on a real terminal: kel_main from the build in a fresh folder with message
// files, a recording viewer and editor, on 15 March 1993.
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/utf8_columns.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::LaunchOptions;
using e2e::PtySession;

// The same instant serves as the faked clock and as the time stamp of the message files, so
// "today" and the Created date on the screen agree: March 15, 1993.
const char* const kMonday = "1993-03-15 10:00:00";
constexpr int kWaitMs = 10000;

// A $$ part matches any month, day or year. On 15 March 1993 seven names are due: 03-15-93 for
// today, two earlier dates, and the four patterns that fit. 03-16-93, $$-16-$$ and 04-$$-$$ are
// not due and prove that the search leaves them out.
const char* const kMarchMessages[] = {
    "03-15-93.APT", "03-14-93.APT", "12-31-92.APT", "03-16-93.APT", "$$-15-$$.APT",
    "03-$$-$$.APT", "$$-$$-93.APT", "$$-$$-$$.APT", "$$-16-$$.APT", "04-$$-$$.APT",
};

// Records its arguments, one bracketed word after another, a line a run. The editor also
// leaves a backup as many editors do: the message name with the extension BAK.
const char* const kRecorder =
    "#!/bin/sh\n"
    "log=\"${0%/*}/${0##*/}.log\"\n"
    "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$log\"\n"
    "echo >> \"$log\"\n";
// Appended to kRecorder, so it runs after the arguments are logged. ${1%.APT} cuts the extension:
// 12-31-92.APT gives 12-31-92.BAK beside it.
const char* const kBackupMaker = "case \"$1\" in *.APT) echo old > \"${1%.APT}.BAK\";; esac\n";

// Builds a settings record of 476 bytes: 42 colours at 15 to 56, the editor's name from 57, the
// viewer's from 282 and its options from 411. The zero fill ends each string, so a viewer name
// must stay under 129 bytes and the options under 65; longer ones would run into the next field or
// lengthen the record.
std::string SettingsFile(const std::string& editor, const std::string& viewer, const std::string& viewerOptions) {
    std::string record(476, '\0');
    record[0] = 21;
    const unsigned char colours[42] = {11, 1,  14, 7, 8, 15, 6,  0, 0,  15, 8, 7,  8, 15, 4, 14, 7,  8,  8,  7,  7,
                                       8,  14, 4,  7, 8, 14, 15, 4, 14, 15, 4, 15, 0, 10, 0, 3,  14, 14, 13, 14, 4};
    for (int i = 0; i < 42; ++i) record[15 + i] = static_cast<char>(colours[i]);
    // Replacing as many bytes as are written keeps every later offset and the total size
    // unchanged; an insert would shift the fields behind it.
    record.replace(57, editor.size(), editor);
    record.replace(282, viewer.size(), viewer);
    record.replace(282 + 129, viewerOptions.size(), viewerOptions);
    unsigned sum = 0;
    // The checksum covers bytes 2 to 475, leaving out byte 0 and its own place, so it must be
    // computed after all fields are filled in. The cast keeps bytes above 127 from counting as
    // negative. A sum of 1000 would be stored as 1000 % 256 = 232.
    for (int i = 2; i < 476; ++i) sum += static_cast<unsigned char>(record[i]);
    record[1] = static_cast<char>(sum % 256);
    return record;
}

// Columns col1..col1 + length - 1 of a row (1-based), whatever their UTF-8 lengths.
std::string Columns(PtySession& session, int row1, int col1, int length) {
    return Utf8Columns(session.RowText(row1), col1, length);
}

class ReminderTest : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::ProgramBuilt("kel_main")) GTEST_SKIP() << "kel_main not built";
        folder_ = std::make_unique<e2e::TempDir>();
        fs::copy_file(e2e::FakedDateBinPath("kel_main"), folder_->File("kel_main"));
        folder_->Write("viewer", kRecorder);
        folder_->Write("editor", std::string(kRecorder) + kBackupMaker);
        for (const char* program : {"viewer", "editor"}) {
            fs::permissions(folder_->File(program), fs::perms::owner_all, fs::perm_options::add);
        }
        for (const char* name : kMarchMessages) {
            folder_->Write(name, std::string("Message ") + name + "\n");
            ASSERT_TRUE(folder_->SetTime(name, kMonday));
        }
        WriteSettings(folder_->File("editor"), folder_->File("viewer"), "-x 'two words' ;$(id)");
    }

    // SetUp writes usable settings; a test that needs others calls this again before it starts the
    // program.
    void WriteSettings(const std::string& editor, const std::string& viewer, const std::string& options) {
        folder_->Write("KELVARIN.DAT", SettingsFile(editor, viewer, options));
    }

    // Prepares the launch and starts nothing; the test hands the result to PtySession::Start.
    LaunchOptions Start(const std::string& lcTime = "en_US.UTF-8") {
        LaunchOptions options;
        options.program = folder_->File("kel_main");
        options.workingDirectory = folder_->Path();
        options.fakeTime = kMonday;
        options.env = {{"LC_TIME", lcTime}};
        // LOCPATH makes the C library look in that folder for locales. It is set just for a test
        // that has called MakeLocales first.
        if (!locales_.empty()) options.env.push_back({"LOCPATH", locales_});
        return options;
    }

    bool Exists(const std::string& name) const { return fs::exists(folder_->File(name)); }
    // kRecorder derives the log's name from its own path, so viewer writes viewer.log in this
    // folder. Runs are appended, one line each, so a later check sees the earlier runs too.
    std::string Log(const std::string& program) const { return folder_->Read(program + ".log"); }
    std::string Path(const std::string& name) const { return folder_->File(name); }

    // The three locales of the date-line test, made here when the system lacks them.
    bool MakeLocales() {
        const char* const names[] = {"en_US", "en_GB", "sv_SE"};
        locales_ = folder_->File("locales");
        fs::create_directory(locales_);
        for (const char* name : names) {
            std::string command =
                "localedef -i " + std::string(name) + " -f UTF-8 " + locales_ + "/" + name + ".UTF-8 >/dev/null 2>&1";
            // localedef can return nonzero for mere warnings and still write the locale, so it
            // counts as failed when the output is absent as well.
            if (std::system(command.c_str()) != 0 && !fs::exists(locales_ + "/" + name + ".UTF-8")) return false;
        }
        return true;
    }

    // Sends no key itself: the caller must already have pressed the one that ends the program.
    static void Quit(PtySession& session) {
        int exitCode = -1, signal = 0;
        if (!session.WaitForExit(kWaitMs, exitCode, signal)) session.Kill();
        EXPECT_EQ(signal, 0);
    }

    // Created in SetUp after the skip checks. The sessions are locals of the test bodies, so they
    // are destroyed before the folder.
    std::unique_ptr<e2e::TempDir> folder_;
    // Empty until MakeLocales runs; Start then leaves LOCPATH alone.
    std::string locales_;
};

TEST_F(ReminderTest, SearchShowsTodaysMessagesViewsAndDeletesThem) {
    PtySession session;
    ASSERT_TRUE(session.Start(Start())) << session.LastError();
    ASSERT_TRUE(session.WaitForText(" Messages Found ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());

    EXPECT_EQ(session.RowText(1), " Search  Appointments  Make  Viewer  Editor  Colors            Quit   F1 - Help ");
    EXPECT_EQ(Columns(session, 2, 33, 16), "KELVARIN MANAGER");
    EXPECT_EQ(session.RowTextTrimmed(24), std::string(56, ' ') + " Monday, March 15, 1993");
    EXPECT_EQ(Columns(session, 24, 57, 24), " Monday, March 15, 1993 ");
    // The default colours: the title in white on brown, the current command in yellow.
    EXPECT_EQ(session.Colours(2, 33).fgIndex, e2e::CubeIndex(15));
    EXPECT_EQ(session.Colours(2, 33).bgIndex, e2e::CubeIndex(6));
    EXPECT_EQ(session.Colours(1, 2).fgIndex, e2e::CubeIndex(14));

    EXPECT_EQ(Columns(session, 4, 5, 72), "┌─────────────────────────── Messages Found ───────────────────────────┐");
    EXPECT_EQ(Columns(session, 7, 7, 68), "  Message length: 21           Created:     March 15, 1993     R/W  ");
    EXPECT_EQ(Columns(session, 11, 7, 33), "  December 31, 1992        21    ");
    EXPECT_EQ(Columns(session, 12, 7, 33), "     March 14, 1993        21    ");
    EXPECT_EQ(Columns(session, 11, 42, 33), "     ????? ??, ????        21    ");
    EXPECT_EQ(Columns(session, 12, 42, 33), "     ????? 15, ????        21    ");
    EXPECT_EQ(Columns(session, 13, 42, 33), "     March ??, ????        21    ");
    EXPECT_EQ(Columns(session, 14, 42, 33), "     ????? ??, 1993        21    ");
    EXPECT_EQ(Columns(session, 19, 22, 17), " 2 file(s) found ");
    EXPECT_EQ(Columns(session, 19, 57, 17), " 4 file(s) found ");
    EXPECT_EQ(session.RowTextTrimmed(25).substr(0, 50), " Tab - next field, Enter - view message, F1 - help");

    // Enter views today's message; the path is one word, the options plain words.
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE THIS FILE? ", kWaitMs));
    EXPECT_EQ(Log("viewer"), "[" + Path("03-15-93.APT") + "][-x]['two][words'][;$(id)]\n");
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText("No message found.", kWaitMs));
    EXPECT_FALSE(Exists("03-15-93.APT"));

    // Every other message in turn: the lists are rebuilt after each, until nothing is left.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE THIS FILE? ", kWaitMs)) << i;
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForNoText(" DO YOU NEED TO DELETE THIS FILE? ", kWaitMs));
    }
    ASSERT_TRUE(session.WaitForText(" NO APPOINTMENTS TO VIEW FOR TODAY ", kWaitMs));
    for (const char* name : {"12-31-92.APT", "03-14-93.APT", "$$-15-$$.APT", "$$-$$-$$.APT"}) {
        EXPECT_FALSE(Exists(name)) << name;
    }
    EXPECT_TRUE(Exists("03-16-93.APT"));
    session.SendKey(Key::Enter);  // the notice; then Quit is highlighted
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Enter);
    Quit(session);
}

TEST_F(ReminderTest, AppointmentsEditAndTheMouse) {
    PtySession session;
    ASSERT_TRUE(session.Start(Start())) << session.LastError();
    ASSERT_TRUE(session.WaitForText(" Messages Found ", kWaitMs));
    // A click means something to the program once it has asked the terminal for mouse reports,
    // which may be later than the first text.
    ASSERT_TRUE(session.WaitUntil([&] { return session.MouseReportingOn(); }, kWaitMs, "mouse reporting"));

    // A click on the menu bar switches to Appointments.
    session.Click(1, 12);
    ASSERT_TRUE(session.WaitForText(" List of Appointments ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    // Here every fixed date is listed, due or not, ordered by year first: 12-31-92, 03-14-93,
    // 03-15-93 and 03-16-93 fill rows 7 to 10.
    EXPECT_EQ(Columns(session, 7, 7, 33), "  December 31, 1992        21    ");
    EXPECT_EQ(Columns(session, 10, 7, 33), "     March 16, 1993        21    ");

    // Enter edits the first entry; the editor's backup is offered for deletion.
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE .BAK FILE? ", kWaitMs));
    EXPECT_EQ(Log("editor"), "[" + Path("12-31-92.APT") + "]\n");
    EXPECT_TRUE(Exists("12-31-92.BAK"));
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForNoText(" DO YOU NEED TO DELETE .BAK FILE? ", kWaitMs));
    ASSERT_TRUE(session.WaitForText(" List of Appointments ", kWaitMs));
    EXPECT_FALSE(Exists("12-31-92.BAK"));
    EXPECT_TRUE(Exists("12-31-92.APT"));

    // A double click on the right list's second row opens $$-15-$$.
    ASSERT_TRUE(session.WaitForQuiet());
    // The editor has run on the same terminal in between, so mouse reporting is awaited anew.
    ASSERT_TRUE(session.WaitUntil([&] { return session.MouseReportingOn(); }, kWaitMs, "mouse reporting again"));
    // The second press comes once the first has moved the focus, as a hand's would.
    session.Click(8, 50);
    // Row 8 is the clicked entry and row 9 its neighbour; differing backgrounds show that the
    // selection has arrived.
    ASSERT_TRUE(session.WaitUntil([&] { return session.Colours(8, 45).bgIndex != session.Colours(9, 45).bgIndex; },
                                  kWaitMs, "the row selected"));
    session.Click(8, 50);
    ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE .BAK FILE? ", kWaitMs));
    // The log already has the line of the first edit, so this looks for the name within it.
    EXPECT_NE(Log("editor").find("[" + Path("$$-15-$$.APT") + "]"), std::string::npos);
    session.SendKey(Key::Esc);
    ASSERT_TRUE(session.WaitForText(" List of Appointments ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Esc);  // closes the window
    ASSERT_TRUE(session.WaitForNoText(" List of Appointments ", kWaitMs));
    session.SendKey(Key::Esc);  // leaves the menu
    Quit(session);
}

TEST_F(ReminderTest, MakeComposesTheNameAndStartsTheEditor) {
    PtySession session;
    ASSERT_TRUE(session.Start(Start())) << session.LastError();
    ASSERT_TRUE(session.WaitForText(" Messages Found ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Esc);
    // A lone Esc is told from an Alt key only once nothing follows it for a moment.
    ASSERT_TRUE(session.WaitForNoText(" Messages Found ", kWaitMs));
    // With the window closed the menu has the keys, and the letter picks Make.
    session.SendText("m");
    ASSERT_TRUE(session.WaitForText(" Make File ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    // Any month, any day, any year: Enter walks to OK.
    for (int i = 0; i < 4; ++i) {
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForQuiet());
    }
    ASSERT_TRUE(session.WaitForText("Desired date: multimonth multiday, multiyear?", kWaitMs));
    // The box drops input typed before it is up: answer once it has finished drawing.
    ASSERT_TRUE(session.WaitForQuiet());
    // Nothing was chosen in the lists, so all three parts stay "any" and the name becomes
    // $$-$$-$$.APT.
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitUntil([&] { return !Log("editor").empty(); }, kWaitMs, "the editor"));
    EXPECT_EQ(Log("editor"), "[" + Path("$$-$$-$$.APT") + "]\n");
    ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE .BAK FILE? ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Esc);
    ASSERT_TRUE(session.WaitForNoText(" DO YOU NEED TO DELETE .BAK FILE? ", kWaitMs));

    // March 15, 1993.
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Up);  // OK -> Month
    // Each list still stands on its "any" entry, so three steps reach March, fifteen reach day 15
    // and two reach 1993. Each Enter moves on to the next field, the last one to OK.
    for (int i = 0; i < 3; ++i) session.SendKey(Key::Down);
    session.SendKey(Key::Enter);
    for (int i = 0; i < 15; ++i) session.SendKey(Key::Down);
    session.SendKey(Key::Enter);
    session.SendKey(Key::Down);
    session.SendKey(Key::Down);
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText("Desired date: March 15, 1993?", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Enter);
    // Waiting for a log that is not empty would succeed at once, because the first run's line is
    // already there.
    ASSERT_TRUE(session.WaitUntil([&] { return Log("editor").find("03-15-93.APT") != std::string::npos; }, kWaitMs,
                                  "the editor on 03-15-93.APT"));
    EXPECT_EQ(Log("editor"), "[" + Path("$$-$$-$$.APT") + "]\n[" + Path("03-15-93.APT") + "]\n");
    ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE .BAK FILE? ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForNoText(" DO YOU NEED TO DELETE .BAK FILE? ", kWaitMs));
    EXPECT_FALSE(Exists("03-15-93.BAK"));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Esc);
    ASSERT_TRUE(session.WaitForNoText(" Make File ", kWaitMs));
    session.SendKey(Key::Esc);
    Quit(session);
}

TEST_F(ReminderTest, ViewerNotSetAsksForItsName) {
    // Replaces the settings from SetUp with an empty viewer name; the checksum is computed afresh,
    // so the record stays consistent.
    WriteSettings(folder_->File("editor"), "", "");
    PtySession session;
    ASSERT_TRUE(session.Start(Start())) << session.LastError();
    ASSERT_TRUE(session.WaitForText(" Messages Found ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText(" SET THE VIEWER'S NAME! ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Enter);  // Ok opens the viewer settings
    ASSERT_TRUE(session.WaitForText(" Set the Viewer ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_FALSE(session.ScreenContains(" SET THE VIEWER'S NAME! "));
    // The missing name must be noticed before anything is run.
    EXPECT_EQ(Log("viewer"), "");

    // The name given there is tried at once.
    session.SendText(Path("viewer"));
    session.SendKey(Key::Enter);  // on to the options
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE THIS FILE? ", kWaitMs));
    // The options were left empty, so the path is the sole argument.
    EXPECT_EQ(Log("viewer"), "[" + Path("03-15-93.APT") + "]\n");
    session.Kill();
}

// Whole on 24 rows too: the main screen there goes without its title row, the header keeps row 2.
TEST_F(ReminderTest, TheHeaderStaysAboveTheViewersOutput) {
    for (int rows : {25, 24}) {
        SCOPED_TRACE(rows);
        // A viewer that writes a line and waits for the user.
        folder_->Write("viewer", "#!/bin/sh\necho \"viewer output: $1\"\nread answer\n");
        LaunchOptions options = Start();
        options.rows = rows;
        PtySession session;
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        ASSERT_TRUE(session.WaitForText(" Messages Found ", kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForText("viewer output: ", kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());

        std::string dosFolder = "C:" + folder_->Path();
        for (char& c : dosFolder) {
            if (c == '/') c = '\\';
        }
        EXPECT_EQ(session.RowTextTrimmed(1), "Viewer: " + Path("viewer"));
        EXPECT_EQ(session.RowTextTrimmed(2), "File:   " + dosFolder + "\\03-15-93.APT");
        EXPECT_EQ(session.RowTextTrimmed(3), "Options: -x 'two words' ;$(id)");
        EXPECT_EQ(session.RowTextTrimmed(4), "");
        EXPECT_EQ(session.RowTextTrimmed(5), "Loading ...");
        EXPECT_EQ(session.RowTextTrimmed(6), "viewer output: " + Path("03-15-93.APT"));
        // Green labels, yellow values, the cyan loading line.
        EXPECT_EQ(session.Colours(1, 1).fgIndex, e2e::CubeIndex(2));
        EXPECT_EQ(session.Colours(1, 9).fgIndex, e2e::CubeIndex(14));
        EXPECT_EQ(session.Colours(3, 10).fgIndex, e2e::CubeIndex(14));
        EXPECT_EQ(session.Colours(5, 1).fgIndex, e2e::CubeIndex(3));

        session.SendKey(Key::Enter);  // the viewer ends
        ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE THIS FILE? ", kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendKey(Key::Esc);
        ASSERT_TRUE(session.WaitForText(" Messages Found ", kWaitMs));
        session.Kill();
    }
}

// No such process, or one that has ended and waits to be reaped.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    if (!(stat >> pidField >> name >> state)) return true;
    return state == "Z";
}

pid_t ChildOf(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

// A logout's SIGHUP or a kill while the viewer runs: the viewer (and what it started) gets the
// signal and is waited for, then the program ends as on any exit, the settings saved, and by
// the signal; nothing is left running on the alternate screen.
TEST_F(ReminderTest, AnEndingSignalWhileTheViewerRunsEndsTheViewerFirst) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        // Full-screen as less is, and like less it puts the screen back when it is told to end.
        folder_->Write("viewer",
                       "#!/bin/sh\necho $$ > \"${0%/*}/viewer.pid\"\n"
                       "trap 'printf \"\\033[?25h\\033[?1049l\"; exit 1' TERM HUP\n"
                       "printf '\\033[?1049h\\033[?25l'\nsleep 30\n");
        fs::remove(folder_->File("viewer.pid"));
        PtySession session;
        ASSERT_TRUE(session.Start(Start())) << session.LastError();
        ASSERT_TRUE(session.WaitForText(" Messages Found ", kWaitMs));
        ASSERT_TRUE(session.WaitForQuiet());
        session.SendKey(Key::Enter);
        pid_t viewer = 0, sleep = 0;
        ASSERT_TRUE(session.WaitUntil(
            [&] {
                std::string pid = folder_->Read("viewer.pid");
                if (pid.empty()) return false;
                viewer = std::stoi(pid);
                sleep = ChildOf(viewer);
                return sleep > 0 && session.AltScreen();
            },
            kWaitMs, "the viewer running"));
        // Whatever the exit writes now, it writes anew.
        fs::remove(folder_->File("KELVARIN.DAT"));
        session.Signal(sig);
        int exitCode = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kWaitMs, exitCode, signal));
        EXPECT_EQ(signal, sig);
        EXPECT_TRUE(Ended(viewer));
        EXPECT_TRUE(session.WaitUntil([&] { return Ended(sleep); }, kWaitMs, "the viewer's sleep ended"));
        EXPECT_EQ(folder_->Read("KELVARIN.DAT").size(), 476u);
        EXPECT_FALSE(session.AltScreen());
        EXPECT_TRUE(session.CursorVisible());
        EXPECT_FALSE(session.MouseReportingOn());
        struct termios before = session.InitialModes(), after = session.SlaveModes();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        // The cleared display of an interactive run's end.
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.RowTextTrimmed(row), "") << session.Screen();
    }
}

TEST_F(ReminderTest, DateLineInTheCountryOrders) {
    // Must come before Start, which passes the folder on through LOCPATH.
    if (!MakeLocales()) GTEST_SKIP() << "localedef cannot make the locales";
    const struct {
        const char* locale;
        const char* line;
    } cases[] = {
        {"en_US.UTF-8", " Monday, March 15, 1993 "},
        {"en_GB.UTF-8", " Monday, 15 March 1993 "},
        {"sv_SE.UTF-8", " 1993, March 15, Monday "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // With no messages the program goes straight to its notice. Later rounds find the files
        // already gone, which fs::remove accepts.
        for (const char* name : kMarchMessages) fs::remove(folder_->File(name));
        PtySession session;
        ASSERT_TRUE(session.Start(Start(c.locale))) << session.LastError();
        ASSERT_TRUE(session.WaitForText(" NO APPOINTMENTS TO VIEW FOR TODAY ", kWaitMs));
        std::string line = c.line;
        // The line ends at column 80, so it starts at 81 less its length: 57 for the 24 characters
        // of the American form, 58 for the 23 of the British one. The text is plain ASCII, so
        // bytes and columns agree.
        EXPECT_EQ(Columns(session, 24, 81 - static_cast<int>(line.size()), static_cast<int>(line.size())), line);
        session.SendKey(Key::Enter);
        ASSERT_TRUE(session.WaitForQuiet());
        // The first Enter closed the notice and left Quit highlighted; this one chooses it.
        session.SendKey(Key::Enter);
        Quit(session);
    }
}

// Names whose dates compose to another name (00-05-93.APT and 1$-05-93.APT to $$-05-93.APT, the
// read-only 03-00-20.APT to 03-$$-20.APT), beside things named like messages that hold no file:
// each row is its own file's, and the viewer gets the file that was picked.
TEST_F(ReminderTest, EachRowIsTheFileItWasFoundBy) {
    for (const char* name : kMarchMessages) fs::remove(folder_->File(name));
    const struct {
        const char* name;
        int bytes;
        fs::perms mode;
    } files[] = {
        {"00-05-93.APT", 42,
         fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec},
        {"$$-05-93.APT", 77,
         fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec},
        {"03-00-20.APT", 11, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"1$-05-93.APT", 19,
         fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec},
        {"target", 5, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec},
    };
    for (const auto& f : files) {
        folder_->Write(f.name, std::string(f.bytes, 'x'));
        fs::permissions(folder_->File(f.name), f.mode);
    }
    fs::create_symlink("target", folder_->File("03-09-20.APT"));  // a link to a file: a message
    ASSERT_EQ(mkfifo(folder_->File("03-10-20.APT").c_str(), 0666), 0);
    fs::create_directory(folder_->File("03-11-20.APT"));
    int unixSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(unixSocket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = folder_->File("03-12-20.APT");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("nothing", folder_->File("03-13-20.APT"));

    // A day when every name here is belated.
    LaunchOptions options = Start();
    options.fakeTime = "2021-01-04 10:00:00";
    if (geteuid() == 0) {
        // Root may write any file: the read-only one is only read-only to another user.
        const struct passwd* nobody = getpwnam("nobody");
        const struct group* nogroup = getgrnam("nogroup");
        if (!nobody || !nogroup) GTEST_SKIP() << "no user nobody";
        options.uid = static_cast<int>(nobody->pw_uid);
        options.gid = static_cast<int>(nogroup->gr_gid);
        for (const char* path : {"", "viewer", "editor"}) fs::permissions(folder_->File(path), fs::perms::all);
        fs::permissions(folder_->File("KELVARIN.DAT"),
                        fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    }
    PtySession session;
    ASSERT_TRUE(session.Start(options)) << session.LastError();
    ASSERT_TRUE(session.WaitForText(" Messages Found ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    EXPECT_EQ(Columns(session, 11, 7, 33), " multimonth  5, 1993        42   ");
    EXPECT_EQ(Columns(session, 12, 7, 33), "     March  0, 2020        11  R ");
    EXPECT_EQ(Columns(session, 13, 7, 33), "     March  9, 2020         5    ");
    EXPECT_EQ(Columns(session, 19, 22, 17), " 3 file(s) found ");

    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText(" DO YOU NEED TO DELETE THIS FILE? ", kWaitMs));
    EXPECT_EQ(Log("viewer").substr(0, Path("00-05-93.APT").size() + 2), "[" + Path("00-05-93.APT") + "]");
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Esc);  // keep it
    ASSERT_TRUE(session.WaitForNoText(" DO YOU NEED TO DELETE THIS FILE? ", kWaitMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Down);
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::Enter);
    ASSERT_TRUE(session.WaitForText(" THIS FILE CAN'T BE DELETED ", kWaitMs));
    EXPECT_NE(Log("viewer").find("[" + Path("03-00-20.APT") + "]"), std::string::npos);
    for (const auto& f : files) EXPECT_TRUE(Exists(f.name)) << f.name;
    session.Kill();
    close(unixSocket);
}

}  // namespace
