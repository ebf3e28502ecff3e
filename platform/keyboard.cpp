/*
 * Queues key codes in one deque that the word reader and the byte reader both empty from the
 * front, so a key taken by one is gone for the other. The second byte of an extended key waits in
 * pendingScan_, outside the deque.
 */
#include "platform/keyboard.h"

namespace platform {

void KeyBuffer::PushKey(uint16_t code) {
    uint8_t scan = static_cast<uint8_t>(code >> 8);
    uint8_t character = static_cast<uint8_t>(code & 0xFF);
    if (scan == 0x52 && (character == 0 || character == 0xE0)) shiftFlags_ ^= kInsertActive;
    keys_.push_back(code);
    if (hook_) hook_(shiftFlags_, false);
}

void KeyBuffer::SetShiftFlags(uint8_t flags) {
    bool changed = flags != shiftFlags_;
    shiftFlags_ = flags;
    if (changed && hook_) hook_(shiftFlags_, false);
}

KeyboardHook KeyBuffer::InstallHook(KeyboardHook hook) {
    KeyboardHook previous = hook_;
    hook_ = hook;
    return previous;
}

bool KeyBuffer::KeyWaiting() {
    Pump();
    return !keys_.empty();
}

uint16_t KeyBuffer::ReadKey() {
    // When WaitForKey gives up the result is 0, which ConsoleReadByte passes on as two zero bytes.
    while (!KeyWaiting())
        if (!WaitForKey()) return 0;
    uint16_t code = keys_.front();
    keys_.pop_front();
    return code;
}

bool KeyBuffer::ConsoleKeyWaiting() { return pendingScan_ >= 0 || KeyWaiting(); }

uint8_t KeyBuffer::ConsoleReadByte() {
    if (pendingScan_ >= 0) {
        uint8_t scan = static_cast<uint8_t>(pendingScan_);
        pendingScan_ = -1;
        return scan;
    }
    // 4800h gives 0 now and 48h on the next call; 1E61h gives 61h alone.
    uint16_t code = ReadKey();
    uint8_t character = static_cast<uint8_t>(code & 0xFF);
    uint8_t scan = static_cast<uint8_t>(code >> 8);
    // Extended keys come as 0 (or E0h for the separate cursor block) and then the scan code.
    if (character == 0 || (character == 0xE0 && scan != 0)) pendingScan_ = scan;
    return character;
}

}  // namespace platform
