#include "launcher/usage.h"

#include <string_view>

#include "platform/version.h"

namespace {
constexpr int kExitUsage = 2;

constexpr std::string_view kUsageLine = "Usage: kelvarin [--help | --version]\n";

constexpr std::string_view kHelp =
    "KELVARIN MANAGER's launcher: at a login on a terminal it runs the batch files that\n"
    "are due today (DAILY.BAT, WEEKLY.BAT, MONTHLY.BAT and the weekday's file) and shows\n"
    "the appointment messages that fall due. A later login on the same day runs nothing.\n"
    "\n"
    "Start it from the last line of ~/.profile, with the folder you installed into:\n"
    "  \"$HOME/kelvarin/kelvarin\"\n"
    "It starts kel_main, the main program, from its own folder. A login without a\n"
    "terminal runs nothing; kelvarin.desktop in the folder opens it in a terminal at a\n"
    "graphical login. Press Ctrl+C while a batch file runs to end the sequence.\n"
    "\n"
    "Everything lives in the programs' folder: the settings KELVARIN.DAT, the batch\n"
    "files (DAILY.BAT ...), the message files (MM-DD-YY.APT), README.DOC, and\n"
    "KELVARIN.LOG, a line for each batch file run: when, how it ended, how long.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the sequence ended, 1 when a program could not be started or\n"
    "ended abnormally, 2 for an unknown option.\n"
    "\n"
    "More: README.DOC in the programs' folder, and the manual page, kept beside them:\n"
    "  man -l <folder>/share/man/man1/kelvarin.1\n";
}  // namespace

int LauncherUsage(int argc, const char* const* argv, std::string& out, std::string& err) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.empty() || argument[0] != '-') continue;
        if (argument == "--help") {
            out = std::string(kUsageLine) + std::string(kHelp);
            return 0;
        }
        if (argument == "--version") {
            out = std::string("kelvarin (KELVARIN MANAGER) ") + kKelvarinVersion + "\n";
            return 0;
        }
        err = "kelvarin: unknown option '" + std::string(argument) + "'\n" + std::string(kUsageLine) +
              "Try 'kelvarin --help' for more information.\n";
        return kExitUsage;
    }
    return kRunAsUsual;
}
