#include "platform/host/input_decoder.h"

#include "platform/cp437.h"
#include "platform/mouse.h"

namespace platform::host {

namespace {

constexpr char kEsc = '\x1b';

// US-layout scan codes of the printable ASCII characters 20h..7Eh (shifted or not).
constexpr uint8_t kAsciiScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

uint16_t AsciiKey(unsigned char ch) { return static_cast<uint16_t>(kAsciiScan[ch - 0x20] << 8 | ch); }

// Control characters as the keys that send them: Ctrl+letter keeps the letter's scan code.
uint16_t ControlKey(unsigned char ch) {
    switch (ch) {
    case 0x00: return 0x0300;  // Ctrl+2 / Ctrl+Space
    case 0x08: return 0x0E08;  // Backspace (or Ctrl+H)
    case 0x09: return 0x0F09;
    case 0x0D: return 0x1C0D;
    case 0x1B: return 0x011B;
    case 0x1C: return 0x2B1C;
    case 0x1D: return 0x1B1D;
    case 0x1E: return 0x071E;
    case 0x1F: return 0x0C1F;
    case 0x7F: return 0x0E08;  // the Backspace key of most terminals
    default: return static_cast<uint16_t>(kAsciiScan['a' + ch - 1 - 0x20] << 8 | ch);
    }
}

// Alt and a key: the BIOS gives the scan code and no character.
uint16_t AltKey(unsigned char ch) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch - 'A' + 'a');
    if (ch >= 'a' && ch <= 'z') return static_cast<uint16_t>(kAsciiScan[ch - 0x20] << 8);
    if (ch >= '1' && ch <= '9') return static_cast<uint16_t>((0x78 + ch - '1') << 8);
    switch (ch) {
    case '0': return 0x8100;
    case '-': return 0x8200;
    case '=': return 0x8300;
    case '[': return 0x1A00;
    case ']': return 0x1B00;
    case ';': return 0x2700;
    case '\'': return 0x2800;
    case '`': return 0x2900;
    case '\\': return 0x2B00;
    case ',': return 0x3300;
    case '.': return 0x3400;
    case '/': return 0x3500;
    case ' ': return 0x3920;
    case 0x7F:
    case 0x08: return 0x0E00;
    case 0x0D: return 0x1C00;
    case 0x09: return 0xA500;
    default: return 0;
    }
}

struct ModifiedCodes {
    uint16_t plain, shift, ctrl, alt;
};

// Indexed by NamedKey. Shift changes nothing on the cursor block (the BIOS reports the shift
// state apart); the enhanced keyboard's separate cursor block carries E0h as its character.
constexpr ModifiedCodes kNamedKeys[] = {
    {0x48E0, 0x48E0, 0x8DE0, 0x9800},  // Up
    {0x50E0, 0x50E0, 0x91E0, 0xA000},  // Down
    {0x4BE0, 0x4BE0, 0x73E0, 0x9B00},  // Left
    {0x4DE0, 0x4DE0, 0x74E0, 0x9D00},  // Right
    {0x47E0, 0x47E0, 0x77E0, 0x9700},  // Home
    {0x4FE0, 0x4FE0, 0x75E0, 0x9F00},  // End
    {0x49E0, 0x49E0, 0x84E0, 0x9900},  // PgUp
    {0x51E0, 0x51E0, 0x76E0, 0xA100},  // PgDn
    {0x52E0, 0x52E0, 0x92E0, 0xA200},  // Ins
    {0x53E0, 0x53E0, 0x93E0, 0xA300},  // Del
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00}, {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00}, {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},                                                                      // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},                                                                      // F12
    {0x0F00, 0x0F00, 0x9400, 0xA500},                                                                      // Shift+Tab
};

bool Fkey(int number, NamedKey& key) {
    if (number < 1 || number > 12) return false;
    key = static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 1);
    return true;
}

// The final letter of CSI 1;m X and SS3 X.
bool LetterKey(char final, NamedKey& key) {
    switch (final) {
    case 'A': key = NamedKey::Up; return true;
    case 'B': key = NamedKey::Down; return true;
    case 'C': key = NamedKey::Right; return true;
    case 'D': key = NamedKey::Left; return true;
    case 'H': key = NamedKey::Home; return true;
    case 'F': key = NamedKey::End; return true;
    case 'P': key = NamedKey::F1; return true;
    case 'Q': key = NamedKey::F2; return true;
    case 'R': key = NamedKey::F3; return true;
    case 'S': key = NamedKey::F4; return true;
    case 'Z': key = NamedKey::BackTab; return true;
    default: return false;
    }
}

