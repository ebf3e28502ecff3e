#pragma once
// The main program's screen: the cell array the logic writes, shown on /dev/tty whenever the
// program waits (and before a child starts, and at exit).
#include "platform/host/render.h"
#include "platform/video.h"

namespace platform::host {

// The cell array, remembering that something changed since the last flush.
class HostScreen : public CellScreen {
public:
    void WriteCell(int row, int column, Cell cell) override {
        dirty_ = true;
        CellScreen::WriteCell(row, column, cell);
    }
    void SetCursorShape(uint16_t shape) override {
        dirty_ = true;
        CellScreen::SetCursorShape(shape);
    }
    void SetCursorPosition(int row, int column) override {
        dirty_ = true;
        CellScreen::SetCursorPosition(row, column);
    }
    void SetVideoMode(uint8_t mode) override {
        dirty_ = true;
        CellScreen::SetVideoMode(mode);
    }
    void SetBlinking(bool on) override {
        dirty_ = true;
        CellScreen::SetBlinking(on);
    }
    bool TakeDirty() {
        bool was = dirty_;
        dirty_ = false;
        return was;
    }

private:
    bool dirty_ = true;
};

// The one line shown instead of the screen while the terminal is smaller than 80 x 25.
inline constexpr const char* kEnlargeRequest = "Please enlarge the terminal to at least 80 x 25.";

class Display {
public:
    Display(HostScreen& screen, const RenderStyle& style) : screen_(screen), renderer_(style) {}
    // Brings the terminal up to date in one write (nothing when nothing changed).
    void Flush();

private:
    HostScreen& screen_;
    ScreenRenderer renderer_;
    bool sized_ = false;
    bool tooSmall_ = false;
};

}  // namespace platform::host
