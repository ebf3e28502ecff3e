#pragma once
// Framed windows with dividers, shadows and the opening animation; frameless text blocks;
// clearing rectangles; saving rectangles of the screen and writing them back.
#include <cstdint>

#include "tui/shapes.h"

// A saved rectangle: five header bytes, then the cells row by row, character then attribute.
// A rectangle of R rows and C columns needs SaveBytes(R, C) bytes.
struct ScreenSave {
    uint8_t top, left, bottom, right;  // 1-based
    uint8_t page;                      // active display page when saved
    uint8_t* Cells() { return reinterpret_cast<uint8_t*>(this) + 5; }
    const uint8_t* Cells() const { return reinterpret_cast<const uint8_t*>(this) + 5; }
};
static_assert(sizeof(ScreenSave) == 5);

constexpr int SaveBytes(int rows, int columns) { return rows * columns * 2 + 5; }

// A save area in static storage, for the dialogs that must work when memory is short.
template <int Rows, int Columns>
struct StaticScreenSave {
    alignas(ScreenSave) uint8_t bytes[SaveBytes(Rows, Columns)];
    ScreenSave* Buffer() { return reinterpret_cast<ScreenSave*>(bytes); }
};

// Given as the buffer, asks SaveArea / OpenWindow for a new buffer of the right size, which
// the caller frees by restoring it with FreeAfterRestore.
inline ScreenSave* const NewSave = reinterpret_cast<ScreenSave*>(~static_cast<uintptr_t>(0));

enum class WindowFlags : uint8_t {
    None = 0,
    SaveUnder = 1,    // save the area under the window and return the ScreenSave
    Shadow = 2,       // drop shadow; the saved area grows by a row below and a column right
    Explode = 4,      // opening animation in the background colour
    DoubleFrame = 8,  // double-line frame (OpenWindow only)
};
constexpr WindowFlags operator|(WindowFlags a, WindowFlags b) {
    return static_cast<WindowFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool Has(WindowFlags flags, WindowFlags flag) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(flag)) != 0;
}

// RestoreArea's one flag.
constexpr int FreeAfterRestore = 1;

// divider: 0 none, else the divider lies divider + 1 rows above the bottom frame row.
ScreenSave* OpenWindow(Rect area, int foreground, int background, int divider, ScreenSave* buffer, WindowFlags flags);
// The lines end with an empty line; the block is as wide as the first line. No markup.
ScreenSave* OpenTextBlock(int top, int left, int foreground, int background, const char* const* lines,
                          WindowFlags flags);
void ClearArea(int top, int left, int bottom, int right, int colour);
void DrawShadow(int top, int left, int bottom, int right);
void ExplodeArea(int top, int left, int bottom, int right, int colour);
ScreenSave* SaveArea(int top, int left, int bottom, int right, ScreenSave* buffer);
// A null buffer does nothing.
void RestoreArea(ScreenSave* buffer, int flags);
