#pragma once
// A simulated PC with the toolkit's program-wide state at its start values, and a way to look
// at the screen while the code under test is waiting for input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_pc.h"
#include "tests/support/utf8_columns.h"
#include "tui/events.h"
#include "tui/screen_writing.h"
#include "tui/toolkit_state.h"

// Forwards to the simulated clock and calls a probe each time the program waits for input or
// makes a pass of its wait loop,
// so a test sees the screen as the user would at that moment.
class ProbingClock : public platform::Clock {
public:
    explicit ProbingClock(platform::Clock& inner) : inner_(inner) {}
    uint32_t ReadTicks() override { return inner_.ReadTicks(); }
    uint64_t ElapsedMilliseconds() override { return inner_.ElapsedMilliseconds(); }
    void Beep() override { inner_.Beep(); }
    void WaitUntilTick(uint32_t tick) override { inner_.WaitUntilTick(tick); }
    void WaitForInput(uint32_t deadline) override {
        if (probe) probe();
        inner_.WaitForInput(deadline);
    }
    void WaitOnePass() override {
        if (probe) probe();
        inner_.WaitOnePass();
    }
    std::function<void()> probe;

private:
    platform::Clock& inner_;
};

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc.Install();
        services = pc.Services();
        services.clock = &clock;
        platform::Install(services);
        ResetLayers();
        InstallMouseHandler(kMouseHandlerEvents, MouseHandler);
    }

    // The program-wide state of the layers under test at its start values: the toolkit's
    // alone, with no help hook.
    virtual void ResetLayers() { ResetToolkitState(); }

    // Called at every wait for input: a snapshot of the screen rows the test names.
    void RecordRowsAtWaits(std::vector<int> rows) {
        clock.probe = [this, rows] {
            std::vector<std::string> shot;
            for (int row : rows) shot.push_back(pc.RowText(row));
            shots.push_back(shot);
        };
    }

    // Schedules BIOS keys ten ticks apart from the tick given, so the program waits for each
    // (an opening animation takes up to two ticks).
    void KeysFrom(uint32_t tick, std::initializer_list<uint16_t> keys) {
        for (uint16_t key : keys) {
            pc.PushKeyAt(tick, key);
            tick += 10;
        }
    }

    std::string Row(int row) { return pc.RowText(row); }
    std::string Cells(int row, int column, int length) { return pc.Text(row, column, length); }
    int Fg(int row, int column) { return pc.CellAt(row, column).fg; }
    int Bg(int row, int column) { return pc.CellAt(row, column).bg; }
    uint8_t Attribute(int row, int column) { return pc.CellAt(row, column).attribute; }

    sim::Pc pc;
    ProbingClock clock{pc.ClockService()};
    platform::Services services;
    std::vector<std::vector<std::string>> shots;
};

// Columns column .. column + length - 1 (1-based) of a row recorded as UTF-8.
inline std::string Slice(const std::string& row, int column, int length) { return Utf8Columns(row, column, length); }

// " " repeated n times.
inline std::string Blanks(int n) { return std::string(n, ' '); }
