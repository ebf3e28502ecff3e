#include <cstring>
#include <string>
#include <vector>

#include "tests/tui/toolkit_fixture.h"
#include "tui/line_editor.h"

namespace {

// A 20-column field at row 8, column 15, editing a text of at most 30 characters.
class LineEditor : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        std::strcpy(text, "C:\\DOS\\EDIT.COM");
        clock.probe = [this] {
            fields.push_back(Cells(8, 15, width));
            cursorColumns.push_back(pc.Screen().CursorColumn() + 1);
            cursorShapes.push_back(pc.Screen().CursorShape());
        };
    }
    // Types the keys one by one, each after a wait, so that every step is seen.
    int Edit(std::initializer_list<uint16_t> keys) {
        uint32_t tick = pc.Ticks() + 1;
        for (uint16_t key : keys) pc.PushKeyAt(tick++, key);
        return EditLine(8, 15, 15, 1, text, width, max);
    }
    std::string Shade(int n) {
        std::string shade;
        for (int i = 0; i < n; ++i) shade += "░";
        return shade;
    }

    char text[130] = {};
    int width = 20;
    int max = 30;
    std::vector<std::string> fields;
    std::vector<int> cursorColumns;
    std::vector<uint16_t> cursorShapes;
};

TEST_F(LineEditor, TheFirstKeyDecidesWhetherTheTextIsReplaced) {
    struct Case {
        std::initializer_list<uint16_t> keys;
        const char* result;
    } cases[] = {
        {{0x1E61, 0x1C0D}, "a"},                           // typing replaces
        {{0x0E08, 0x1C0D}, ""},                            // so does Backspace
        {{0x4FE0, 0x1E61, 0x1C0D}, "C:\\DOS\\EDIT.COMa"},  // End first keeps it
        {{0x4D00, 0x1E61, 0x1C0D}, "Ca\\DOS\\EDIT.COM"},   // overwrite after Right
        {{0x1C0D}, "C:\\DOS\\EDIT.COM"},
    };
    for (const Case& c : cases) {
        std::strcpy(text, "C:\\DOS\\EDIT.COM");
        EXPECT_EQ(Edit(c.keys), 0);
        EXPECT_STREQ(text, c.result);
    }
    // Before the first key the field is padded with blanks, after it with light shade.
    EXPECT_EQ(fields.back(), "C:\\DOS\\EDIT.COM" + Blanks(5));
    std::strcpy(text, "AB");
    Edit({0x4FE0, 0x1C0D});
    EXPECT_EQ(fields.back(), "AB" + Shade(18));
}

TEST_F(LineEditor, BackspaceAndTypingInBothModes) {
    // Overwrite (the start state): Backspace leaves a blank, the length stays.
    std::strcpy(text, "abcd");
    EXPECT_EQ(Edit({0x4F00, 0x4B00, 0x0E08, 0x1C0D}), 0);
    EXPECT_STREQ(text, "ab d");
    EXPECT_EQ(cursorShapes.back(), 0x0207);  // the block

    pc.PushKey(0x5200);  // Ins: insert mode
    std::strcpy(text, "abcd");
    EXPECT_EQ(Edit({0x4F00, 0x4B00, 0x0E08, 0x1C0D}), 0);
    EXPECT_STREQ(text, "abd");
    EXPECT_EQ(cursorShapes.back(), 0x0607);  // the underline
    std::strcpy(text, "abcd");
    EXPECT_EQ(Edit({0x4700, 0x4D00, 0x2D78, 0x53E0, 0x1C0D}), 0);  // Home Right x Del
    EXPECT_STREQ(text, "axcd");
}

TEST_F(LineEditor, AFullTextRefusesCharactersWithABeep) {
    max = 4;
    std::strcpy(text, "abcd");
    EXPECT_EQ(Edit({0x4700, 0x2D78, 0x1C0D}), 0);  // overwrite in the middle: still refused
    EXPECT_STREQ(text, "abcd");
    EXPECT_EQ(pc.BeepCount(), 1);
    pc.PushKey(0x52E0);
    EXPECT_EQ(Edit({0x4F00, 0x2D78, 0x0E08, 0x2D78, 0x1C0D}), 0);
    EXPECT_STREQ(text, "abcx");
    EXPECT_EQ(pc.BeepCount(), 2);
}

