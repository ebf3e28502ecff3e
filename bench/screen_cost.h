#pragma once
// What a screen change costs plainly encoded for an ANSI terminal: the bytes of the cells that
// changed, a cursor move to each run of them and a colour change wherever the colour does, the
// colour being unknown at the start. The renderer's output is held against it. It is not a
// floor: a renderer that knows its colour from the step before, or moves the cursor by a
// shorter sequence, needs fewer bytes.
#include <cstdint>
#include <vector>

namespace e2e {
class PtySession;
}

namespace bench {

struct Cell {
    uint32_t code = ' ';
    int fg = -1, bg = -1;  // palette index, -1 the terminal's default
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Cell&) const = default;
};

struct ScreenImage {
    int rows = 25, cols = 80;
    std::vector<Cell> cells;  // row-major
    const Cell& At(int row0, int col0) const { return cells[row0 * cols + col0]; }
};

// A blank terminal as it starts: spaces in the default colours.
ScreenImage BlankScreen(int rows = 25, int cols = 80);
ScreenImage Capture(e2e::PtySession& session);

// Cells that differ between the two images.
int ChangedCells(const ScreenImage& before, const ScreenImage& after);
// The bytes of that plain encoding of the change from `before` to `after`.
long PlainBytes(const ScreenImage& before, const ScreenImage& after);

}  // namespace bench
