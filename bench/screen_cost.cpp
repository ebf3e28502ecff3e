#include "bench/screen_cost.h"

#include <cstdio>
#include <string>

#include "tests/e2e/harness.h"

namespace bench {

namespace {

int Utf8Length(uint32_t code) {
    if (code < 0x80) return 1;
    if (code < 0x800) return 2;
    if (code < 0x10000) return 3;
    return 4;
}

int Digits(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// ESC [ row ; col H
int CursorMoveBytes(int row0, int col0) { return 4 + Digits(row0 + 1) + Digits(col0 + 1); }

// The shortest SGR that sets the cell's colours and attributes from nothing set: ESC [ ... m,
// with 30-37/90-97 (or 38;5;n) for the foreground and 40-47/100-107 (or 48;5;n) for the background.
int ColourBytes(const Cell& cell) {
    std::string parameters;
    auto add = [&](const std::string& p) { parameters += (parameters.empty() ? "" : ";") + p; };
    if (cell.bold) add("1");
    if (cell.blink) add("5");
    if (cell.reverse) add("7");
    if (cell.fg >= 0)
        add(cell.fg < 8    ? std::to_string(30 + cell.fg)
            : cell.fg < 16 ? std::to_string(82 + cell.fg)
                           : "38;5;" + std::to_string(cell.fg));
    if (cell.bg >= 0)
        add(cell.bg < 8    ? std::to_string(40 + cell.bg)
            : cell.bg < 16 ? std::to_string(92 + cell.bg)
                           : "48;5;" + std::to_string(cell.bg));
    return 3 + static_cast<int>(parameters.size());  // ESC [ ... m; "ESC [ m" resets to the default
}

bool SameLook(const Cell& a, const Cell& b) {
    return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.blink == b.blink && a.reverse == b.reverse;
}

}  // namespace

ScreenImage BlankScreen(int rows, int cols) {
    ScreenImage image;
    image.rows = rows;
    image.cols = cols;
    image.cells.assign(static_cast<size_t>(rows * cols), Cell{});
    return image;
}

ScreenImage Capture(e2e::PtySession& session) {
    ScreenImage image = BlankScreen(session.Rows(), session.Cols());
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c) {
            Cell& cell = image.cells[static_cast<size_t>(r * image.cols + c)];
            cell.code = session.CellChar(r + 1, c + 1);
            e2e::CellColours colours = session.Colours(r + 1, c + 1);
            cell.fg = colours.fgDefault ? -1 : colours.fgIndex;
            cell.bg = colours.bgDefault ? -1 : colours.bgIndex;
            cell.bold = colours.bold;
            cell.blink = colours.blink;
            cell.reverse = colours.reverse;
        }
    return image;
}

int ChangedCells(const ScreenImage& before, const ScreenImage& after) {
    int changed = 0;
    for (size_t i = 0; i < after.cells.size(); ++i) changed += before.cells[i] == after.cells[i] ? 0 : 1;
    return changed;
}

long PlainBytes(const ScreenImage& before, const ScreenImage& after) {
    long bytes = 0;
    Cell pen;  // the colours last set; the terminal's default at first
    bool penKnown = false;
    for (int r = 0; r < after.rows; ++r) {
        int cursor = -1;  // column the cursor stands on after the last write on this row
        for (int c = 0; c < after.cols; ++c) {
            const Cell& want = after.At(r, c);
            if (before.At(r, c) == want) continue;
            if (cursor != c) {
                // Either move there, or rewrite the unchanged cells between (when that is shorter
                // and their colours are the pen's).
                long rewrite = -1;
                if (cursor >= 0) {
                    rewrite = 0;
                    for (int g = cursor; g < c && rewrite >= 0; ++g) {
                        const Cell& gap = after.At(r, g);
                        if (!SameLook(gap, pen))
                            rewrite = -1;
                        else
                            rewrite += Utf8Length(gap.code);
                    }
                }
                long move = CursorMoveBytes(r, c);
                bytes += rewrite >= 0 && rewrite < move ? rewrite : move;
            }
            if (!penKnown || !SameLook(want, pen)) {
                bytes += ColourBytes(want);
                pen = want;
                penKnown = true;
            }
            bytes += Utf8Length(want.code);
            cursor = c + 1;
        }
    }
    return bytes;
}

}  // namespace bench
