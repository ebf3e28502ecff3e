// Any bytes a terminal could send, in pieces of any size: every event is a BIOS key code or a
// mouse report on the 80 x 25 screen, the pieces decode as the whole does, and no more than one
// sequence's worth of bytes is ever held.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host/input_decoder.h"
#include "platform/mouse.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using platform::host::InputDecoder;
using platform::host::InputEvent;

// The buttons' presses and releases, a move, and a wheel step (its count in the high byte).
constexpr uint16_t kAllConditions = 0x7F | platform::kWheelMoved;

void CheckEvent(const InputEvent& event) {
    if (!event.isMouse) {
        FUZZ_CHECK(event.conditions == 0 && event.x == 0 && event.y == 0);
        return;
    }
    FUZZ_CHECK(event.key == 0);
    FUZZ_CHECK(event.conditions != 0);
    if (event.conditions & platform::kWheelMoved) {
        FUZZ_CHECK((event.conditions & 0x7F) == 0 && platform::WheelSteps(event.conditions) != 0);
    } else {
        FUZZ_CHECK((event.conditions & ~kAllConditions) == 0);
    }
    FUZZ_CHECK(event.x % 8 == 0 && event.x <= 79 * 8);
    FUZZ_CHECK(event.y % 8 == 0 && event.y <= 24 * 8);
}

// Key strings as a terminal database gives them, tried before the xterm forms.
void AddDatabaseKeys(InputDecoder& decoder) {
    decoder.AddSequence("\x1bOA", platform::host::NamedKeyCode(platform::host::NamedKey::Up));
    decoder.AddSequence("\x1b[11~", platform::host::NamedKeyCode(platform::host::NamedKey::F1));
    decoder.AddSequence("\x1b[[A", platform::host::NamedKeyCode(platform::host::NamedKey::F1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Byte 0: bit 0 the locale (UTF-8 or 8-bit), the rest the size of the pieces read.
    if (size < 1) return 0;
    bool utf8 = (data[0] & 1) != 0;
    size_t piece = (data[0] >> 1) % 16 + 1;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    InputDecoder whole;
    whole.SetUtf8(utf8);
    AddDatabaseKeys(whole);
    std::vector<InputEvent> expected;
    whole.Feed(bytes, expected);
    whole.Flush(expected);
    FUZZ_CHECK(!whole.Pending());

    InputDecoder pieces;
    pieces.SetUtf8(utf8);
    AddDatabaseKeys(pieces);
    std::vector<InputEvent> events;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        pieces.Feed(bytes.substr(at, piece), events);
        FUZZ_CHECK(pieces.HeldBytes() <= InputDecoder::kLongestSequence);
    }
    pieces.Flush(events);
    FUZZ_CHECK(!pieces.Pending());

    for (const InputEvent& event : events) CheckEvent(event);
    FUZZ_CHECK(events == expected);
    return 0;
}
