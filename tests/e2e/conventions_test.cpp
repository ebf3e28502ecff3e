// What a Linux user expects of the two programs besides their screens: --help and --version
// that work anywhere (no terminal) and touch nothing, a wrong option refused, one version
// everywhere, and an installation with its manual pages and its autostart file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/version.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::LaunchOptions;
using e2e::PtySession;

const char* const kBatchFiles[] = {
    "SUNDAY.BAT", "MONDAY.BAT",   "TUESDAY.BAT", "WEDNSDAY.BAT", "THURSDAY.BAT",
    "FRIDAY.BAT", "SATURDAY.BAT", "DAILY.BAT",   "WEEKLY.BAT",   "MONTHLY.BAT",
};
constexpr int kRunMs = 10000;

struct Outcome {
    int exitCode = -1;  // -1: killed, or not ended in time
    std::string out, err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program as a graphical session or a script would: in a session of its own with no
// controlling terminal, the standard input /dev/null, the two outputs into files.
Outcome RunWithoutTerminal(const std::string& folder, const std::string& program,
                           const std::vector<std::string>& args) {
    e2e::TempDir capture;
    std::string outFile = capture.File("out"), errFile = capture.File("err");
    std::vector<std::string> words{folder + "/" + program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setsid();
        int in = open("/dev/null", O_RDONLY);
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome outcome;
    if (child < 0) return outcome;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunMs);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    outcome.out = ReadFile(outFile);
    outcome.err = ReadFile(errFile);
    return outcome;
}

// Every file of the folder with its content.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
}

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class Conventions : public testing::Test {
protected:
    void SetUp() override {
        if (!e2e::ProgramBuilt("kelvarin") || !e2e::ProgramBuilt("kel_main")) GTEST_SKIP() << "programs not built";
        folder_ = std::make_unique<e2e::TempDir>();
        for (const char* program : {"kelvarin", "kel_main"}) {
            fs::copy_file(e2e::BinPath(program), folder_->File(program));
        }
    }
    std::unique_ptr<e2e::TempDir> folder_;
};

// An installation as a login finds it, all ten batch files due; none of these calls may run
// one, write the settings or take the lock.
TEST_F(Conventions, HelpVersionAndAWrongOptionWithoutATerminalTouchNothing) {
    for (const char* name : kBatchFiles)
        folder_->Write(name, "echo " + std::string(name) + " >> \"${0%/*}/runs.log\"\n");
    const std::string version = kKelvarinVersion;
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> inOut;  // pieces of the standard output
        std::string err;                 // the standard error, or a piece of it (errPiece)
        bool errPiece;
    };
    const Case cases[] = {
        {"kelvarin",
         {"--help"},
         0,
         {"Usage: kelvarin [--help | --version]\n", "~/.profile", "\"$HOME/kelvarin/kelvarin\"", "KELVARIN.DAT",
          "README.DOC", "man -l <folder>/share/man/man1/kelvarin.1"},
         "",
         false},
        {"kelvarin", {"--version"}, 0, {"kelvarin (KELVARIN MANAGER) " + version + "\n"}, "", false},
        // Other arguments are ignored as ever; the first one with a '-' decides.
        {"kelvarin", {"anything", "--version"}, 0, {"kelvarin (KELVARIN MANAGER) " + version + "\n"}, "", false},
        {"kel_main",
         {"--help"},
         0,
         {"Usage: kel_main\n", "with no arguments", "kel_main BATCH <code>", "launcher's business", "KELVARIN.DAT",
          "README.DOC", "man -l"},
         "",
         false},
        {"kel_main", {"--version"}, 0, {"kel_main (KELVARIN MANAGER) " + version + "\n"}, "", false},
        {"kelvarin",
         {"-x"},
         2,
         {},
         "kelvarin: unknown option '-x'\nUsage: kelvarin [--help | --version]\n"
         "Try 'kelvarin --help' for more information.\n",
         false},
        {"kelvarin", {"login", "--verbose", "--help"}, 2, {}, "kelvarin: unknown option '--verbose'\n", true},
        // "--" ends the options: what follows is none. Without a terminal a login runs nothing.
        {"kelvarin", {"--", "-x", "--help"}, 0, {}, "", false},
        {"kel_main", {"--", "--version"}, 1, {}, "kel_main: needs a terminal\n", false},
    };
    std::map<std::string, std::string> before = FolderContents(folder_->Path());
    for (const Case& c : cases) {
        std::string call = std::string(c.program);
        for (const std::string& arg : c.args) call += " " + arg;
        SCOPED_TRACE(call);
        Outcome outcome = RunWithoutTerminal(folder_->Path(), c.program, c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        if (c.inOut.empty()) {
            EXPECT_EQ(outcome.out, "");
        }
        for (const std::string& piece : c.inOut) EXPECT_TRUE(Contains(outcome.out, piece)) << outcome.out;
        if (c.inOut.size() == 1) {
            EXPECT_EQ(outcome.out, c.inOut[0]);  // --version: the one line alone
        }
        // An 80-column terminal shows every line whole, without a wrap.
        std::istringstream lines(outcome.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
        if (c.errPiece) {
            EXPECT_TRUE(Contains(outcome.err, c.err)) << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, c.err);
        }
        EXPECT_EQ(FolderContents(folder_->Path()), before) << "no KELVARIN.DAT, no lock, no batch file run";
    }

    // Typed at a shell prompt, where a plain call would run the whole login sequence.
    for (const auto& [args, exitCode, text] :
         {std::tuple<std::vector<std::string>, int, std::string>{{"--help"}, 0, "Usage: kelvarin"},
          {{"-x"}, 2, "unknown option '-x'"}}) {
        SCOPED_TRACE(args[0]);
        PtySession session;
        LaunchOptions options;
        options.program = folder_->File("kelvarin");
        options.args = args;
        options.workingDirectory = folder_->Path();
        ASSERT_TRUE(session.Start(options)) << session.LastError();
        int code = -1, signal = 0;
        ASSERT_TRUE(session.WaitForExit(kRunMs, code, signal)) << session.Screen();
        EXPECT_EQ(code, exitCode);
        EXPECT_TRUE(Contains(session.Output(), text)) << session.Output();
        EXPECT_EQ(FolderContents(folder_->Path()), before) << "no KELVARIN.DAT, no lock, no batch file run";
    }
}

