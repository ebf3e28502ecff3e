#pragma once
// Screens as the user saw them when each key was taken: a keyboard that hands the simulated
// PC's keys on and photographs the screen first. A modal dialog can so be looked at while it
// is open, at the moment it asks for its next key.
#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_pc.h"

namespace screens_test {

struct Snapshot {
    std::array<std::string, 25> rows;
    std::array<std::array<sim::Pc::CellView, 80>, 25> cells;
    std::string Row(int row1) const { return rows[row1 - 1]; }
    // The cells' code page 437 characters.
    std::string Text(int row1, int col1, int length) const {
        std::string text;
        for (int col = col1; col < col1 + length; ++col) text += static_cast<char>(Cell(row1, col).character);
        return text;
    }
    const sim::Pc::CellView& Cell(int row1, int col1) const { return cells[row1 - 1][col1 - 1]; }
};

class LoggingKeyboard : public platform::Keyboard {
public:
    LoggingKeyboard(sim::Pc& pc) : pc_(pc), inner_(pc.Keyboard()) {}

    bool KeyWaiting() override { return inner_.KeyWaiting(); }
    uint16_t ReadKey() override {
        Take();
        return inner_.ReadKey();
    }
    bool ConsoleKeyWaiting() override { return inner_.ConsoleKeyWaiting(); }
    uint8_t ConsoleReadByte() override {
        if (!midKey_) Take();
        uint8_t byte = inner_.ConsoleReadByte();
        midKey_ = !midKey_ && (byte == 0 || byte == 0xE0);
        return byte;
    }
    uint8_t ShiftFlags() override { return inner_.ShiftFlags(); }
    bool EnhancedKeyboard() override { return inner_.EnhancedKeyboard(); }
    platform::KeyboardHook InstallHook(platform::KeyboardHook hook) override { return inner_.InstallHook(hook); }

    std::vector<Snapshot> shots;

private:
    void Take() {
        Snapshot shot;
        for (int row = 1; row <= 25; ++row) {
            shot.rows[row - 1] = pc_.RowText(row);
            for (int col = 1; col <= 80; ++col) shot.cells[row - 1][col - 1] = pc_.CellAt(row, col);
        }
        shots.push_back(std::move(shot));
    }

    sim::Pc& pc_;
    platform::Keyboard& inner_;
    bool midKey_ = false;
};

// Installs the PC with the logging keyboard in its place.
inline void InstallLogged(sim::Pc& pc, LoggingKeyboard& keyboard) {
    platform::Services services = pc.Services();
    services.keyboard = &keyboard;
    platform::Install(services);
}

}  // namespace screens_test
