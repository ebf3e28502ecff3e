#pragma once
// The keyboard as the BIOS and DOS show it: 16-bit BIOS key codes (scan code high,
// character low), the DOS console byte stream, the shift flags and the keyboard hook.
#include <cstdint>
#include <deque>

namespace platform {

// Bits of the BIOS shift-flag byte (0040:0017).
constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kInsertActive = 0x80;

// Called on every keyboard event; interruptKey is the host's Ctrl+C, which stands for the
// "stop the sequence" gesture where the shift state cannot be seen.
using KeyboardHook = void (*)(uint8_t shiftFlags, bool interruptKey);

class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual bool KeyWaiting() = 0;         // BIOS 01h/11h
    virtual uint16_t ReadKey() = 0;        // BIOS 00h/10h: waits (without spinning) for a key
    virtual bool ConsoleKeyWaiting() = 0;  // DOS 0Bh
    // DOS 08h: the character, or 0 or E0h followed (on the next call) by the scan code.
    virtual uint8_t ConsoleReadByte() = 0;
    virtual uint8_t ShiftFlags() = 0;
    virtual bool EnhancedKeyboard() = 0;  // 0040:0096 bit 4
    // Installs the hook and returns the previous one (nullptr: none).
    virtual KeyboardHook InstallHook(KeyboardHook hook) = 0;
};

// The BIOS keyboard buffer both implementations keep; the host fills it from the terminal,
// the simulated PC from the test. Pump() is asked for more input without waiting.
class KeyBuffer : public Keyboard {
public:
    bool KeyWaiting() override;
    uint16_t ReadKey() override;
    bool ConsoleKeyWaiting() override;
    uint8_t ConsoleReadByte() override;
    uint8_t ShiftFlags() override {
        Pump();
        return shiftFlags_;
    }
    bool EnhancedKeyboard() override { return true; }
    KeyboardHook InstallHook(KeyboardHook hook) override;

    // Puts a key into the buffer; Ins (5200h, 52E0h) flips the Insert bit as the BIOS does.
    void PushKey(uint16_t code);
    void SetShiftFlags(uint8_t flags);
    void ClearBuffer() {
        keys_.clear();
        pendingScan_ = -1;
    }

protected:
    virtual void Pump() {}
    // Waits until Pump() may have more (the host sleeps in poll()); returns false when no
    // key can ever come (the simulated PC's script is empty).
    virtual bool WaitForKey() = 0;
    KeyboardHook hook_ = nullptr;

private:
    std::deque<uint16_t> keys_;
    int pendingScan_ = -1;
    uint8_t shiftFlags_ = 0;
};

}  // namespace platform
