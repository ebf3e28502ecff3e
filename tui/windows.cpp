/*
 * Opens framed windows and text blocks over the screen and puts back what they covered. Opening
 * runs in a fixed order: SaveArea copies the cells, including a margin for the shadow, ExplodeArea
 * may grow a blank rectangle, then the content is written and DrawShadow darkens the edge. The
 * ScreenSave returned belongs to the caller, who hands it to RestoreArea. Overlapping windows must
 * be restored latest first, since each save holds what the earlier windows showed.
 */
#include "tui/windows.h"

#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "tui/events.h"
#include "tui/screen_output.h"
#include "tui/screen_writing.h"

namespace {
constexpr uint8_t kShadowAttribute = 0x08;  // dark grey on black
constexpr int kShadowFg = 8;
constexpr int kShadowBg = 0;

// The frame constants are filled by position, so their values must stay in this field order.
struct FrameSet {
    uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical, dividerLeft, dividerRight;
};
constexpr FrameSet kSingleFrame = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4};
constexpr FrameSet kDoubleFrame = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xC7, 0xB6};
constexpr uint8_t kDividerLine = 0xC4;  // the divider is single even in a double frame

int Min(int a, int b) { return a < b ? a : b; }

// One row of a frame: the end characters around width - 2 fill characters.
std::string_view FrameRow(char* row, int width, uint8_t first, uint8_t fill, uint8_t last) {
    // The view returned points into the caller's row buffer and lasts until that is filled again.
    // Width 1 gives just the first character; the early return also keeps width - 2 from going
    // negative in memset.
    row[0] = static_cast<char>(first);
    if (width < 2) return std::string_view(row, width);
    std::memset(row + 1, fill, width - 2);
    row[width - 1] = static_cast<char>(last);
    return std::string_view(row, width);
}
}  // namespace

// Copies the cells of an area, with 1-based inclusive corners, into a new heap block or the
// caller's buffer. A buffer passed in must hold SaveBytes for the clipped rows and columns.
ScreenSave* SaveArea(int top, int left, int bottom, int right, ScreenSave* buffer) {
    // Cells beyond the screen (a shadow at column 81 or row 26) are neither saved nor restored.
    bottom = Min(bottom, platform::kScreenRows);
    right = Min(right, platform::kScreenColumns);
    // An area that is empty after clipping, or starts above or left of the screen, gives null, as
    // does a failed allocation.
    if (bottom < top || right < left || top < 1 || left < 1) return nullptr;
    if (buffer == NewSave) {
        buffer = static_cast<ScreenSave*>(MemoryArena().HeapAllocate(SaveBytes(bottom - top + 1, right - left + 1)));
        if (!buffer) return nullptr;
    }
    PointerGuard guard(TokenText);  // the pointer's own colours must not be saved
    buffer->top = static_cast<uint8_t>(top);
    buffer->left = static_cast<uint8_t>(left);
    buffer->bottom = static_cast<uint8_t>(bottom);
    buffer->right = static_cast<uint8_t>(right);
    buffer->page = Screen().ActivePage();
    // Character and attribute alternate, row by row without gaps; RestoreArea computes its offsets
    // from this layout.
    uint8_t* cell = buffer->Cells();
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            // ReadCell counts from 0, the areas from 1.
            platform::Cell saved = Screen().ReadCell(r - 1, c - 1);
            *cell++ = saved.character;
            *cell++ = saved.attribute;
        }
    return buffer;
}

void RestoreArea(ScreenSave* buffer, int flags) {
    // Null is accepted because windows opened without SaveUnder return it.
    if (!buffer) return;
    PointerGuard guard(TokenWindow);
    int width = buffer->right - buffer->left + 1;
    const uint8_t* cells = buffer->Cells();
    char run[platform::kScreenColumns];
    for (int r = buffer->top; r <= buffer->bottom; ++r) {
        // Two bytes per cell: in a save 10 columns wide, the third row begins at 2 * 10 * 2 = 40.
        const uint8_t* rowCells = cells + (r - buffer->top) * width * 2;
        // One string per run of equal attribute.
        for (int start = 0; start < width;) {
            uint8_t attribute = rowCells[start * 2 + 1];
            int end = start;
            while (end < width && rowCells[end * 2 + 1] == attribute) {
                run[end - start] = static_cast<char>(rowCells[end * 2]);
                ++end;
            }
            // Through SetColours these give back the same attribute byte, whichever meaning
            // bit 7 has now.
            int background, foreground;
            // Attribute 0x9E becomes background 1 and foreground 14 + 16 = 30, while 0x1E becomes
            // 1 and 14. The background stays at 7 or below, so SetColours does not add another 16.
            if (attribute & 0x80) {
                background = (attribute >> 4) & 7;
                foreground = (attribute & 0x0F) + 16;
            } else {
                background = attribute >> 4;
                foreground = attribute & 0x0F;
            }
            WriteSpan(r, buffer->left + start, foreground, background, std::string_view(run, end - start));
            start = end;
        }
    }
    // Pass this flag just for blocks that SaveArea allocated, not for a caller's own buffer; the
    // pointer must not be used afterwards.
    if (flags & FreeAfterRestore) {
        MemoryArena().HeapFree(buffer);
        // Programs are started from here; the memory goes back to the system for them.
        MemoryArena().ReleaseFreeHeap();
    }
}

