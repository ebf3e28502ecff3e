#include "platform/video.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
    int end = column + count > kScreenColumns ? kScreenColumns : column + count;
    if (first >= end) return;
    // A run of 16-bit words, which the compiler fills many at a time; the windows and the
    // banner's opening fill some thousands of cells a frame.
    static_assert(sizeof(Cell) == sizeof(uint16_t));
    uint16_t word;
    std::memcpy(&word, &cell, sizeof word);
    uint16_t run[kScreenColumns];
    std::fill_n(run, end - first, word);
    std::memcpy(&cells_[row][first], run, static_cast<size_t>(end - first) * sizeof word);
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
