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
        eraseFrom_ = 0;
        CellScreen::ClearDisplay();
    }
    void ClearDisplayFrom(int row) override {
        dirty_ = true;
        if (row < eraseFrom_) eraseFrom_ = row < 0 ? 0 : row;
        CellScreen::ClearDisplayFrom(row);
    }
    // The alternate screen, where the terminal has one; cleared either way.
    void TakeDisplay() override;
    bool TakeDirty() {
        bool was = dirty_;
        dirty_ = false;
        return was;
    }
    // The first row (0-based) of the latest erase of the display since the last call;
    // kScreenRows when there was none.
    int TakeEraseRequest() {
        int row = eraseFrom_;
        eraseFrom_ = kScreenRows;
        return row;
    }

private:
    bool dirty_ = true;
    int eraseFrom_ = kScreenRows;
};

// A row the terminal's own erase shows alike: blanks on black, nothing blinking or bright.
bool EmptyRow(const CellScreen& screen, int row);

// What a terminal of rows x columns shows of the screen, whose rows from ownRows (0-based)
// down are the terminal's own. The whole screen needs 80 x 24: on 24 rows the title row (row 2,
// under the menu bar) is left out. A screen with blank rows at its foot (a login's banner, the
// viewer's header before a program) needs only the rows above them and the cursor's, and is
// shown as it is.
struct Layout {
    RowView view;
    int rowsNeeded = kScreenRows - 1;
    bool tooSmall = false;
};
Layout ChooseLayout(const CellScreen& screen, int ownRows, int rows, int columns);

// The one line shown instead of the screen while the terminal is too small for it.
std::string EnlargeRequest(int rowsNeeded);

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
    // The screen row (0-based) that a terminal row (0-based) shows, for the mouse.
    int ScreenRow(int terminalRow) const;

private:
    // Takes the terminal's size; true when it is new.
    bool TakeSize();

    HostScreen& screen_;
    ScreenRenderer renderer_;
    // Every frame's bytes in one buffer that keeps its size: no fresh memory for each frame.
    std::string output_;
    bool sized_ = false;
    int rows_ = kScreenRows, columns_ = kScreenColumns;
    bool tooSmall_ = false;
    bool requestShown_ = false;  // the enlarge request stands for the terminal's present size
    int requestRows_ = 0;        // and names this many rows
    bool redraw_ = true;         // what the terminal shows is unknown: every row is written next
    // The screen's rows from this one (0-based) down are the terminal's own since an erase, in
    // its own colours (a light terminal gets no black block under the banner or at the end).
    // They stay so while they are blank; once something is written on one of them, all 25
    // rows are the program's again.
    int ownRows_ = kScreenRows;
    RowView view_;
};

}  // namespace platform::host
