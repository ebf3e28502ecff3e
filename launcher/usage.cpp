/*
 * Scans the command line from left to right and lets the first deciding argument settle the
 * answer. The texts go into the caller's strings and the exit code is returned, so nothing is
 * printed here; a scan that settles nothing returns kRunAsUsual with both strings untouched.
 */
#include "launcher/usage.h"

#include <string_view>

#include "platform/version.h"

namespace {
constexpr int kExitUsage = 2;

constexpr std::string_view kUsageLine = "Usage: kelvarin [--help | --version]\n";

// At most 79 columns a line: the help fits an 80-column terminal without a wrap.
constexpr std::string_view kHelp =
    "KELVARIN MANAGER's launcher: at a login on a terminal it runs the batch\n"
    "files that are due today (DAILY.BAT, WEEKLY.BAT, MONTHLY.BAT and the\n"
    "weekday's file) and shows the appointment messages that fall due. A later\n"
    "login on the same day runs nothing.\n"
    "\n"
    "Start it from the last line of ~/.profile, with the folder you installed into:\n"
    "  \"$HOME/kelvarin/kelvarin\"\n"
    "It starts kel_main, the main program, from its own folder. A login without a\n"
    "terminal runs nothing; kelvarin.desktop in the folder opens it in a terminal\n"
    "at a graphical login. Press Ctrl+C while a batch file runs to end the\n"
    "sequence.\n"
    "\n"
    "Everything lives in the programs' folder: the settings KELVARIN.DAT, the\n"
    "batch files (DAILY.BAT ...), the message files (MM-DD-YY.APT), README.DOC,\n"
    "and KELVARIN.LOG, a line for each batch file run: when, how it ended, how\n"
    "long.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of the options: what follows is none (kelvarin -- logs in)\n"
    "\n"
    "Exit status: 0 when the sequence ended, 1 when a program could not be\n"
    "started or ended abnormally, 2 for an unknown option.\n"
    "\n"
    "More: README.DOC in the programs' folder, and the manual page, kept beside\n"
    "them:\n"
    "  man -l <folder>/share/man/man1/kelvarin.1\n";
}  // namespace

int LauncherUsage(int argc, const char* const* argv, std::string& out, std::string& err) {
    // Starts at 1 because argv[0] is the program's name; without arguments the loop is never
    // entered.
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--") break;  // the end of the options: nothing after it is one
        // The empty test must come first, since argument[0] may not be read on an empty view. A
        // lone "-" is not skipped and ends as an unknown option.
        if (argument.empty() || argument[0] != '-') continue;
        if (argument == "--help") {
            // Two string_views cannot be joined with +, hence the string copies.
            out = std::string(kUsageLine) + std::string(kHelp);
            return 0;
        }
        if (argument == "--version") {
            out = std::string("kelvarin (KELVARIN MANAGER) ") + kKelvarinVersion + "\n";
            return 0;
        }
        // Scanning stops here: "-x --help" reports -x and returns 2 without reaching --help, while
        // "x --help" skips x and shows the help.
        err = "kelvarin: unknown option '" + std::string(argument) + "'\n" + std::string(kUsageLine) +
              "Try 'kelvarin --help' for more information.\n";
        return kExitUsage;
    }
    return kRunAsUsual;
}
