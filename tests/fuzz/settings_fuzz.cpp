// Any bytes as KELVARIN.DAT, through the program's own load and save on the simulated PC:
// the load never goes wrong, and the save after it writes a whole valid record that loads
// back without an error as the record in use, and leaves no temporary file behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/program_folder.h"
#include "platform/sim/sim_pc.h"
#include "settings/settings.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const char* const kDatPath = "C:\\KELVARIN\\KELVARIN.DAT";
constexpr uint64_t kFreeBytes = 20u * 1024 * 1024;

sim::Pc& Machine() {
    static std::unique_ptr<sim::Pc> pc = [] {
        auto made = std::make_unique<sim::Pc>();
        made->Install();
        made->AddDirectory("C:\\KELVARIN");
        SetProgramPath("C:\\KELVARIN\\KEL_MAIN.EXE");
        return made;
    }();
    return *pc;
}

std::string BytesOf(const SettingsRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Pc& pc = Machine();
    // Every input on the same machine: a test's AddFile takes no disk space, so the free
    // space is set again (each save would otherwise lose what the replaced file held).
    pc.SetFreeBytes('C', kFreeBytes);
    session::settings = SettingsRecord{};
    RefreshWorkingColours();
    pc.AddFile(kDatPath, std::string(reinterpret_cast<const char*>(data), size));

    (void)LoadSettings();  // any error: the save below writes this run's whole record

    FUZZ_CHECK(SaveSettings() == 0);
    for (const std::string& name : pc.DirectoryNames("C:\\KELVARIN"))
        FUZZ_CHECK(name.rfind("KELVARIN.$", 0) != 0);  // no temporary file is left
    std::string saved = pc.FileContents(kDatPath);
    FUZZ_CHECK(saved.size() == static_cast<size_t>(kSettingsFileSize));
    FUZZ_CHECK(static_cast<uint8_t>(saved[0]) == kSettingsVersion);
    SettingsRecord written;
    std::memcpy(&written, saved.data(), sizeof written);
    FUZZ_CHECK(SettingsChecksum(written) == written.checksum);
    FUZZ_CHECK(saved == BytesOf(session::settings));

    session::settings = SettingsRecord{};
    FUZZ_CHECK(LoadSettings() == 0);
    FUZZ_CHECK(BytesOf(session::settings) == saved);
    return 0;
}
