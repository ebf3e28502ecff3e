#pragma once
// The main program's --help and --version, answered before start-up: no terminal is needed
// and no file is read or written. Any other command line keeps its designed meaning (no
// arguments: the menu; BATCH and a code: the launcher's call; anything else: the notice).
#include <string>

// -1 to run as usual, or 0 after filling out (for the standard output): the first argument
// is --help or --version.
int MainUsage(int argc, const char* const* argv, std::string& out);
// "--" as the first argument ends the options: it is taken out, and what follows keeps its
// meaning ("kel_main -- BATCH SN" is the launcher's call; "kel_main -- --help" gets the notice).
void DropEndOfOptions(int& argc, char**& argv);
