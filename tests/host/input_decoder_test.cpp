#include "platform/host/input_decoder.h"

#include <gtest/gtest.h>

#include "platform/mouse.h"

namespace platform::host {
namespace {

struct KeyCase {
    const char* bytes;
    uint16_t code;
};

// What each terminal sends for a key, and the BIOS code the program must see.
const KeyCase kKeyCases[] = {
    {"a", 0x1E61},
    {"A", 0x1E41},
    {"z", 0x2C7A},
    {"1", 0x0231},
    {"!", 0x0221},
    {" ", 0x3920},
    {"/", 0x352F},
    {"?", 0x353F},
    {"~", 0x297E},
    {"\r", 0x1C0D},
    {"\t", 0x0F09},
    {"\x7f", 0x0E08},
    {"\x08", 0x0E08},
    {"\x1b", 0x011B},
    {"\x01", 0x1E01},
    {"\x1a", 0x2C1A},
    {"\x13", 0x1F13},  // Ctrl+A, Ctrl+Z, Ctrl+S
    {"\x1b"
     "a",
     0x1E00},
    {"\x1b"
     "X",
     0x2D00},
    {"\x1b"
     "1",
     0x7800},  // Alt+a, Alt+X, Alt+1
    // xterm normal and application cursor keys, the vt220 block and the Linux console
    {"\x1b[A", 0x48E0},
    {"\x1b[B", 0x50E0},
    {"\x1b[D", 0x4BE0},
    {"\x1b[C", 0x4DE0},
    {"\x1bOA", 0x48E0},
    {"\x1bOD", 0x4BE0},
    {"\x1b[H", 0x47E0},
    {"\x1b[F", 0x4FE0},
    {"\x1bOH", 0x47E0},
    {"\x1bOF", 0x4FE0},
    {"\x1b[1~", 0x47E0},
    {"\x1b[4~", 0x4FE0},
    {"\x1b[7~", 0x47E0},
    {"\x1b[8~", 0x4FE0},
    {"\x1b[5~", 0x49E0},
    {"\x1b[6~", 0x51E0},
    {"\x1b[2~", 0x52E0},
    {"\x1b[3~", 0x53E0},
    {"\x1bOP", 0x3B00},
    {"\x1bOQ", 0x3C00},
    {"\x1bOR", 0x3D00},
    {"\x1bOS", 0x3E00},
    {"\x1b[11~", 0x3B00},
    {"\x1b[15~", 0x3F00},
    {"\x1b[17~", 0x4000},
    {"\x1b[21~", 0x4400},
    {"\x1b[23~", 0x8500},
    {"\x1b[24~", 0x8600},
    {"\x1b[[A", 0x3B00},
    {"\x1b[[E", 0x3F00},
    // modifiers: CSI 1;m X and CSI n;m ~ (2 Shift, 3 Alt, 5 Ctrl)
    {"\x1b[1;5D", 0x73E0},
    {"\x1b[1;5C", 0x74E0},
    {"\x1b[1;5A", 0x8DE0},
    {"\x1b[1;5B", 0x91E0},
    {"\x1b[1;5H", 0x77E0},
    {"\x1b[1;5F", 0x75E0},
    {"\x1b[5;5~", 0x84E0},
    {"\x1b[6;5~", 0x76E0},
    {"\x1b[1;3A", 0x9800},
    {"\x1b[1;2A", 0x48E0},
    {"\x1b[3;5~", 0x93E0},
    {"\x1b[1;2P", 0x5400},
    {"\x1b[1;5P", 0x5E00},
    {"\x1b[1;3P", 0x6800},
    {"\x1b[21;2~", 0x5D00},
    {"\x1b[24;5~", 0x8A00},
    {"\x1b[Z", 0x0F00},
    // text beyond ASCII: the code page 437 character, scan code 0
    {"\xc3\xa9", 0x0082},
    {"\xc3\x87", 0x0080},
    {"\xce\xb1", 0x00E0},
    {"\xe2\x96\x91", 0x00B0},
};

TEST(InputDecoder, KeysBecomeTheirBiosCodes) {
    for (const KeyCase& c : kKeyCases) {
        std::vector<InputEvent> events = DecodeInput(c.bytes);
        ASSERT_EQ(events.size(), 1u) << "bytes " << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(events[0], KeyEvent(c.code))
            << "bytes " << testing::PrintToString(std::string(c.bytes)) << " gave " << std::hex << events[0].key;
    }
}

TEST(InputDecoder, WhatHasNoPcCharacterOrKeyIsDropped) {
    // A press beside or below the 80 x 25 screen of a larger terminal is not the program's.
    for (const char* bytes : {"\xe2\x82\xac", "\x1b[200~", "\x1b[?1;2c", "\x1b[I", "\x1b[<66;3;4M", "\x1b[<64;3;4m",
                              "\x1b[<65;81;4M", "\x1b[<0;120;40M", "\x1b[<0;81;5M", "\x1b[<2;10;26M", "\x1b[M q!",
                              "\x1b[99999999999999999999~", "\x1b[<0;99999999999999999999;5M"})
        EXPECT_TRUE(DecodeInput(bytes).empty()) << testing::PrintToString(std::string(bytes));
}

TEST(InputDecoder, SeveralKeysInOneRead) {
    std::vector<InputEvent> expected = {KeyEvent(0x1E61), KeyEvent(0x48E0), KeyEvent(0x011B),
                                        KeyEvent(0x011B), KeyEvent(0x3B00), KeyEvent(0x3062)};
    EXPECT_EQ(DecodeInput("a\x1b[A\x1b\x1b\x1bOPb"), expected);
}

TEST(InputDecoder, AnUnfinishedSequenceWaitsForTheEscDelay) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.Feed("\x1b", events);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("[", events);
    EXPECT_TRUE(events.empty());
    decoder.Feed("1;5", events);
    EXPECT_TRUE(events.empty());
    decoder.Feed("C", events);
    EXPECT_EQ(events, std::vector<InputEvent>{KeyEvent(0x74E0)});
    EXPECT_FALSE(decoder.Pending());

