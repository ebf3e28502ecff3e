#pragma once
// A simulated PC with the program's settings file beside the programs, and keys scripted to
// arrive one after another well after each other, so that the message boxes (which drop the
// keys typed before they open) see every key meant for them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "help/message_box.h"
#include "platform/program_folder.h"
#include "platform/sim/sim_pc.h"
#include "settings/settings_record.h"
#include "tests/dialogs/dialog_layers.h"
#include "tests/support/screen_log.h"
#include "tui/events.h"

namespace screens_test {

constexpr char kSettingsFile[] = "C:\\KELVARIN\\KELVARIN.DAT";
constexpr uint32_t kKeyGap = 40;  // ticks between scripted keys: longer than any opening animation

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLogged(pc, keyboard);
        SetProgramPath("C:\\KELVARIN\\KEL_MAIN.EXE");
        pc.SetCurrentDirectory("C:\\KELVARIN");
        ResetDialogLayers();  // no mouse until a test asks for one
        session::screen.mainMenuItem = CommandViewer;
        next_ = pc.Ticks();
    }

    // Keys, each kKeyGap ticks after the one before.
    void Keys(std::initializer_list<uint16_t> codes) {
        for (uint16_t code : codes) pc.PushKeyAt(next_ += kKeyGap, code);
    }
    void Type(const std::string& text) {
        for (char ch : text) pc.PushKeyAt(next_ += kKeyGap, sim::KeyCodeOf(ch));
    }
    void ClickAt(int row, int column) { pc.Click(row, column, next_ += kKeyGap); }
    void UseMouse() {
        pc.SetMouseButtons(2);
        MouseReset();
        InstallMouseHandler(0x7E, MouseHandler);
        ShowPointer();
    }
    // The settings record as it is on disk.
    SettingsRecord OnDisk() {
        SettingsRecord record;
        std::string bytes = pc.FileContents(kSettingsFile);
        EXPECT_EQ(bytes.size(), sizeof record);
        std::memcpy(&record, bytes.data(), sizeof record);
        return record;
    }
    // Runs a dialog; a dialog that waits for a key the test did not script fails the test.
    template <typename Dialog>
    int Run(Dialog dialog) {
        try {
            return dialog();
        } catch (const sim::InputExhausted& e) {
            ADD_FAILURE() << "the dialog still waits: " << e.reason << "; last screen:\n" << Screen();
            return -100;
        }
    }
    std::string Screen() {
        std::string text;
        for (int row = 1; row <= 25; ++row) text += pc.RowText(row) + "\n";
        return text;
    }
    const Snapshot& Shot(size_t index) { return keyboard.shots.at(index); }

    sim::Pc pc;
    LoggingKeyboard keyboard{pc};

private:
    uint32_t next_ = 0;
};

}  // namespace screens_test