// "kelvarin --" at a terminal is a login like "kelvarin": "--" ends the options, and an
// option-like word after it is no option.
TEST_F(Conventions, AfterTheEndOfTheOptionsTheLoginRuns) {
    folder_->Write("DAILY.BAT", "echo DAILY.BAT >> \"${0%/*}/runs.log\"\n");
    PtySession session;
    LaunchOptions options;
    options.program = folder_->File("kelvarin");
    options.args = {"--", "-x"};
    options.workingDirectory = folder_->Path();
    ASSERT_TRUE(session.Start(options)) << session.LastError();
    ASSERT_TRUE(session.WaitForText("KELVARIN.DAT FILE DOESN'T EXIST", kRunMs));
    session.SendKey(Key::Enter);
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal)) << session.Screen();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(folder_->Read("runs.log"), "DAILY.BAT\n");
    EXPECT_FALSE(Contains(session.Output(), "unknown option"));
}

// The version of the build on the batch banner, in the help window's header and from --version.
TEST_F(Conventions, OneVersionOnTheBannerInTheHelpAndFromVersion) {
    const std::string version = kKelvarinVersion;
    PtySession session;
    LaunchOptions options;
    options.program = folder_->File("kel_main");
    options.args = {"BATCH", "SN"};
    options.workingDirectory = folder_->Path();
    ASSERT_TRUE(session.Start(options)) << session.LastError();
    // A fresh folder: the missing settings notice, and F1 opens its help.
    ASSERT_TRUE(session.WaitForText("KELVARIN.DAT FILE DOESN'T EXIST", kRunMs));
    ASSERT_TRUE(session.WaitForQuiet());
    session.SendKey(Key::F1);
    ASSERT_TRUE(session.WaitForRowText(5, "KELVARIN MANAGER v" + version, kRunMs));
    std::string header = session.RowText(5);
    session.SendKey(Key::Esc);
    ASSERT_TRUE(session.WaitForNoText("KELVARIN MANAGER v", kRunMs));
    session.SendKey(Key::Enter);
    int exitCode = -1, signal = 0;
    ASSERT_TRUE(session.WaitForExit(kRunMs, exitCode, signal)) << session.Screen();
    EXPECT_EQ(exitCode, 0);
    // The header's first line, centred on the 47 columns inside the help window's frame.
    std::string title = "KELVARIN MANAGER v" + version;
    size_t left = (47 - title.size()) / 2;
    std::string centred = std::string(left, ' ') + title + std::string(47 - left - title.size(), ' ');
    EXPECT_TRUE(Contains(header, "║ " + centred + " ")) << header;
    std::string banner = session.RowText(2);
    EXPECT_TRUE(Contains(banner, "│         version " + version + " ")) << session.Screen();

    for (const char* program : {"kelvarin", "kel_main"}) {
        Outcome outcome = RunWithoutTerminal(folder_->Path(), program, {"--version"});
        EXPECT_EQ(outcome.out, std::string(program) + " (KELVARIN MANAGER) " + version + "\n");
    }
}