// Narrows the text window to the area, clears it and then puts back the old window and colours.
// The text position is not saved, so callers set their own before writing.
void ClearArea(int top, int left, int bottom, int right, int colour) {
    PointerGuard guard(TokenText);
    int wTop, wLeft, wBottom, wRight;
    Text().GetWindow(wTop, wLeft, wBottom, wRight);
    int background = Text().Background();
    int textColour = Text().TextColour();
    Text().SetWindow(top, left, bottom, right);
    // The inverted low bits give a foreground that differs from the background, for example 6 on
    // 1.
    SetColours((~colour) & 7, colour);
    Text().ClearWindow();
    Text().SetWindow(wTop, wLeft, wBottom, wRight);
    // Set directly, not through SetColours, because the text colour read back may already include
    // the 16 for bit 7.
    Text().SetBackground(background);
    Text().SetTextColour(textColour);
}

// For a window on rows 5 to 10 and columns 10 to 30, this darkens column 31 on rows 6 to 11 and
// row 11 on columns 11 to 31. It reads characters back from the screen, so OpenWindow and
// OpenTextBlock call it while they hold the pointer guard.
void DrawShadow(int top, int left, int bottom, int right) {
    // The strips keep the characters underneath and only darken them; what would fall beyond
    // the screen's last row or column is left out.
    int shadowColumn = right + 1;
    if (shadowColumn <= platform::kScreenColumns)
        for (int r = top + 1; r <= Min(bottom + 1, platform::kScreenRows); ++r) {
            platform::Cell cell = Screen().ReadCell(r - 1, shadowColumn - 1);
            cell.attribute = kShadowAttribute;
            Screen().WriteCell(r - 1, shadowColumn - 1, cell);
        }
    int shadowRow = bottom + 1;
    if (shadowRow > platform::kScreenRows) return;
    char strip[platform::kScreenColumns];
    // For a window that ends at column 80 the strip stops at 80, as there is no shadow column to
    // meet.
    int last = Min(right + 1, platform::kScreenColumns);
    int length = 0;
    for (int c = left + 1; c <= last; ++c)
        strip[length++] = static_cast<char>(Screen().ReadCell(shadowRow - 1, c - 1).character);
    if (length > 0) WriteSpan(shadowRow, left + 1, kShadowFg, kShadowBg, std::string_view(strip, length));
}

// Clears ever larger rectangles from the centre outwards, one column or row per side at each step.
// The area must have at least one row, because its height is a divisor.
void ExplodeArea(int top, int left, int bottom, int right, int colour) {
    int halfWidth = (right - left) / 2;
    int halfHeight = (bottom - top) / 2;
    int curTop = top + halfHeight, curBottom = bottom - halfHeight;
    // Both sides move by the same half, so they arrive together: columns 10 to 30 start as column
    // 20 alone, 10 to 31 as columns 20 and 21. This is why testing the top and left edges is
    // enough to end the loop.
    int curLeft = left + halfWidth, curRight = right - halfWidth;
    // Width as a percentage of height, so 40 by 10 gives 400. Comparing the current ratio with it
    // makes the growing rectangle keep roughly the final proportions.
    int targetRatio = ((right - left + 1) * 100) / (bottom - top + 1);
    // Steps per timer tick: the whole growth takes one or two ticks, whatever the size.
    int stepsPerTick = (halfWidth + halfHeight) / 2;
    uint32_t tick = ReadTicks();
    int step = 0;
    PointerGuard guard(TokenExplode);
    for (;;) {
        ClearArea(curTop, curLeft, curBottom, curRight, colour);
        if (curTop == top && curLeft == left) break;
        int ratio = ((curRight - curLeft + 1) * 100) / (curBottom - curTop + 1);
        // A side that has reached its place stays there, so the loop always ends on the
        // full rectangle.
        bool widen = ratio <= targetRatio ? curLeft > left : curTop == top;
        if (widen) {
            --curLeft;
            ++curRight;
        } else {
            --curTop;
            ++curBottom;
        }
        // With half sizes 10 and 4 there are 14 steps, 7 per tick: the first 7 run against the
        // starting tick and the other 7 wait for the next one.
        if (step == stepsPerTick) {
            step = 0;
            ++tick;
        }
        Ticks().WaitUntilTick(tick);
        ++step;
    }
}

