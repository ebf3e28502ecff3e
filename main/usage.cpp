/*
 * Answers --help and --version from fixed text and strips a leading "--" from the argument vector,
 * leaving printing and exiting to the caller. MainUsage has to see the arguments before
 * DropEndOfOptions does: in the other order "-- --help" would show the help.
 */
#include "main/usage.h"

#include <string_view>

#include "platform/version.h"

namespace {
// At most 79 columns a line: the help fits an 80-column terminal without a wrap.
constexpr std::string_view kHelp =
    "Usage: kel_main\n"
    "   or: kel_main --help | --version\n"
    "KELVARIN MANAGER's main program, an appointment reminder.\n"
    "Started with no arguments on a terminal it is a full-screen menu: Search (the\n"
    "messages due today, belated and recurring), Appointments (every message), Make\n"
    "(a message file for a date), Viewer and Editor (the programs that show and\n"
    "edit the messages), Colors. F1 explains every screen and notice.\n"
    "\n"
    "At every login the launcher, kelvarin, starts it as \"kel_main BATCH <code>\"\n"
    "to pick the next batch file that is due and to search for the day's\n"
    "messages; that form is the launcher's business.\n"
    "\n"
    "Its files are in its own folder: the settings KELVARIN.DAT, the message\n"
    "files MM-DD-YY.APT ($ in a date position: any), the batch files, README.DOC.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of the options: what follows is none\n"
    "\n"
    "More: README.DOC in the programs' folder, and the manual page:\n"
    "  man -l <folder>/share/man/man1/kelvarin.1\n";
}  // namespace

void DropEndOfOptions(int& argc, char**& argv) {
    // Without an argument argv[1] is null, which a string_view cannot be built from, so the count
    // is tested first.
    if (argc < 2 || std::string_view(argv[1]) != "--") return;
    // argv[0] moves up into the place of "--": the vector stays one piece, as execve made it.
    argv[1] = argv[0];
    // {kel_main, --, BATCH, SN} with argc 4 becomes {kel_main, BATCH, SN} with argc 3, and
    // argv[argc] is still the closing null. A second "--" would stay.
    ++argv;
    --argc;
}

int MainUsage(int argc, const char* const* argv, std::string& out) {
    if (argc < 2) return -1;
    // Only the first argument counts, matched whole: "BATCH --help" gives -1.
    std::string_view argument = argv[1];
    if (argument == "--help") {
        out = kHelp;
        return 0;
    }
    if (argument == "--version") {
        out = std::string("kel_main (KELVARIN MANAGER) ") + kKelvarinVersion + "\n";
        return 0;
    }
    // out is left as the caller passed it.
    return -1;
}
