#include "platform/host/display.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/host/terminal.h"

namespace platform::host {

namespace {
// Plain colours, the cursor home, the whole terminal erased in its own default colours.
constexpr const char* kEraseAll = "\x1b[0m\x1b[H\x1b[2J";
// Row 2, the "KELVARIN MANAGER" bar under the menu bar: no dialog, notice or help window uses
// it, so a terminal of 24 rows does without it.
constexpr int kTitleRow = 1;
}  // namespace

void HostScreen::TakeDisplay() {
    terminal::EnterAlternateScreen();
    ClearDisplay();
}

namespace {
bool EmptyCell(Cell cell) {
    uint8_t c = cell.character;
    return (c == ' ' || c == 0x00 || c == 0xFF) && (cell.attribute & 0xF0) == 0;
}
}  // namespace

bool EmptyRow(const CellScreen& screen, int row) {
    // Every frame asks this of the rows below a login's banner, which are blanks on black or
    // in grey: four such cells are taken at a time, any other cell on its own.
    static_assert(sizeof(Cell) == 2);
    const Cell* cells = screen.Row(row);
    for (int column = 0; column < kScreenColumns; column += 4) {
        uint64_t four;
        std::memcpy(&four, cells + column, sizeof four);
        if (four == 0x0020002000200020u || four == 0x0720072007200720u) continue;
        for (int i = column; i < column + 4; ++i)
            if (!EmptyCell(cells[i])) return false;
    }
    return true;
}

Layout ChooseLayout(const CellScreen& screen, int ownRows, int rows, int columns) {
    Layout layout;
    int inUse = kScreenRows;
    while (inUse > 0 && EmptyRow(screen, inUse - 1)) --inUse;
    uint16_t shape = screen.CursorShape();
    int cursorRows = (shape & kCursorHiddenBit) ? 0 : screen.CursorRow() + 1;
    // The whole screen fits 24 rows, one left out; fewer rows in use need only those, and the
    // cursor's (below a login's banner, where the shell goes on).
    layout.rowsNeeded = inUse == kScreenRows ? kScreenRows - 1 : (inUse > cursorRows ? inUse : cursorRows);
    if (layout.rowsNeeded > kScreenRows - 1) layout.rowsNeeded = kScreenRows - 1;
    if (layout.rowsNeeded < 1) layout.rowsNeeded = 1;
    layout.tooSmall = columns < kScreenColumns || rows < layout.rowsNeeded;
    layout.view.terminalRows = rows;
    layout.view.shownRows = ownRows < rows ? ownRows : rows;
    if (!layout.tooSmall && rows < kScreenRows && inUse == kScreenRows) {
        layout.view.droppedRow = kTitleRow;
        layout.view.shownRows = ownRows;
    }
    return layout;
}

std::string EnlargeRequest(int rowsNeeded) {
    return "Please enlarge the terminal to at least 80 x " + std::to_string(rowsNeeded) + ".";
}

namespace {
// The request at the top of the erased terminal, cut to its width, and the cursor on the next
// line: whatever comes after (the shell's prompt) starts on a line of its own.
void AppendRequest(std::string& out, int rowsNeeded, int columns) {
    std::string request = EnlargeRequest(rowsNeeded);
    if (static_cast<int>(request.size()) > columns) request.resize(static_cast<size_t>(columns));
    out += kEraseAll;
    out += request;
    out += "\r\n";
}
}  // namespace

bool Display::TakeSize() {
    if (sized_ && !terminal::TakeResized()) return false;
    sized_ = true;
    terminal::Size(rows_, columns_);
    return true;
}

bool Display::TooSmall() {
    if (terminal::Fd() < 0) return false;
    if (TakeSize()) {
        redraw_ = true;
        requestShown_ = false;
        Layout layout = ChooseLayout(screen_, ownRows_, rows_, columns_);
        tooSmall_ = layout.tooSmall;
        if (tooSmall_) {
            // Drawing 80 columns into fewer would wrap into garbage: ask instead.
            std::string request;
            AppendRequest(request, layout.rowsNeeded, columns_);
            terminal::Write(request);
            requestShown_ = true;
            requestRows_ = layout.rowsNeeded;
        }
    }
    return tooSmall_;
}

int Display::ScreenRow(int terminalRow) const {
    int row = view_.droppedRow >= 0 && terminalRow >= view_.droppedRow ? terminalRow + 1 : terminalRow;
    return row < kScreenRows ? row : kScreenRows - 1;
}

void Display::Flush() {
    std::string_view bytes = Output();
    if (!bytes.empty()) terminal::Write(bytes);
}

std::string_view Display::Output() {
    std::string& out = output_;
    out.clear();
    if (terminal::Fd() < 0) return out;
    bool repaint = terminal::TakeRepaint();
    if (TakeSize()) {
        redraw_ = true;
        requestShown_ = false;
    }
    bool redraw = redraw_ || repaint;
    bool dirty = screen_.TakeDirty();
    int eraseFrom = screen_.TakeEraseRequest();
    bool erase = eraseFrom < ownRows_;
    if (erase) ownRows_ = eraseFrom;
    // Something written on the terminal's own rows: the program's 80 x 25 cells in full again.
    for (int row = ownRows_; row < kScreenRows; ++row) {
        if (!EmptyRow(screen_, row)) {
            ownRows_ = kScreenRows;
            break;
        }
    }

    Layout layout = ChooseLayout(screen_, ownRows_, rows_, columns_);
    tooSmall_ = layout.tooSmall;
    if (tooSmall_) {
        if (!requestShown_ || repaint || requestRows_ != layout.rowsNeeded)
            AppendRequest(out, layout.rowsNeeded, columns_);
        requestShown_ = true;
        requestRows_ = layout.rowsNeeded;
        redraw_ = true;  // once it fits again, every row anew
        return out;
    }
    requestShown_ = false;
    if (layout.view.droppedRow != view_.droppedRow) redraw = true;  // every row moves
    view_ = layout.view;
    redraw_ = false;
    if (redraw) {
        renderer_.Invalidate();
        // On a larger terminal nothing stays beside or below the screen of what it showed
        // before; the terminal's own rows are erased again (a resize may have filled them).
        bool larger = rows_ > kScreenRows || columns_ > kScreenColumns;
        if (larger)
            renderer_.EraseFrom(0, view_, out);
        else if (ownRows_ < kScreenRows || erase)
            renderer_.EraseFrom(erase ? eraseFrom : ownRows_, view_, out);
    } else if (erase) {
        renderer_.EraseFrom(eraseFrom, view_, out);
    } else if (!dirty) {
        return out;
    }
    renderer_.Update(screen_, out, view_);
    return out;
}

}  // namespace platform::host
