// Any bytes as KELVARIN.DAT, through the program's own load and save on the simulated PC:
// the load never goes wrong, and the save after it writes a whole valid record that loads
// back without a notice as the record in use.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "dialogs/help_topics.h"
#include "main/startup.h"
#include "platform/sim/sim_pc.h"
#include "settings/settings.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const char* const kDatPath = "C:\\KELVARIN\\KELVARIN.DAT";
const char* const kTempPath = "C:\\KELVARIN\\KELVARIN.$$$";
// A notice's Enter is due later than its box's opening animation, so only its wait takes it.
constexpr uint32_t kKeyDelay = 100;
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

// Runs the operation with an Enter to come for one notice; true when a notice took it.
template <typename Operation>
bool ShowsNotice(sim::Pc& pc, Operation operation) {
    CurrentHelpTopic = nullptr;
    pc.PushKeyAt(pc.Ticks() + kKeyDelay, sim::kKeyEnter);
    operation();
    bool shown = !pc.MouseEventsLeft() && !pc.KeysLeft();
    if (!shown) {
        pc.AdvanceTicks(kKeyDelay);
        pc.Keyboard().ClearBuffer();
    }
    return shown;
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
    Settings = SettingsRecord{};
    RefreshWorkingColours();
    pc.AddFile(kDatPath, std::string(reinterpret_cast<const char*>(data), size));

    ShowsNotice(pc, LoadSettings);

    FUZZ_CHECK(!ShowsNotice(pc, SaveSettings));
    FUZZ_CHECK(!pc.FileExists(kTempPath));
    std::string saved = pc.FileContents(kDatPath);
    FUZZ_CHECK(saved.size() == static_cast<size_t>(kSettingsFileSize));
    FUZZ_CHECK(static_cast<uint8_t>(saved[0]) == kSettingsVersion);
    SettingsRecord written;
    std::memcpy(&written, saved.data(), sizeof written);
    FUZZ_CHECK(SettingsChecksum(written) == written.checksum);
    FUZZ_CHECK(saved == BytesOf(Settings));

    Settings = SettingsRecord{};
    FUZZ_CHECK(!ShowsNotice(pc, LoadSettings));
    FUZZ_CHECK(BytesOf(Settings) == saved);
    return 0;
}