    events.clear();
    decoder.Feed("\x1b", events);
    decoder.Flush(events);  // nothing followed within the delay: the Esc key
    EXPECT_EQ(events, std::vector<InputEvent>{KeyEvent(0x011B)});

    events.clear();
    decoder.Feed("\xc3", events);  // half of a UTF-8 character
    EXPECT_TRUE(events.empty());
    decoder.Feed("\xbc", events);
    EXPECT_EQ(events, std::vector<InputEvent>{KeyEvent(0x0081)});
}

// A sequence that never ends (a paste of ESC [ < and its digits, read 512 bytes at a time as
// the input pump reads) is cut: the decoder holds one sequence's worth of it, whatever the
// length, and the keys after it come through.
TEST(InputDecoder, AnEndlessSequenceIsCutAndTheKeysAfterItCome) {
    const struct {
        const char* start;
        const char* repeated;
        const char* after;
        std::vector<InputEvent> events;
    } cases[] = {
        {"\x1b[<", "1;", "M\x1b[A", {KeyEvent(0x48E0)}},               // its final byte ends it
        {"\x1b[<", "0", "\rx", {KeyEvent(0x1C0D), KeyEvent(0x2D78)}},  // a control ends it and is a key
        {"\x1b[", "1;", "~\x1b[B", {KeyEvent(0x50E0)}},
        {"\x1b[", "?", "\x1b[C", {KeyEvent(0x4DE0)}},  // another sequence ends it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + std::string(c.repeated));
        InputDecoder decoder;
        std::vector<InputEvent> events;
        decoder.Feed(c.start, events);
        std::string block;
        while (block.size() < 512) block += c.repeated;
        for (int read = 0; read < 4096; ++read) {  // 2 MB
            decoder.Feed(block.substr(0, 512), events);
            ASSERT_LE(decoder.HeldBytes(), InputDecoder::kLongestSequence);
        }
        decoder.Feed(c.after, events);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(decoder.Pending());
    }
    // Cut and then flushed by the Esc delay: what is typed next is typed.
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.Feed("\x1b[<" + std::string(1000, '5'), events);
    EXPECT_TRUE(decoder.Pending());
    decoder.Flush(events);
    decoder.Feed("5", events);
    EXPECT_EQ(events, std::vector<InputEvent>{KeyEvent(0x0635)});
}

TEST(InputDecoder, TerminalDatabaseSequencesComeFirst) {
    InputDecoder decoder;
    decoder.AddSequence("\x1b[[A", 0x3B00);
    decoder.AddSequence("\x1b[Q~", 0x8600);  // an odd one of an imaginary terminal
    std::vector<InputEvent> events;
    decoder.Feed("\x1b[Q~\x1b[[A", events);
    EXPECT_EQ(events, (std::vector<InputEvent>{KeyEvent(0x8600), KeyEvent(0x3B00)}));
}

TEST(InputDecoder, NonUtf8LocalesReadLatin1) {
    EXPECT_EQ(DecodeInput("\xe9", false), std::vector<InputEvent>{KeyEvent(0x0082)});
}

struct MouseCase {
    const char* bytes;
    InputEvent event;
};

TEST(InputDecoder, MouseReportsBecomeDriverEventsInPixels) {
    const MouseCase cases[] = {
        {"\x1b[<0;10;5M", MouseEvent(kLeftPressed, 72, 32)},
        {"\x1b[<0;10;5m", MouseEvent(kLeftReleased, 72, 32)},
        {"\x1b[<2;1;1M", MouseEvent(kRightPressed, 0, 0)},
        {"\x1b[<2;80;25m", MouseEvent(kRightReleased, 632, 192)},
        {"\x1b[<1;3;4M", MouseEvent(kMiddlePressed, 16, 24)},
        {"\x1b[<1;3;4m", MouseEvent(kMiddleReleased, 16, 24)},
        {"\x1b[<16;3;4M", MouseEvent(kLeftPressed, 16, 24)},       // Ctrl held: still the left button
        {"\x1b[<0;120;40m", MouseEvent(kLeftReleased, 632, 192)},  // let go beyond 80 x 25: the edge cell
        {"\x1b[<2;80;26m", MouseEvent(kRightReleased, 632, 192)},
        {"\x1b[M !!", MouseEvent(kLeftPressed, 0, 0)},  // X10 form
        // The wheel: a step up or down where the pointer is, never a button.
        {"\x1b[<64;10;5M", MouseEvent(WheelConditions(-1), 72, 32)},
        {"\x1b[<65;10;5M", MouseEvent(WheelConditions(1), 72, 32)},
        {"\x1b[<81;10;5M", MouseEvent(WheelConditions(1), 72, 32)},  // with Ctrl
        {"\x1b[M`!!", MouseEvent(WheelConditions(-1), 0, 0)},        // X10 form
        {"\x1b[Ma!!", MouseEvent(WheelConditions(1), 0, 0)},
    };
    for (const MouseCase& c : cases) {
        std::vector<InputEvent> events = DecodeInput(c.bytes);
        ASSERT_EQ(events.size(), 1u) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(events[0], c.event) << testing::PrintToString(std::string(c.bytes));
    }
    EXPECT_EQ(DecodeInput("\x1b[M !!\x1b[M#!!"),
              (std::vector<InputEvent>{MouseEvent(kLeftPressed, 0, 0), MouseEvent(kLeftReleased, 0, 0)}));
}

}  // namespace
}  // namespace platform::host
