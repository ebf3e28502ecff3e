#pragma once
// The mouse driver: reset, pointer show / hide, button status and the event handler.
#include <cstdint>

namespace platform {

// Condition bits handed to the handler, as the driver gives them.
constexpr uint16_t kMouseMoved = 0x01;
constexpr uint16_t kLeftPressed = 0x02;
constexpr uint16_t kLeftReleased = 0x04;
constexpr uint16_t kRightPressed = 0x08;
constexpr uint16_t kRightReleased = 0x10;
constexpr uint16_t kMiddlePressed = 0x20;
constexpr uint16_t kMiddleReleased = 0x40;
// A step of the wheel, as the wheel mouse drivers report it: bit 7 of the conditions and the
// signed count of steps in the high byte (BH), negative away from the user (up), positive
// toward the user (down). A handler gets it only when its mask asks for bit 7.
constexpr uint16_t kWheelMoved = 0x80;
constexpr uint16_t WheelConditions(int steps) {
    return static_cast<uint16_t>(kWheelMoved | static_cast<uint8_t>(static_cast<int8_t>(steps)) << 8);
}
constexpr int WheelSteps(uint16_t conditions) {
    return (conditions & kWheelMoved) ? static_cast<int8_t>(conditions >> 8) : 0;
}

// x and y are pixel positions: 8 x the 0-based text column and row.
using MouseHandlerFn = void (*)(uint16_t conditions, uint16_t x, uint16_t y);

class Mouse {
public:
    virtual ~Mouse() = default;
    virtual int Reset() = 0;  // number of buttons, 0 = no mouse
    virtual void ShowPointer() = 0;
    virtual void HidePointer() = 0;
    virtual uint16_t ButtonStatus() = 0;  // bit 0 left, 1 right, 2 middle held now
    // Mask 0 (or a null handler) removes the handler. The mask selects by the low byte; a
    // wheel step reaches the handler with its count in the high byte.
    virtual void SetHandler(uint16_t mask, MouseHandlerFn handler) = 0;
};

}  // namespace platform
