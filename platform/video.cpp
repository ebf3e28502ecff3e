/*
 * Keeps the text screen as an array of cells in memory. Writes outside the grid are dropped and
 * reads there give a default cell, but the cursor is stored unchecked: TextOutput leaves it at
 * column 80 after filling a row.
 */
#include "platform/video.h"

namespace platform {

CellScreen::CellScreen() = default;

Cell CellScreen::ReadCell(int row, int column) const {
    if (row < 0 || row >= kScreenRows || column < 0 || column >= kScreenColumns) return Cell{};
    return cells_[row][column];
}

void CellScreen::WriteCell(int row, int column, Cell cell) {
    if (row < 0 || row >= kScreenRows || column < 0 || column >= kScreenColumns) return;
    cells_[row][column] = cell;
}

void CellScreen::FillCells(int row, int column, int count, Cell cell) {
    if (row < 0 || row >= kScreenRows) return;
    int first = column < 0 ? 0 : column;
    // Uses the unclipped column: column -2 with count 5 fills cells 0 to 2.
    int end = column + count > kScreenColumns ? kScreenColumns : column + count;
    for (int c = first; c < end; ++c) cells_[row][c] = cell;
}

void CellScreen::SetCursorPosition(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

void CellScreen::SetVideoMode(uint8_t mode) {
    mode_ = mode;
    // Also homes the cursor; its shape survives the mode change.
    ClearDisplay();
    blinking_ = true;
}

void CellScreen::ClearDisplay() {
    for (auto& row : cells_)
        for (auto& cell : row) cell = Cell{};
    cursorRow_ = 0;
    cursorColumn_ = 0;
}

}  // namespace platform
