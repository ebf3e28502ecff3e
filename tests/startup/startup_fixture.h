#pragma once
// A main-program run on the simulated PC: the folder C:\KELVARIN with KEL_MAIN.EXE, and the
// screens as they stood whenever a key arrived (a notice is only on the screen while it
// waits for its Ok).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_files.h"
#include "platform/sim/sim_pc.h"
#include "settings/settings_record.h"

class StartupTest : public testing::Test {
public:
    struct Picture {
        std::vector<std::string> rows;
        platform::MouseHandlerFn mouseHandler = nullptr;
        uint16_t mouseMask = 0;
        platform::CriticalErrorHandler criticalHandler = nullptr;
        platform::InterruptRequestHandler interruptHandler = nullptr;
    };

protected:
    static const std::string kFolder;
    static const std::string kDatPath;

    void SetUp() override;
    void TearDown() override;

    // Runs KelMain with the words after the program name; returns the exit code.
    int RunMain(std::initializer_list<const char*> words);
    // A good KELVARIN.DAT (SetUp writes one of the defaults), and the one the run left.
    void WriteSettingsFile(SettingsRecord record);
    SettingsRecord SavedSettings();
    void AddBatchFile(BatchSlot slot, const std::string& contents = "@echo off\r\n");
    // Keys that arrive one by one as the program waits for input, each taking a picture of the
    // screen.
    void PushKeysLater(std::initializer_list<uint16_t> codes);
    // The screen and the handlers as they stood when the n-th key (0-based) arrived.
    const Picture& AtKey(size_t n) const;
    // Whether the screen at the n-th arrived key (0-based) showed the text.
    bool ShownAtKey(size_t n, const std::string& text) const;
    size_t KeysArrived() const;

    std::unique_ptr<sim::Pc> pc;
};
