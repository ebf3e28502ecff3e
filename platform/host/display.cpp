#include "platform/host/display.h"

#include <string>

#include "platform/host/terminal.h"

namespace platform::host {

void Display::Flush() {
    if (terminal::Fd() < 0) return;
    bool full = terminal::TakeRepaint();
    if (terminal::TakeResized() || !sized_) {
        sized_ = true;
        full = true;
        int rows, columns;
        terminal::Size(rows, columns);
        bool small = rows < kScreenRows || columns < kScreenColumns;
        if (small) {
            // Drawing 80 columns into fewer would wrap into garbage: ask instead.
            std::string request = kEnlargeRequest;
            if (static_cast<int>(request.size()) > columns) request.resize(static_cast<size_t>(columns));
            terminal::Write("\x1b[0m\x1b[H\x1b[2J" + request);
        }
        tooSmall_ = small;
    }
    if (tooSmall_) return;
    bool dirty = screen_.TakeDirty();
    if (full) renderer_.Invalidate();
    else if (!dirty) return;
    std::string bytes = renderer_.Update(screen_);
    if (!bytes.empty()) terminal::Write(bytes);
}

}  // namespace platform::host
