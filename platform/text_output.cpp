#include "platform/text_output.h"

namespace platform {

// Colour 20 on background 1 gives 80h | 10h | 04h = 94h.
uint8_t TextOutput::Attribute() const {
    // Colours 16-31 are the blinking ones: they carry attribute bit 7.
    return static_cast<uint8_t>(((textColour_ & 16) << 3) | (background_ << 4) | (textColour_ & 15));
}

void TextOutput::SetPosition(int row, int column) { video_.SetCursorPosition(row - 1, column - 1); }
int TextOutput::Row() const { return video_.CursorRow() + 1; }
int TextOutput::Column() const { return video_.CursorColumn() + 1; }

void TextOutput::SetWindow(int top, int left, int bottom, int right) {
    top_ = top;
    left_ = left;
    bottom_ = bottom;
    right_ = right;
}

void TextOutput::GetWindow(int& top, int& left, int& bottom, int& right) const {
    top = top_;
    left = left_;
    bottom = bottom_;
    right = right_;
}

void TextOutput::NewLine() {
    int row = Row() + 1;
    if (row > bottom_) {
        row = bottom_;
        if (wrap_) {
            // r is 1-based, so ReadCell(r, ...) reads the row below the one written.
            for (int r = top_; r < bottom_; ++r)
                for (int c = left_; c <= right_; ++c) video_.WriteCell(r - 1, c - 1, video_.ReadCell(r, c - 1));
            for (int c = left_; c <= right_; ++c) video_.WriteCell(bottom_ - 1, c - 1, Cell{' ', Attribute()});
        }
    }
    SetPosition(row, left_);
}

void TextOutput::Output(std::string_view text) { Put(text, true); }

void TextOutput::OutputGlyphs(std::string_view text) { Put(text, false); }

void TextOutput::Put(std::string_view text, bool lineFeeds) {
    for (char ch : text) {
        if (ch == '\n' && lineFeeds) {
            NewLine();
            continue;
        }
        int row = Row();
        int column = Column();
        if (column > right_) {
            if (!wrap_) continue;
            NewLine();
            row = Row();
            column = Column();
        }
        video_.WriteCell(row - 1, column - 1, Cell{static_cast<uint8_t>(ch), Attribute()});
        SetPosition(row, column + 1);
    }
}

void TextOutput::ClearWindow() {
    for (int r = top_; r <= bottom_; ++r)
        video_.FillCells(r - 1, left_ - 1, right_ - left_ + 1, Cell{' ', Attribute()});
    SetPosition(top_, left_);
}

}  // namespace platform
