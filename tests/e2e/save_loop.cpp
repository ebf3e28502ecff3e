// A small program of the tests: the settings saves of the main program, over and over, for
// the kill loop. Each round loads KELVARIN.DAT from the folder and saves it with its four
// batch dates one higher than they were, all four alike, so that a record on disk tells
// which save wrote it and whether it is one whole record.
//
//   kel_save_loop <folder> <saves>     (0 saves: for ever, until it is killed)
//
// Exit code 0 after the saves; 3 when a load or save would have shown a notice (nothing here
// can answer it).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/dos_view.h"
#include "platform/host/files.h"
#include "platform/platform.h"
#include "platform/program_folder.h"
#include "settings/settings.h"

namespace {
[[noreturn]] void NoAbort() { std::_Exit(4); }
// A notice would wait for the user: a save that meets one is a fault of the loop.
int NoticeAnswer(uint16_t, uint16_t, uint16_t) { std::_Exit(3); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kel_save_loop <folder> <saves>\n");
        return 2;
    }
    using namespace platform::host;
    HostCriticalErrors critical(NoAbort);
    HostFiles files(critical);
    HostDrives drives(critical);
    critical.Install(NoticeAnswer);
    platform::Services services;
    services.files = &files;
    services.drives = &drives;
    services.criticalErrors = &critical;
    platform::Install(services);  // no screen: a notice would crash, and the loop sees it

    SetProgramFolder(argv[1]);
    SetProgramPath((HostToDos(argv[1], "/") + "\\KEL_MAIN").c_str());
    long saves = std::strtol(argv[2], nullptr, 10);
    for (long done = 0; saves == 0 || done < saves; ++done) {
        if (LoadSettings() != 0) return 3;
        uint16_t next = static_cast<uint16_t>(session::settings.dailyDate + 1);
        session::settings.dailyDate = next;
        session::settings.weeklyDate = next;
        session::settings.monthlyDate = next;
        session::settings.weekdayDate = next;
        if (SaveSettings() != 0) return 3;
    }
    return 0;
}