// The number of CSI n ~ (vt220 and xterm; 1 and 4 are the Linux console's Home and End).
bool TildeKey(int number, NamedKey& key) {
    switch (number) {
    case 1:
    case 7: key = NamedKey::Home; return true;
    case 2: key = NamedKey::Ins; return true;
    case 3: key = NamedKey::Del; return true;
    case 4:
    case 8: key = NamedKey::End; return true;
    case 5: key = NamedKey::PgUp; return true;
    case 6: key = NamedKey::PgDn; return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return Fkey(number - 10, key);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return Fkey(number - 11, key);
    case 23:
    case 24: return Fkey(number - 12, key);
    default: return false;
    }
}

uint16_t Pixel(int cell1, int cells) {
    int cell = cell1 < 1 ? 0 : (cell1 > cells ? cells - 1 : cell1 - 1);
    return static_cast<uint16_t>(cell * 8);
}

// Presses and moves beside or below the 80 x 25 screen of a larger terminal are not the
// program's (at the edge cell they would hit the status row or the right-hand column);
// releases are, at the edge cell, so that a button held from inside is let go.
bool OnScreen(uint16_t conditions, int column1, int row1) {
    bool releaseOnly = (conditions & (kLeftReleased | kRightReleased | kMiddleReleased)) == conditions;
    return releaseOnly || (column1 >= 1 && column1 <= 80 && row1 >= 1 && row1 <= 25);
}

// A decimal parameter of a report, held below a bound that no real one reaches.
void AddDigit(int& value, char digit) {
    if (value < 100000) value = value * 10 + (digit - '0');
}

// Buttons of an xterm report (low two bits) as the driver's press bits; release bits are
// the press bits shifted left by one.
uint16_t PressBit(int button) {
    switch (button & 3) {
    case 0: return kLeftPressed;
    case 1: return kMiddlePressed;
    case 2: return kRightPressed;
    default: return 0;
    }
}

// xterm reports a wheel step as button 64 (up) or 65 (down), shift, meta and control added in
// bits 2..4; 66 and 67 are the sideways wheel, which the program has no use for.
uint16_t WheelStep(int button) {
    switch (button & ~(4 | 8 | 16)) {
    case 64: return WheelConditions(-1);
    case 65: return WheelConditions(1);
    default: return 0;
    }
}

}  // namespace

uint16_t NamedKeyCode(NamedKey key, int modifiers) {
    const ModifiedCodes& codes = kNamedKeys[static_cast<int>(key)];
    if (modifiers & 2) return codes.alt;
    if (modifiers & 4) return codes.ctrl;
    if (modifiers & 1) return codes.shift;
    return codes.plain;
}

void InputDecoder::AddSequence(std::string_view bytes, uint16_t code) {
    if (bytes.size() < 2 || bytes[0] != kEsc) return;  // single bytes are decoded by their value
    sequences_.push_back(Sequence{std::string(bytes), code});
}

void InputDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
    for (size_t at = 0; at < bytes.size(); at += kFeedPiece) FeedPiece(bytes.substr(at, kFeedPiece), out);
}

void InputDecoder::FeedPiece(std::string_view bytes, std::vector<InputEvent>& out) {
    pending_.append(bytes);
    size_t at = 0;
    while (at < pending_.size()) {
        if (skipping_) {
            at = SkipCutSequence(at);
            continue;
        }
        // No item is longer than kLongestSequence: the decoders never look further, so an
        // unfinished sequence costs the same on every read however long it has gone on.
        std::string_view rest = std::string_view(pending_).substr(at);
        size_t used = DecodeOne(rest.substr(0, kLongestSequence + 1), false, out);
        if (used == 0) {
            if (rest.size() <= kLongestSequence) break;
            at += kLongestSequence + 1;
            skipping_ = true;
            continue;
        }
        at += used;
    }
    pending_.erase(0, at);
}

