#pragma once
// Terminal input bytes to what a PC's keyboard BIOS and mouse driver would have reported:
// 16-bit BIOS key codes (scan code high, character low) and mouse reports with condition
// bits and pixel positions (8 x the 0-based cell). Pure: fed from strings by the tests, from
// /dev/tty by the input pump.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

struct InputEvent {
    bool isMouse = false;
    uint16_t key = 0;         // BIOS code of a key
    uint16_t conditions = 0;  // mouse condition bits (platform/mouse.h)
    uint16_t x = 0, y = 0;    // mouse pixel position
    bool operator==(const InputEvent&) const = default;
};

inline InputEvent KeyEvent(uint16_t code) { return InputEvent{false, code, 0, 0, 0}; }
inline InputEvent MouseEvent(uint16_t conditions, uint16_t x, uint16_t y) {
    return InputEvent{true, 0, conditions, x, y};
}

class InputDecoder {
public:
    // Non-UTF-8 locales: bytes from 80h up are ISO 8859-1 characters, the 8-bit set such
    // locales mostly are; the others differ in a few signs that code page 437 lacks anyway.
    void SetUtf8(bool on) { utf8_ = on; }
    // A key sequence of the terminal database (terminfo), tried before the xterm forms.
    void AddSequence(std::string_view bytes, uint16_t code);
    // Decodes every complete item of the bytes so far; an unfinished sequence waits for more.
    void Feed(std::string_view bytes, std::vector<InputEvent>& out);
    // No more bytes are coming for the unfinished sequence (the Esc delay has passed):
    // a lone Esc is the Esc key, Esc and a character is Alt and that character.
    void Flush(std::vector<InputEvent>& out);
    bool Pending() const { return !pending_.empty() || skipping_; }

    // An escape sequence longer than any a terminal sends as a key or a mouse report (an
    // unterminated ESC [ < pasted in, with megabytes of digits after it) is cut at this
    // length; the rest of its parameters is dropped as it comes, up to its final byte.
    static constexpr size_t kLongestSequence = 64;
    // Feed takes its bytes in pieces of this size.
    static constexpr size_t kFeedPiece = 256;
    // What the decoder holds of an unfinished item after Feed: at most kLongestSequence.
    size_t HeldBytes() const { return pending_.size(); }

private:
    void FeedPiece(std::string_view bytes, std::vector<InputEvent>& out);
    // Drops the parameter bytes of a cut sequence from `at` on; returns where it stopped.
    size_t SkipCutSequence(size_t at);
    size_t DecodeOne(std::string_view s, bool final, std::vector<InputEvent>& out);
    size_t DecodeEscape(std::string_view s, bool final, std::vector<InputEvent>& out);
    size_t DecodeCsi(std::string_view s, bool final, std::vector<InputEvent>& out);
    size_t DecodeMouse(std::string_view s, bool final, std::vector<InputEvent>& out);
    size_t DecodeText(std::string_view s, bool final, std::vector<InputEvent>& out);

    struct Sequence {
        std::string bytes;
        uint16_t code;
    };
    std::vector<Sequence> sequences_;
    std::string pending_;
    bool skipping_ = false;  // in the rest of a cut sequence
    bool utf8_ = true;
    uint16_t legacyButtons_ = 0;  // buttons down, for the X10 reports that cannot name a release
};

// Decodes a whole string as if nothing followed it (for tests and one-off use).
std::vector<InputEvent> DecodeInput(std::string_view bytes, bool utf8 = true);

// BIOS codes of the keys the decoder knows by name, for the terminal database's key strings.
enum class NamedKey {
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    BackTab
};
// modifiers as xterm encodes them less one: bit 0 Shift, bit 1 Alt, bit 2 Ctrl.
uint16_t NamedKeyCode(NamedKey key, int modifiers = 0);

}  // namespace platform::host
