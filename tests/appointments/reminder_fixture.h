#pragma once
// A simulated PC set up as the main program leaves it before its first command: the program in
// C:\KELVARIN, today 15 March 1993, default settings with a viewer and an editor, a mouse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appointments/make_file.h"
#include "appointments/message_windows.h"
#include "appointments/scan.h"
#include "help/message_box.h"
#include "platform/program_folder.h"
#include "platform/sim/sim_pc.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tests/appointments/appointment_layers.h"
#include "tui/events.h"

class ReminderTest : public ::testing::Test {
protected:
    static constexpr const char* kDirectory = "C:\\KELVARIN\\";

    void SetUp() override {
        pc.Install();
        ResetAppointmentLayers();
        SetProgramPath("C:\\KELVARIN\\KEL_MAIN.EXE");
        pc.SetDate(1993, 3, 15);
        ReadToday();
        ReadCountryDateOrder();
        SetProgram(session::settings.viewerName, "VIEW.EXE");
        SetProgram(session::settings.editorName, "EDIT.EXE");
        pc.AddFile("C:\\KELVARIN\\VIEW.EXE", "MZ");
        pc.AddFile("C:\\KELVARIN\\EDIT.EXE", "MZ");
        pc.AddFile("C:\\KELVARIN\\KELVARIN.DAT", std::string(476, '\0'));
        pc.SetCurrentDirectory("C:\\KELVARIN");
        session::screen.snapshot.mousePresent = MouseReset();
        InstallMouseHandler(0x7E, MouseHandler);
        ShowPointer();
    }
    void TearDown() override { ReleaseCatalogues(); }

    template <std::size_t N>
    static void SetProgram(char (&field)[N], const char* text) {
        std::snprintf(field, N, "%s", text);
    }

    void AddMessage(const std::string& name, uint8_t attributes = platform::kAttrArchive,
                    const std::string& text = "Dentist at 10") {
        pc.AddFile(kDirectory + name, text, attributes);
    }
    bool Exists(const std::string& name) { return pc.FileExists(kDirectory + name); }

    // Runs the logic until it has used up every key and click given: true when it was still
    // waiting for more (the screen then shows where it waits), false when it returned.
    bool RunsOutOfInput(const std::function<void()>& run) {
        try {
            run();
        } catch (const sim::InputExhausted&) {
            return true;
        }
        return false;
    }

    bool ScreenShows(const std::string& text) {
        for (int row = 1; row <= 25; ++row) {
            if (pc.RowText(row).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Input arrives 20 ticks apart, in the order given: later than any opening animation, so
    // that a message box's flush of waiting input never drops an answer meant for it.
    uint32_t NextTick() {
        // The first arrives once the window on screen has finished opening.
        if (nextTick < pc.Ticks() + 10) nextTick = pc.Ticks() + 10;
        uint32_t tick = nextTick;
        nextTick += 20;
        return tick;
    }
    void Keys(std::initializer_list<uint16_t> codes) {
        for (uint16_t code : codes) pc.PushKeyAt(NextTick(), code);
    }
    void ClickAt(int row, int column) { pc.Click(row, column, NextTick()); }
    // Two presses at one cell 3 ticks apart: within the 10 ticks of a double click.
    void DoubleClickAt(int row, int column) {
        uint32_t tick = NextTick();
        pc.Click(row, column, tick);
        pc.Click(row, column, tick + 3);
    }

    sim::Pc pc;
    uint32_t nextTick = 10;
};