TEST_F(LineEditor, ALongTextScrollsSideways) {
    width = 51;
    max = 128;
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('0' + i % 10);
    std::strcpy(text, hundred.c_str());
    EXPECT_EQ(Edit({0x4F00, 0x1C0D}), 0);
    // Characters 50..99 and one light-shade cell, with the cursor on that cell.
    EXPECT_EQ(fields.back(), hundred.substr(50) + Shade(1));
    EXPECT_EQ(cursorColumns.back(), 15 + 50);

    EXPECT_EQ(Edit({0x4700, 0x1C0D}), 0);
    EXPECT_EQ(fields.back(), hundred.substr(0, 51));
    EXPECT_EQ(cursorColumns.back(), 15);
    // Right onto the column after the field's last scrolls by one; Left back to the first
    // shown character scrolls back.
    uint32_t tick = pc.Ticks() + 1;
    for (int i = 0; i < 51; ++i) pc.PushKeyAt(tick++, 0x4D00);
    pc.PushKeyAt(tick++, 0x1C0D);
    EXPECT_EQ(EditLine(8, 15, 15, 1, text, width, max), 0);
    EXPECT_EQ(fields[fields.size() - 2], hundred.substr(0, 51));
    EXPECT_EQ(fields.back(), hundred.substr(1, 51));
    EXPECT_EQ(cursorColumns.back(), 15 + 50);
    EXPECT_STREQ(text, hundred.c_str());
}

TEST_F(LineEditor, ClicksPlaceTheCursorOrLeave) {
    std::strcpy(text, "abc");
    // A click on the shaded part puts the cursor after the last character.
    pc.Click(8, 30, pc.Ticks() + 1);
    pc.PushKeyAt(pc.Ticks() + 5, 0x1E41);
    pc.PushKeyAt(pc.Ticks() + 6, 0x1C0D);
    EXPECT_EQ(EditLine(8, 15, 15, 1, text, width, max), 0);
    EXPECT_STREQ(text, "abcA");
    EXPECT_EQ(cursorColumns[1], 18);

    // A click on another row leaves, with the edits kept; a double click inside ends.
    pc.PushKeyAt(pc.Ticks() + 1, 0x4F00);
    pc.PushKeyAt(pc.Ticks() + 2, 0x1E42);
    pc.Click(9, 20, pc.Ticks() + 3);
    EXPECT_EQ(EditLine(8, 15, 15, 1, text, width, max), result::kOutside);
    EXPECT_STREQ(text, "abcAB");
    pc.PushKeyAt(pc.Ticks() + 1, 0x4700);
    pc.Click(8, 16, pc.Ticks() + 2);
    pc.Click(8, 16, pc.Ticks() + 4);
    EXPECT_EQ(EditLine(8, 15, 15, 1, text, width, max), 0);
    pc.Click(8, 35, pc.Ticks() + 1);  // just beyond the field
    EXPECT_EQ(EditLine(8, 15, 15, 1, text, width, max), result::kOutside);
}

TEST_F(LineEditor, EscKeepsTheCallersTextAndTabMovesOn) {
    std::strcpy(text, "keep");
    EXPECT_EQ(Edit({0x1E61, 0x1E62, 0x011B}), result::kCancel);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(Edit({0x4F00, 0x1E61, 0x0F09}), result::kNextField);
    EXPECT_STREQ(text, "keepa");
    // Shift+Tab goes back with the text as edited, and as a first key leaves it standing.
    EXPECT_EQ(Edit({0x4F00, 0x1E62, 0x0F00}), result::kPreviousField);
    EXPECT_STREQ(text, "keepab");
    EXPECT_EQ(Edit({0x0F00}), result::kPreviousField);
    EXPECT_STREQ(text, "keepab");
    EXPECT_EQ(pc.HeapBlocksHeld(), 0);

    pc.SetFreeParagraphs(0);
    EXPECT_EQ(EditLine(8, 15, 15, 1, text, width, max), -1);
    EXPECT_STREQ(text, "keepab");
}

TEST_F(LineEditor, InsFlipsTheCursorAtTheNextStep) {
    std::strcpy(text, "abc");
    EXPECT_EQ(Edit({0x5200, 0x52E0, 0x1C0D}), 0);
    EXPECT_EQ(cursorShapes, (std::vector<uint16_t>{0x0207, 0x0607, 0x0207}));
    EXPECT_EQ(fields[1], fields[2]);
    EXPECT_STREQ(text, "abc");
}

}  // namespace
