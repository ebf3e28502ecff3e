#pragma once
// The PC text screen: 80 x 25 cells of a code page 437 character and an attribute byte,
// the hardware cursor, the video mode and the blink / bright-background switch.
#include <cstdint>

namespace platform {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
};

// Cursor shape as the video BIOS keeps it: start scan line in the high byte, end line in the
// low byte; a start byte with bit 5 set (20h) hides the cursor.
constexpr uint16_t kCursorHiddenBit = 0x2000;
constexpr uint16_t kDefaultCursorShape = 0x0607;

class Video {
public:
    virtual ~Video() = default;
    // Positions here are the BIOS's: 0-based row 0..24 and column 0..79.
    virtual Cell ReadCell(int row, int column) const = 0;
    virtual void WriteCell(int row, int column, Cell cell) = 0;
    // count cells of one row from column on, all alike (clearing a rectangle row by row).
    virtual void FillCells(int row, int column, int count, Cell cell) {
        for (int i = 0; i < count; ++i) WriteCell(row, column + i, cell);
    }
    virtual uint16_t CursorShape() const = 0;
    virtual void SetCursorShape(uint16_t shape) = 0;
    virtual int CursorRow() const = 0;
    virtual int CursorColumn() const = 0;
    virtual void SetCursorPosition(int row, int column) = 0;
    virtual uint8_t VideoMode() const = 0;  // 3 = 80 x 25 colour text
    virtual uint8_t ActivePage() const = 0;
    virtual void SetVideoMode(uint8_t mode) = 0;  // setting a mode clears the screen
    virtual bool Blinking() const = 0;            // attribute bit 7: true blink, false bright background
    virtual void SetBlinking(bool on) = 0;
    // Clears the whole display and puts the cursor at its top-left: on the PC the 80 x 25
    // screen; on a terminal all of it, beyond the 80 x 25 cells of a larger one too, in the
    // terminal's own colours. The cells become blanks on black.
    virtual void ClearDisplay() = 0;
    // Clears the rows from row (0-based) down, the cursor staying where it is: on the PC rows
    // row..24; on a terminal every row from there to its last, below the 25 of a larger one
    // too, in the terminal's own colours. The cells become blanks on black.
    virtual void ClearDisplayFrom(int row) {
        for (int r = row < 0 ? 0 : row; r < kScreenRows; ++r) FillCells(r, 0, kScreenColumns, Cell{});
    }
    // The program takes the display for itself until it ends: a terminal with an alternate
    // screen shows the program there and gives back the screen it had before whenever the
    // program is suspended or ends; elsewhere (the PC too) this is ClearDisplay.
    virtual void TakeDisplay() { ClearDisplay(); }
};

// The in-memory cell array that both the host and the simulated PC keep; the host renders it.
class CellScreen : public Video {
public:
    CellScreen();
    Cell ReadCell(int row, int column) const override;
    void WriteCell(int row, int column, Cell cell) override;
    void FillCells(int row, int column, int count, Cell cell) override;
    uint16_t CursorShape() const override { return cursorShape_; }
    void SetCursorShape(uint16_t shape) override { cursorShape_ = shape; }
    int CursorRow() const override { return cursorRow_; }
    int CursorColumn() const override { return cursorColumn_; }
    void SetCursorPosition(int row, int column) override;
    uint8_t VideoMode() const override { return mode_; }
    uint8_t ActivePage() const override { return 0; }
    void SetVideoMode(uint8_t mode) override;
    bool Blinking() const override { return blinking_; }
    void SetBlinking(bool on) override { blinking_ = on; }
    void ClearDisplay() override;

    // Tests and the renderer read the cells directly.
    const Cell* Row(int row) const { return cells_[row]; }
    void SetModeWithoutClearing(uint8_t mode) { mode_ = mode; }

private:
    Cell cells_[kScreenRows][kScreenColumns];
    uint16_t cursorShape_ = kDefaultCursorShape;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    uint8_t mode_ = 3;
    bool blinking_ = true;
};

}  // namespace platform