std::string UtcDay() {
    char day[16];
    std::time_t now = std::time(nullptr);
    std::strftime(day, sizeof day, "%Y-%m-%d", std::gmtime(&now));
    return day;
}

// The manual pages carry the day the build was configured, or SOURCE_DATE_EPOCH's day where a
// reproducible build sets it: a configure of the sources into a fresh folder, without the tests.
TEST(Installation, ManualPagesCarryTheBuildsDate) {
    e2e::TempDir build;
    for (const char* epoch : {"1700000000", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(epoch ? epoch : "unset");
        std::string folder = build.File(epoch ? "epoch" : "today");
        std::string setting = epoch ? "SOURCE_DATE_EPOCH=" + std::string(epoch) : "env -u SOURCE_DATE_EPOCH";
        std::string configure = setting + " '" + KEL_CMAKE_COMMAND + "' -S '" + KEL_SOURCE_DIR + "' -B '" + folder +
                                "' -DBUILD_TESTING=OFF >'" + build.File("configure.log") + "' 2>&1";
        std::string before = UtcDay();
        ASSERT_EQ(std::system(configure.c_str()), 0) << build.Read("configure.log");
        std::string after = UtcDay();  // the same day but for a configure over midnight
        for (const auto& [page, title] : {std::pair{"kelvarin.1", "KELVARIN"}, std::pair{"kel_main.1", "KEL_MAIN"}}) {
            std::string text = ReadFile(folder + "/man/" + page);
            std::string heading = "\n.TH " + std::string(title) + " 1 \"";
            auto dated = [&](const std::string& day) { return Contains(text, heading + day + "\" "); };
            EXPECT_TRUE(epoch ? dated("2023-11-14") : dated(before) || dated(after))
                << page << ": " << text.substr(0, text.find("\n.nh"));
        }
    }
}

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// cmake --install into a fresh folder: the programs, the manual pages and the autostart file,
// each carrying the version, the pages rendering cleanly and the autostart file valid.
TEST(Installation, ManualPagesAndTheAutostartFile) {
    if (!OnPath("man") || !OnPath("desktop-file-validate"))
        GTEST_SKIP() << "man or desktop-file-validate (desktop-file-utils) is not installed";
    e2e::TempDir prefix;
    // A folder name with a blank and a dollar sign: the autostart file must quote it.
    std::string folder = prefix.File("my $kelvarin");
    std::string install = std::string("'") + KEL_CMAKE_COMMAND + "' --install '" + KEL_BUILD_DIR + "' --prefix '" +
                          folder + "' >'" + prefix.File("install.log") + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << prefix.Read("install.log");
    for (const char* file :
         {"kelvarin", "kel_main", "kelvarin.desktop", "share/man/man1/kelvarin.1", "share/man/man1/kel_main.1"})
        EXPECT_TRUE(fs::exists(folder + "/" + file)) << file;
    const std::string version = kKelvarinVersion;

    for (const char* page : {"kelvarin.1", "kel_main.1"}) {
        SCOPED_TRACE(page);
        std::string path = folder + "/share/man/man1/" + page;
        std::string render =
            "MANWIDTH=80 MANPAGER=cat PAGER=cat man -l '" + path + "' >'" + prefix.File("page.txt") + "' 2>&1";
        ASSERT_EQ(std::system(render.c_str()), 0) << prefix.Read("page.txt");
        std::string text = prefix.Read("page.txt");
        EXPECT_FALSE(Contains(text, "warning")) << text;
        EXPECT_TRUE(Contains(text, "KELVARIN MANAGER " + version)) << text;
        EXPECT_TRUE(Contains(text, "SYNOPSIS")) << text;
    }
    std::string page = prefix.Read("page.txt");  // kel_main(1) points to the whole manual
    EXPECT_TRUE(Contains(page, "kelvarin(1)")) << page;

    std::string desktop = folder + "/kelvarin.desktop";
    std::string validate = "desktop-file-validate '" + desktop + "' >'" + prefix.File("validate.txt") + "' 2>&1";
    EXPECT_EQ(std::system(validate.c_str()), 0) << prefix.Read("validate.txt");
    EXPECT_EQ(prefix.Read("validate.txt"), "");
    std::string entry = ReadFile(desktop);
    // Inside the quotes $ is escaped as \$, and the backslash is doubled in the file.
    std::string quoted = folder;
    quoted.replace(quoted.find('$'), 1, "\\\\$");
    EXPECT_TRUE(Contains(entry, "\nExec=x-terminal-emulator -e \"" + quoted + "/kelvarin\"\n")) << entry;
    EXPECT_TRUE(Contains(entry, "\nX-KELVARIN-Version=" + version + "\n")) << entry;
}

}  // namespace
