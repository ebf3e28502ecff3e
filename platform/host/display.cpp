#include "platform/host/display.h"

#include <string>

#include "platform/host/terminal.h"

namespace platform::host {

namespace {
// Plain colours, the cursor home, the whole terminal erased in its own default colours.
constexpr const char* kEraseAll = "\x1b[0m\x1b[H\x1b[2J";
}  // namespace

bool HostScreen::Blank() const {
    for (int row = 0; row < kScreenRows; ++row)
        for (int column = 0; column < kScreenColumns; ++column) {
            Cell cell = Row(row)[column];
            if (cell.character != Cell{}.character || cell.attribute != Cell{}.attribute) return false;
        }
    return true;
}

void Display::CheckSize() {
    if (sized_ && !terminal::TakeResized()) return;
    sized_ = true;
    redraw_ = true;
    int rows, columns;
    terminal::Size(rows, columns);
    bool small = rows < kScreenRows || columns < kScreenColumns;
    if (small) {
        // Drawing 80 columns into fewer would wrap into garbage: ask instead.
        std::string request = kEnlargeRequest;
        if (static_cast<int>(request.size()) > columns) request.resize(static_cast<size_t>(columns));
        terminal::Write(kEraseAll + request);
    }
    tooSmall_ = small;
}

bool Display::TooSmall() {
    if (terminal::Fd() < 0) return false;
    CheckSize();
    return tooSmall_;
}

void Display::Flush() {
    if (terminal::Fd() < 0) return;
    if (terminal::TakeRepaint()) redraw_ = true;
    CheckSize();
    if (tooSmall_) return;
    bool dirty = screen_.TakeDirty();
    bool erase = screen_.TakeEraseRequest();
    if (erase) erased_ = true;
    if (erased_) {
        if (screen_.Blank()) {
            // Nothing but blanks: the terminal's own, with the cursor home where the erase put it.
            if (erase || redraw_) terminal::Write(kEraseAll);
            redraw_ = false;
            renderer_.Invalidate();
            return;
        }
        // The first frame with something on it: the program's 80 x 25 cells in full.
        if (erase) terminal::Write(kEraseAll);
        erased_ = false;
        redraw_ = true;
    }
    if (redraw_) {
        renderer_.Invalidate();
        redraw_ = false;
    } else if (!dirty) {
        return;
    }
    std::string bytes = renderer_.Update(screen_);
    if (!bytes.empty()) terminal::Write(bytes);
}

}  // namespace platform::host
