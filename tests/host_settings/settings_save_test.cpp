// The settings save on the real file system, against another program that holds the save lock.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/host/dos_view.h"
#include "platform/host/files.h"
#include "platform/platform.h"
#include "platform/program_folder.h"
#include "settings/settings.h"

namespace platform::host {
namespace {

[[noreturn]] void NoAbort() { std::abort(); }

std::string GoodFile(SettingsRecord record) {
    record.checksum = SettingsChecksum(record);
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Another run holds the save lock for five seconds: it read the file when it took the lock and
// writes its own change just before it gives the lock up, as a save that knows nothing of
// others would. A save meanwhile waits for it and merges over what it wrote, so neither
// change is lost (a save that gave up waiting and wrote without the lock lost its own).
TEST(SettingsSave, ASaveWaitsForAHolderOfTheLockAndLosesNeitherChange) {
    char pattern[] = "/tmp/kel_host_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern, dat = folder + "/KELVARIN.DAT";
    std::ofstream(dat) << GoodFile(SettingsRecord{});

    HostCriticalErrors critical{NoAbort};
    HostFiles files{critical};
    HostDrives drives{critical};
    platform::Services before = platform::Current();
    platform::Services services = before;
    services.files = &files;
    services.criticalErrors = &critical;
    services.drives = &drives;
    platform::Install(services);
    SetProgramFolder(folder);
    SetProgramPath((HostToDos(folder, "/") + "\\KEL_MAIN").c_str());
    session::settings = SettingsRecord{};
    ASSERT_EQ(LoadSettings(), 0);

    std::atomic<bool> holding{false};
    std::thread holder([&] {
        HostCriticalErrors otherCritical{NoAbort};
        HostFiles other{otherCritical};  // an open of its own: another program's lock
        int lock = -1;
        ASSERT_EQ(other.LockFolder((HostToDos(folder, "/") + "\\KELVARIN.DAT").c_str(), lock), 0);
        SettingsRecord theirs;
        std::string read = Contents(dat);
        std::memcpy(&theirs, read.data(), sizeof theirs);
        holding = true;
        std::this_thread::sleep_for(std::chrono::seconds(5));
        theirs.lastSearchDate = 0x9271;
        std::string temporary = folder + "/theirs";
        std::ofstream(temporary) << GoodFile(theirs);
        ASSERT_EQ(rename(temporary.c_str(), dat.c_str()), 0);
        other.Close(lock);
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    session::settings.dailyDate = 0x9271;
    EXPECT_EQ(SaveSettings(), 0);
    holder.join();
    SettingsRecord expected;
    expected.dailyDate = 0x9271;
    expected.lastSearchDate = 0x9271;
    EXPECT_EQ(Contents(dat), GoodFile(expected));

    platform::Install(before);
    SetProgramFolder("");
    session::settings = SettingsRecord{};
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
}  // namespace platform::host
