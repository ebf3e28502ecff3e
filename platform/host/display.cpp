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

void Display::CheckSize(std::string& out) {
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
        out += kEraseAll + request;
    }
    tooSmall_ = small;
}

bool Display::TooSmall() {
    if (terminal::Fd() < 0) return false;
    std::string request;
    CheckSize(request);
    if (!request.empty()) terminal::Write(request);
    return tooSmall_;
}

void Display::Flush() {
    std::string_view bytes = Output();
    if (!bytes.empty()) terminal::Write(bytes);
}

std::string_view Display::Output() {
    std::string& out = output_;
    out.clear();
    if (terminal::Fd() < 0) return out;
    if (terminal::TakeRepaint()) redraw_ = true;
    CheckSize(out);
    if (tooSmall_) return out;
    bool dirty = screen_.TakeDirty();
    bool erase = screen_.TakeEraseRequest();
    if (erase) erased_ = true;
    if (erased_) {
        if (screen_.Blank()) {
            // Nothing but blanks: the terminal's own, with the cursor home where the erase put it.
            if (erase || redraw_) out += kEraseAll;
            redraw_ = false;
            renderer_.Invalidate();
            return out;
        }
        // The first frame with something on it: the program's 80 x 25 cells in full.
        if (erase) out += kEraseAll;
        erased_ = false;
        redraw_ = true;
    }
    if (redraw_) {
        renderer_.Invalidate();
        redraw_ = false;
    } else if (!dirty) {
        return out;
    }
    renderer_.Update(screen_, out);
    return out;
}

}  // namespace platform::host
