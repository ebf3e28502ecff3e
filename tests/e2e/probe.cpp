// A small program of the tests on the host layer: it draws every code page 437 glyph and
// every colour pair in known cells, echoes each BIOS key code and each mouse handler call,
// and leaves by the way a key asks for. Rows and columns below are 1-based.
//
//   row 1          "PROBE READY MOUSE <buttons>"
//   rows 2-5       glyphs 00h-FFh, 64 a row, from column 1
//   rows 6-21      colour pairs: row 6 + background, column 1 + foreground, an "x" each
//   row 23         "KEY <code> <count>"
//   row 24         "MOUSE <conditions> <x> <y> <count>"
//   row 25         "CHILD <error> <exit code>" after F7
//
// F10 ends normally, F4 through Terminate(7), F9 crashes (SIGSEGV), F8 aborts (SIGABRT),
// F7 runs a child on the terminal, F6 switches blinking, F5 hides and shows the cursor.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"
#include "platform/platform.h"

namespace {

void WriteAt(int row1, int column1, const char* text, uint8_t attribute = 0x07) {
    for (int i = 0; text[i] && column1 + i <= platform::kScreenColumns; ++i)
        Screen().WriteCell(row1 - 1, column1 - 1 + i, platform::Cell{static_cast<uint8_t>(text[i]), attribute});
}

void WriteLine(int row1, const char* text) {
    char padded[platform::kScreenColumns + 1];
    std::snprintf(padded, sizeof padded, "%-80s", text);
    WriteAt(row1, 1, padded);
}

int mouseCalls = 0;

void OnMouse(uint16_t conditions, uint16_t x, uint16_t y) {
    char line[81];
    std::snprintf(line, sizeof line, "MOUSE %04X %u %u %d", conditions, x, y, ++mouseCalls);
    WriteLine(24, line);
}

void DrawProbe(int buttons) {
    char line[81];
    std::snprintf(line, sizeof line, "PROBE READY MOUSE %d", buttons);
    WriteLine(1, line);
    for (int code = 0; code < 256; ++code)
        Screen().WriteCell(1 + code / 64, code % 64, platform::Cell{static_cast<uint8_t>(code), 0x07});
    for (int background = 0; background < 16; ++background)
        for (int foreground = 0; foreground < 16; ++foreground)
            Screen().WriteCell(5 + background, foreground,
                               platform::Cell{'x', static_cast<uint8_t>(background << 4 | foreground)});
    WriteLine(23, "KEY ---- 0");
    WriteLine(24, "MOUSE ---- 0");
    Screen().SetCursorPosition(22, 0);
}

void RunChild() {
    platform::ProgramArgument arguments[] = {{"-c", false}, {"printf 'CHILD OUTPUT\\n'; exit 3", false}};
    int exitCode = -1;
    int error = ProgramStarter().Run("/bin/sh", arguments, 2, exitCode);
    char line[81];
    std::snprintf(line, sizeof line, "CHILD %d %d", error, exitCode);
    WriteLine(25, line);
}

}  // namespace

// Under the address sanitizer a crash must still reach the host's handler, which puts the
// terminal back before the program dies; the sanitizer keeps SIGSEGV for itself otherwise.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }

int main(int argc, char** argv) {
    platform::host::StartMainProgram(argc, argv);
    Screen().SetVideoMode(3);
    Screen().SetBlinking(false);
    int buttons = MouseDriver().Reset();
    MouseDriver().SetHandler(0x7F, OnMouse);
    DrawProbe(buttons);

    int keys = 0;
    for (;;) {
        Ticks().WaitForInput(platform::kNoDeadline);
        while (Keys().KeyWaiting()) {
            uint16_t code = Keys().ReadKey();
            char line[81];
            std::snprintf(line, sizeof line, "KEY %04X %d", code, ++keys);
            WriteLine(23, line);
            switch (code) {
            case 0x4400: return 0;
            case 0x3E00: Process().Terminate(7); break;
            case 0x4300: {
                // A real fault; not at null, which the undefined-behaviour sanitizer would catch first.
                volatile uintptr_t address = 16;
                *reinterpret_cast<volatile int*>(address) = 1;
                std::raise(SIGSEGV);
                break;
            }
            case 0x4200: std::abort();
            case 0x4100: RunChild(); break;
            case 0x4000: Screen().SetBlinking(!Screen().Blinking()); break;
            case 0x3F00: Screen().SetCursorShape(Screen().CursorShape() ^ platform::kCursorHiddenBit); break;
            default: break;
            }
        }
    }
}