// The area includes the frame. Null means failure just when SaveUnder is set; without that flag
// nothing is saved and null is the normal result.
ScreenSave* OpenWindow(Rect area, int foreground, int background, int divider, ScreenSave* buffer, WindowFlags flags) {
    const auto [top, left, bottom, right] = area;
    ScreenSave* saved = nullptr;
    int extra = Has(flags, WindowFlags::Shadow) ? 1 : 0;
    if (Has(flags, WindowFlags::SaveUnder)) {
        // A saved window needs at least 3 rows and 3 columns, which leaves one cell inside the
        // frame.
        if (top + 2 > bottom || left + 2 > right) return nullptr;
        // Must precede any drawing, and covers one more row and column when a shadow will fall
        // there.
        saved = SaveArea(top, left, bottom + extra, right + extra, buffer);
        if (!saved) return nullptr;
    }
    if (Has(flags, WindowFlags::Explode)) ExplodeArea(top, left, bottom, right, background);
    {
        PointerGuard guard(TokenWindow);
        const FrameSet& frame = Has(flags, WindowFlags::DoubleFrame) ? kDoubleFrame : kSingleFrame;
        int width = Min(right - left + 1, platform::kScreenColumns);
        // The divider value is the number of rows between the divider and the bottom frame: with
        // bottom 20 and divider 2 it lies on row 17, above rows 18 and 19. Row 0 matches no row,
        // and a divider that would land on or above the top frame is not drawn.
        int dividerRow = divider != 0 ? bottom - (divider + 1) : 0;
        char row[platform::kScreenColumns];
        for (int r = top; r <= bottom; ++r) {
            std::string_view text;
            if (r == top)
                text = FrameRow(row, width, frame.topLeft, frame.horizontal, frame.topRight);
            else if (r == bottom)
                text = FrameRow(row, width, frame.bottomLeft, frame.horizontal, frame.bottomRight);
            else if (r == dividerRow)
                text = FrameRow(row, width, frame.dividerLeft, kDividerLine, frame.dividerRight);
            else
                text = FrameRow(row, width, frame.vertical, ' ', frame.vertical);
            WriteSpan(r, left, foreground, background, text);
        }
        if (Has(flags, WindowFlags::Shadow)) DrawShadow(top, left, bottom, right);
    }
    return saved;
}

// Shows a table of ready-made lines without a frame; the table must end with an empty string,
// which stops the count. The save always comes from the heap, so the caller releases it through
// RestoreArea with FreeAfterRestore.
ScreenSave* OpenTextBlock(int top, int left, int foreground, int background, const char* const* lines,
                          WindowFlags flags) {
    int count = 0;
    while (lines[count][0] != '\0') ++count;
    if (count == 0) return nullptr;
    int bottom = top + count - 1;
    // The first line sets the width for saving, growing and shadow. A longer later line would
    // write beyond the saved area and not be fully restored.
    int right = left + static_cast<int>(std::strlen(lines[0])) - 1;
    ScreenSave* saved = nullptr;
    int extra = Has(flags, WindowFlags::Shadow) ? 1 : 0;
    if (Has(flags, WindowFlags::SaveUnder)) {
        saved = SaveArea(top, left, bottom + extra, right + extra, NewSave);
        if (!saved) return nullptr;
    }
    if (Has(flags, WindowFlags::Explode)) ExplodeArea(top, left, bottom, right, background);
    PointerGuard guard(TokenWindow);
    for (int i = 0; i < count; ++i) WriteText(top + i, left, foreground, background, lines[i]);
    if (Has(flags, WindowFlags::Shadow)) DrawShadow(top, left, bottom, right);
    return saved;
}
