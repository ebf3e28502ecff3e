#pragma once
// The main program's screen: the cell array the logic writes, shown on /dev/tty whenever the
// program waits (and before a child starts, and at exit).
#include <string>
#include <string_view>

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
    void FillCells(int row, int column, int count, Cell cell) override {
        dirty_ = true;
        CellScreen::FillCells(row, column, count, cell);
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
    void ClearDisplay() override {
        dirty_ = true;
        eraseRequested_ = true;
        CellScreen::ClearDisplay();
    }
    bool TakeDirty() {
        bool was = dirty_;
        dirty_ = false;
        return was;
    }
    bool TakeEraseRequest() {
        bool was = eraseRequested_;
        eraseRequested_ = false;
        return was;
    }
    // Every cell a blank on black, as ClearDisplay leaves them.
    bool Blank() const;

private:
    bool dirty_ = true;
    bool eraseRequested_ = false;
};

// The one line shown instead of the screen while the terminal is smaller than 80 x 25.
inline constexpr const char* kEnlargeRequest = "Please enlarge the terminal to at least 80 x 25.";

class Display {
public:
    Display(HostScreen& screen, const RenderStyle& style) : screen_(screen), renderer_(style) {}
    // Brings the terminal up to date in one write (nothing when nothing changed).
    void Flush();
    // The bytes Flush would write, taken as written: the caller sends them (at exit, in the
    // same write as the terminal's restore). Valid until the next Flush or Output.
    [[nodiscard]] std::string_view Output();
    // The terminal is too small for the screen, which it does not show: nobody can see what
    // a key or a click would act on. Takes a size change the terminal has signalled.
    bool TooSmall();

private:
    // Takes a size change; appends the enlarge request to out when the terminal is too small.
    void CheckSize(std::string& out);

    HostScreen& screen_;
    ScreenRenderer renderer_;
    // Every frame's bytes in one buffer that keeps its size: no fresh memory for each frame.
    std::string output_;
    bool sized_ = false;
    bool tooSmall_ = false;
    bool redraw_ = true;  // what the terminal shows is unknown: every cell is written next
    // The terminal was erased whole and the screen has been blank since: it stays in the
    // terminal's own colours (the final clear leaves no black block on a light terminal).
    bool erased_ = false;
};

}  // namespace platform::host