size_t InputDecoder::SkipCutSequence(size_t at) {
    for (; at < pending_.size(); ++at) {
        unsigned char c = static_cast<unsigned char>(pending_[at]);
        if (c >= 0x20 && c <= 0x3F) continue;  // parameter and intermediate bytes
        // A final byte ends the sequence with it; anything else (a control, another Esc)
        // ends it before and is read as itself.
        skipping_ = false;
        return c >= 0x40 && c <= 0x7E ? at + 1 : at;
    }
    return at;
}

void InputDecoder::Flush(std::vector<InputEvent>& out) {
    skipping_ = false;
    size_t at = 0;
    while (at < pending_.size()) at += DecodeOne(std::string_view(pending_).substr(at), true, out);
    pending_.clear();
}

// Returns the bytes used; 0 means "incomplete, wait" and is only returned when !final.
size_t InputDecoder::DecodeOne(std::string_view s, bool final, std::vector<InputEvent>& out) {
    unsigned char ch = static_cast<unsigned char>(s[0]);
    if (ch == 0x1B) return DecodeEscape(s, final, out);
    if (ch < 0x20 || ch == 0x7F) {
        out.push_back(KeyEvent(ControlKey(ch)));
        return 1;
    }
    if (ch < 0x7F) {
        out.push_back(KeyEvent(AsciiKey(ch)));
        return 1;
    }
    return DecodeText(s, final, out);
}

size_t InputDecoder::DecodeEscape(std::string_view s, bool final, std::vector<InputEvent>& out) {
    // The terminal database's own strings first (the Linux console's F1 is Esc [ [ A).
    size_t best = 0;
    uint16_t bestCode = 0;
    bool longer = false;
    for (const Sequence& sequence : sequences_) {
        std::string_view bytes = sequence.bytes;
        if (s.substr(0, bytes.size()) == bytes) {
            if (bytes.size() > best) {
                best = bytes.size();
                bestCode = sequence.code;
            }
        } else if (bytes.size() > s.size() && bytes.substr(0, s.size()) == s) {
            longer = true;
        }
    }
    if (longer && !final) return 0;
    if (best) {
        out.push_back(KeyEvent(bestCode));
        return best;
    }
    if (s.size() == 1) {
        if (!final) return 0;
        out.push_back(KeyEvent(0x011B));
        return 1;
    }
    unsigned char next = static_cast<unsigned char>(s[1]);
    if (next == '[' && s.size() > 2) return DecodeCsi(s, final, out);
    if (next == 'O' && s.size() > 2) {
        NamedKey key;
        if (LetterKey(s[2], key))
            out.push_back(KeyEvent(NamedKeyCode(key)));
        else if (s[2] == 'M')
            out.push_back(KeyEvent(0xE00D));  // keypad Enter
        return 3;
    }
    if ((next == '[' || next == 'O') && !final) return 0;
    if (next == 0x1B) {
        // Esc pressed twice, or Alt with a sequence: the first Esc stands alone.
        out.push_back(KeyEvent(0x011B));
        return 1;
    }
    uint16_t alt = next < 0x80 ? AltKey(next) : 0;
    if (!alt) {
        out.push_back(KeyEvent(0x011B));
        return 1;
    }
    out.push_back(KeyEvent(alt));
    return 2;
}

size_t InputDecoder::DecodeCsi(std::string_view s, bool final, std::vector<InputEvent>& out) {
    if (s[2] == '<' || s[2] == 'M') return DecodeMouse(s, final, out);
    if (s[2] == '[') {  // the Linux console's F1..F5: Esc [ [ A..E
        if (s.size() < 4) return final ? s.size() : 0;
        if (s[3] >= 'A' && s[3] <= 'E')
            out.push_back(KeyEvent(NamedKeyCode(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + s[3] - 'A'))));
        return 4;
    }
    size_t at = 2;
    while (at < s.size() && s[at] >= 0x20 && s[at] <= 0x3F) ++at;
    if (at == s.size()) return final ? s.size() : 0;
    char finalByte = s[at];
    size_t used = at + 1;
    if (static_cast<unsigned char>(finalByte) < 0x40 || static_cast<unsigned char>(finalByte) > 0x7E) return at;
    int params[4] = {-1, -1, -1, -1};
    int count = 0;
    for (size_t i = 2; i < at && count < 4; ++i) {
        char c = s[i];
        if (c == ';') {
            ++count;
        } else if (c >= '0' && c <= '9') {
            if (params[count] < 0) params[count] = 0;
            AddDigit(params[count], c);
        } else {
            return used;  // private forms (CSI ? ...) carry no keys
        }
    }
    int modifiers = params[1] > 1 ? params[1] - 1 : 0;
    NamedKey key;
    if (finalByte == '~') {
        if (TildeKey(params[0], key)) out.push_back(KeyEvent(NamedKeyCode(key, modifiers)));
    } else if (LetterKey(finalByte, key)) {
        out.push_back(KeyEvent(NamedKeyCode(key, modifiers)));
    }
    return used;
}

