/*
 * Answers --help and --version with text alone and leaves every other command line to the normal
 * start. The return value tells the caller which it was: 0 with out filled, or -1 with out left as
 * it came in. Just the first argument is looked at, so whatever follows --help is ignored.
 */
#include "main/usage.h"

#include <string_view>

#include "platform/version.h"

namespace {
constexpr std::string_view kHelp =
    "Usage: kel_main\n"
    "   or: kel_main --help | --version\n"
    "KELVARIN MANAGER's main program, an appointment reminder. Started with no arguments\n"
    "on a terminal it is a full-screen menu: Search (the messages due today, belated and\n"
    "recurring), Appointments (every message), Make (a message file for a date), Viewer\n"
    "and Editor (the programs that show and edit the messages), Colors. F1 explains\n"
    "every screen and notice.\n"
    "\n"
    "At every login the launcher, kelvarin, starts it as \"kel_main BATCH <code>\" to pick\n"
    "the next batch file that is due and to search for the day's messages; that form is\n"
    "the launcher's business.\n"
    "\n"
    "Its files are in its own folder: the settings KELVARIN.DAT, the message files\n"
    "MM-DD-YY.APT ($ in a date position: any), the batch files, README.DOC.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "More: README.DOC in the programs' folder, and the manual page:\n"
    "  man -l <folder>/share/man/man1/kelvarin.1\n";
}  // namespace

int MainUsage(int argc, const char* const* argv, std::string& out) {
    // Must come before argv[1] is read: with no arguments that entry is null, and a string_view
    // cannot be made from it.
    if (argc < 2) return -1;
    std::string_view argument = argv[1];
    // The match is exact, including case, so "--HELP" falls through to -1.
    if (argument == "--help") {
        out = kHelp;
        return 0;
    }
    if (argument == "--version") {
        out = std::string("kel_main (KELVARIN MANAGER) ") + kKelvarinVersion + "\n";
        return 0;
    }
    return -1;
}
