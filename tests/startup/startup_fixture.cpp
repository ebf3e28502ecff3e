#include "tests/startup/startup_fixture.h"

#include <algorithm>
#include <cstring>

#include "help/message_box.h"
#include "main/program_state.h"
#include "main/startup.h"
#include "settings/settings.h"

namespace {

// Kept at file scope because TakePicture is a free function and has no fixture to reach them
// through.
std::vector<StartupTest::Picture> pictures;
sim::Pc* currentPc = nullptr;

void TakePicture(uint8_t, bool) {
    StartupTest::Picture picture;
    for (int row = 1; row <= 25; ++row) picture.rows.push_back(currentPc->RowText(row));
    picture.mouseHandler = currentPc->MouseHandler();
    picture.mouseMask = currentPc->MouseHandlerMask();
    picture.criticalHandler = currentPc->CriticalHandler();
    picture.interruptHandler = currentPc->InterruptHandler();
    pictures.push_back(picture);
}

}  // namespace

const std::string StartupTest::kFolder = "C:\\KELVARIN\\";
const std::string StartupTest::kDatPath = "C:\\KELVARIN\\KELVARIN.DAT";

void StartupTest::SetUp() {
    pc = std::make_unique<sim::Pc>();
    pc->Install();
    currentPc = pc.get();
    pictures.clear();
    pc->SetProgramPath(kFolder + "KEL_MAIN.EXE");
    pc->AddFile(kFolder + "KEL_MAIN.EXE", "MZ");
    pc->SetDate(1993, 3, 17);  // a Wednesday
    WriteSettingsFile(SettingsRecord{});
    // Each run of the program starts from the defaults, as a fresh process would.
    ResetProgramState();
}

void StartupTest::TearDown() { currentPc = nullptr; }

int StartupTest::RunMain(std::initializer_list<const char*> words) {
    std::vector<std::string> storage = {kFolder + "KEL_MAIN.EXE"};
    for (const char* word : words) storage.push_back(word);
    std::vector<char*> argv;
    // The pointers are taken only after storage has its last word, since a growing vector moves
    // its strings and could leave them dangling.
    for (std::string& word : storage) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A second run in one test is a second process: nothing carries over.
    ResetProgramState();
    // A program's end arrives as a ProgramEnded exception, so the catch is the normal way out; a
    // plain return from KelMain counts as a failure.
    try {
        KelMain(static_cast<int>(storage.size()), argv.data());
    } catch (const sim::ProgramEnded& ended) {
        return ended.exitCode;
    }
    ADD_FAILURE() << "KelMain returned instead of ending the program";
    return -1;
}

void StartupTest::WriteSettingsFile(SettingsRecord record) {
    record.checksum = SettingsChecksum(record);
    pc->AddFile(kDatPath, std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

SettingsRecord StartupTest::SavedSettings() {
    SettingsRecord record;
    std::string file = pc->FileContents(kDatPath);
    EXPECT_EQ(file.size(), sizeof record);
    // The smaller size bounds the copy, so a truncated file fails the check above without being
    // read past its end.
    std::memcpy(&record, file.data(), std::min(file.size(), sizeof record));
    return record;
}

void StartupTest::AddBatchFile(BatchSlot slot, const std::string& contents) {
    pc->AddFile(kFolder + kBatchFiles[slot].name, contents);
}

void StartupTest::PushKeysLater(std::initializer_list<uint16_t> codes) {
    pc->Keyboard().InstallHook(TakePicture);
    uint32_t tick = pc->Ticks();
    // Far enough apart that only a wait for input reaches each, never an opening animation.
    for (uint16_t code : codes) pc->PushKeyAt(tick += 100, code);
}

const StartupTest::Picture& StartupTest::AtKey(size_t n) const {
    static const Picture kNone;
    // A key that never arrived gives a picture with no rows and null handlers, so a search for
    // text fails instead of indexing past the end.
    return n < pictures.size() ? pictures[n] : kNone;
}

bool StartupTest::ShownAtKey(size_t n, const std::string& text) const {
    for (const std::string& row : AtKey(n).rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

size_t StartupTest::KeysArrived() const { return pictures.size(); }