size_t InputDecoder::DecodeMouse(std::string_view s, bool final, std::vector<InputEvent>& out) {
    if (s[2] == 'M') {  // X10 form: Esc [ M and three bytes of 32 + value
        if (s.size() < 6) return final ? s.size() : 0;
        int button = static_cast<unsigned char>(s[3]) - 32;
        int column = static_cast<unsigned char>(s[4]) - 32;
        int row = static_cast<unsigned char>(s[5]) - 32;
        uint16_t conditions;
        if (button & 64) {
            conditions = WheelStep(button);
        } else if ((button & 3) == 3) {
            conditions = static_cast<uint16_t>(legacyButtons_ << 1);
            legacyButtons_ = 0;
        } else {
            conditions = PressBit(button);
            legacyButtons_ |= conditions;
        }
        if ((button & (32 | 64)) == 32) conditions = kMouseMoved;
        if (conditions && OnScreen(conditions, column, row))
            out.push_back(MouseEvent(conditions, Pixel(column, 80), Pixel(row, 25)));
        return 6;
    }
    // SGR 1006: Esc [ < button ; column ; row M (press) or m (release), 1-based cells.
    int values[3] = {0, 0, 0};
    int count = 0;
    size_t at = 3;
    for (; at < s.size(); ++at) {
        char c = s[at];
        if (c >= '0' && c <= '9') {
            if (count < 3) AddDigit(values[count], c);
        } else if (c == ';') {
            ++count;
        } else {
            break;
        }
    }
    if (at == s.size()) return final ? s.size() : 0;
    if ((s[at] != 'M' && s[at] != 'm') || count != 2) return at + 1;
    int button = values[0];
    bool press = s[at] == 'M';
    uint16_t conditions;
    if (button & 64) {
        // A wheel step comes as a press alone; it is never taken for a button.
        conditions = press ? WheelStep(button) : 0;
    } else {
        conditions = PressBit(button);
        if (!press) conditions = static_cast<uint16_t>(conditions << 1);
        if (button & 32) conditions = kMouseMoved;
    }
    if (conditions && OnScreen(conditions, values[1], values[2]))
        out.push_back(MouseEvent(conditions, Pixel(values[1], 80), Pixel(values[2], 25)));
    return at + 1;
}

size_t InputDecoder::DecodeText(std::string_view s, bool final, std::vector<InputEvent>& out) {
    unsigned char lead = static_cast<unsigned char>(s[0]);
    char32_t code = lead;
    size_t length = 1;
    if (utf8_) {
        if (lead >= 0xF0 && lead < 0xF8)
            length = 4, code = lead & 0x07;
        else if (lead >= 0xE0)
            length = 3, code = lead & 0x0F;
        else if (lead >= 0xC0)
            length = 2, code = lead & 0x1F;
        else
            return 1;  // a stray continuation byte
        if (s.size() < length) return final ? s.size() : 0;
        for (size_t i = 1; i < length; ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if ((c & 0xC0) != 0x80) return i;
            code = (code << 6) | (c & 0x3F);
        }
    }
    int pc = UnicodeToCp437(code);
    if (pc > 0) out.push_back(KeyEvent(static_cast<uint16_t>(pc)));  // typed, not a key of its own: scan 0
    return length;
}

std::vector<InputEvent> DecodeInput(std::string_view bytes, bool utf8) {
    InputDecoder decoder;
    decoder.SetUtf8(utf8);
    std::vector<InputEvent> events;
    decoder.Feed(bytes, events);
    decoder.Flush(events);
    return events;
}

}  // namespace platform::host
