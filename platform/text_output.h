#pragma once
// The text-output service of the screen, as a C console library gives it: a current text
// position, a text colour (0-31, 16-31 set attribute bit 7) and a background (0-7), a text
// window, string output with or without wrapping, and clearing of the window.
// Rows and columns are 1-based screen positions. The text position is the hardware cursor.
#include <cstdint>
#include <string_view>

#include "platform/video.h"

namespace platform {

class TextOutput {
public:
    explicit TextOutput(Video& video) : video_(video) {}

    void SetPosition(int row, int column);
    int Row() const;
    int Column() const;
    void SetTextColour(int colour) { textColour_ = colour & 31; }
    int TextColour() const { return textColour_; }
    void SetBackground(int colour) { background_ = colour & 7; }
    int Background() const { return background_; }
    void SetWindow(int top, int left, int bottom, int right);
    void GetWindow(int& top, int& left, int& bottom, int& right) const;
    void SetWrap(bool on) { wrap_ = on; }
    bool Wrap() const { return wrap_; }
    // Writes at the text position and advances it. '\n' moves to the start of the next row.
    // Wrap off: characters past the window's right edge are dropped, the screen never scrolls.
    // Wrap on: output goes on at the next row of the window, scrolling it at its bottom.
    void Output(std::string_view text);
    // The same, but every byte is a character of its own, '\n' too (the glyph of code 10):
    // for texts that come from outside, such as file names, and for saved screen cells.
    void OutputGlyphs(std::string_view text);
    // Blanks the text window in the current colours and puts the position at its top left.
    void ClearWindow();

private:
    uint8_t Attribute() const;
    void NewLine();
    void Put(std::string_view text, bool lineFeeds);

    Video& video_;
    int textColour_ = 7;
    int background_ = 0;
    int top_ = 1, left_ = 1, bottom_ = kScreenRows, right_ = kScreenColumns;
    bool wrap_ = true;
};

}  // namespace platform
