/*
 * Drives the colour settings screen with queued keys and clicks and compares the scheme in
 * session::settings, the cells drawn and the settings file. Input is queued before Open, which
 * returns only when the screen is left: 1 through Esc, 0 through the menu bar. One picture is
 * logged for each awaited key, so Shot(n) shows the screen before key n takes effect. A step
 * changes the scheme in memory at once. Changes reach the file on a page switch or on Esc, and Esc
 * also refreshes the working copies in session::colours; leaving through the menu bar does
 * neither.
 */
#include "dialogs/colour_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "settings/settings.h"

namespace {

using screens_test::DialogTest;
using screens_test::Snapshot;

class Colours : public DialogTest {
protected:
    int Open() {
        return Run([] { return ColourScreen(); });
    }
    // Which of the grid entries or buttons shows yellow on red.
    int ButtonFocus(const Snapshot& shot) {
        // One cell of each button, just left of its hot letter: N stands at 22, E at 39, U at 53,
        // F at 63. The order is that of the Tab ring, so the result is the place in the ring.
        const int columns[] = {21, 38, 52, 62};
        for (int i = 0; i < 4; ++i) {
            if (shot.Cell(21, columns[i]).bg == 4) return i + 1;
        }
        // No button is red, which in these tests means that the grid has the focus.
        return 0;
    }
};

TEST_F(Colours, EnterSixteenTimesBringsTheColourBack) {
    // The screen opens on the Main field foreground, so a bare Enter steps it. From 7 it takes
    // eight steps to reach 15, the ninth wraps to 0, and seven more lead back to 7.
    session::settings.colours.mainFieldFg = 7;
    std::vector<uint16_t> keys(16, sim::kKeyEnter);
    for (uint16_t key : keys) Keys({key});
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(session::settings.colours.mainFieldFg, 7);
    // The sample follows each step: after the first Enter the shade is in colour 8.
    EXPECT_EQ(Shot(0).Cell(8, 7).fg, 7);
    EXPECT_EQ(Shot(1).Cell(8, 7).fg, 8);
    EXPECT_EQ(Shot(9).Cell(8, 7).fg, 0);  // 15 wraps to 0
    EXPECT_EQ(Shot(1).Cell(8, 7).character, 0xB0);
}

TEST_F(Colours, HotKeysOfPageZero) {
    session::settings.colours.mainFieldFg = 3;
    session::settings.colours.mainFieldBg = 2;
    // A capital steps the background and a small letter the foreground: M takes 2 to 3, the two m
    // take 3 to 5.
    Type("Mmmr");  // r is no hot key on this page
    Keys({sim::kKeyEsc});
    int beeps = pc.BeepCount();
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(session::settings.colours.mainFieldBg, 3);
    EXPECT_EQ(session::settings.colours.mainFieldFg, 5);
    // The single beep belongs to the r; the three valid steps are silent.
    EXPECT_EQ(pc.BeepCount() - beeps, 1);
    EXPECT_EQ(OnDisk().colours.mainFieldFg, 5);  // OK saves
}

TEST_F(Colours, OkRefreshesTheWorkingCopiesAndSaves) {
    Type("w");                             // page 0: windowFg
    Keys({sim::kKeyTab, sim::kKeyEnter});  // Next window
    // The same letter means another field here: W is windowBg on page 0 and messageWindowBg on
    // page 1. Next window has put the focus back on the grid, so the key reaches it.
    Type("W");                             // page 1: messageWindowBg
    Keys({sim::kKeyEsc});
    // Kept to show that OK really changed the working copy; had it been 5 already, finding 5
    // afterwards would prove nothing.
    uint8_t before = session::colours.messageBox.windowBg;
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(session::settings.colours.windowFg, 8);
    EXPECT_EQ(session::settings.colours.messageWindowBg, 5);
    EXPECT_EQ(session::colours.messageBox.windowBg, 5);
    EXPECT_NE(before, 5);
    EXPECT_EQ(OnDisk().colours.messageWindowBg, 5);
}

TEST_F(Colours, TabRingAndTheStaticGrid) {
    // Five Tabs lead from the grid through the four buttons and back. The sixth picture, waiting
    // for Esc, shows the grid again.
    Keys({sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    std::vector<int> trail;
    for (const Snapshot& shot : keyboard.shots) trail.push_back(ButtonFocus(shot));
    EXPECT_EQ(trail, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    // With the focus on a button the grid is drawn without a current entry.
    EXPECT_EQ(Shot(1).Cell(6, 62).bg, 1);
    EXPECT_EQ(Shot(0).Cell(6, 62).bg, 4);
    EXPECT_EQ(Shot(0).Text(6, 43, 12), "Main field  ");
    EXPECT_EQ(Shot(0).Text(21, 19, 17), " < Next window > ");
    // Shift+Tab: the same ring backwards, from the grid and from the buttons.
    keyboard.shots.clear();
    // The log grows across calls, which is why it is emptied before this second run; otherwise the
    // new trail would begin with the six pictures of the first. Six steps back and Esc give seven
    // pictures.
    const uint16_t back = sim::kKeyShiftTab;
    Keys({back, back, back, back, back, back, sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    std::vector<int> backwards;
    for (const Snapshot& shot : keyboard.shots) backwards.push_back(ButtonFocus(shot));
    EXPECT_EQ(backwards, (std::vector<int>{0, 4, 3, 2, 1, 0, 4}));
}

// N and U light up only while a button has the focus; Esc and F1 always.
TEST_F(Colours, ButtonHotLetters) {
    Keys({sim::kKeyTab, sim::kKeyTab, sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    struct Letter {
        int column;
        char character;
        int onGrid, onButton;  // foregrounds
    };
    // Foreground 14 is a lit letter, 7 a plain one. While the grid of page 0 has the focus, N
    // steps menuPassiveBg, so the plain N on the button agrees with what the key does there.
    const Letter letters[] = {{22, 'N', 7, 14}, {39, 'E', 14, 14}, {53, 'U', 7, 14}, {63, 'F', 14, 14}};
    for (const Letter& l : letters) {
        EXPECT_EQ(Shot(0).Cell(21, l.column).character, l.character);
        EXPECT_EQ(Shot(0).Cell(21, l.column).fg, l.onGrid) << l.character;
        EXPECT_EQ(Shot(2).Cell(21, l.column).fg, l.onButton) << l.character;  // focus on Esc - ok
    }
    EXPECT_EQ(Shot(2).Cell(21, 38).bg, 4);  // the focused button: yellow on red
    EXPECT_EQ(Shot(2).Cell(21, 38).fg, 14);
    EXPECT_EQ(Shot(2).Cell(21, 21).bg, 1);
}

TEST_F(Colours, NextWindowTwiceSavesTwiceAndKeepsTheEntry) {
    // Row 8 has no entry, so Down goes from row 6 to 7 and then to 9, and Enter steps
    // helpStringFg.
    Keys({sim::kKeyDown, sim::kKeyDown, sim::kKeyEnter});  // the entry on row 9 chosen and stepped
    Keys({sim::kKeyTab, sim::kKeyEnter, sim::kKeyTab, sim::kKeyEnter});
    Keys({sim::kKeyEsc});
    int saves = pc.FolderLocksTaken();
    size_t writtenAtShot = 0;
    // The hook runs just before the next rename and notes how many pictures exist by then, which
    // tells at which key the settings file was replaced.
    pc.BeforeNextCall(sim::FsCall::Rename, [&] { writtenAtShot = keyboard.shots.size(); });
    EXPECT_EQ(Open(), 1);
    // The first page switch wrote the stepped colour; the second switch and OK saved again
    // and found nothing new to write.
    EXPECT_EQ(pc.FolderLocksTaken() - saves, 1);
    // Eight keys give eight pictures. The first switch comes with the fifth key, so 5 pictures
    // exist then; a write at the second switch would give 7 and one at Esc 8, and both fail the
    // bound of 7. Zero would mean that no rename took place.
    EXPECT_GT(writtenAtShot, 0u);
    EXPECT_LT(writtenAtShot, keyboard.shots.size() - 1);
    SettingsRecord onDisk = OnDisk();
    EXPECT_EQ(std::memcmp(&onDisk.colours, &session::settings.colours, sizeof(ColourScheme)), 0);
    // Picture 5 waits for the second Tab, the first key pressed on page 1.
    const Snapshot& pageOne = Shot(5);
    EXPECT_EQ(pageOne.Text(7, 43, 18), "help window Field ");
    const Snapshot& back = keyboard.shots.back();
    EXPECT_EQ(back.Text(6, 43, 12), "Main field  ");
    EXPECT_EQ(back.Cell(9, 62).bg, 4);  // the current entry is where it was
}

TEST_F(Colours, UndoReadsTheFileBack) {
    (void)SaveSettings();
    // Undo returns to what the file holds, so a file is written first and its value noted. No page
    // switch may come between the steps and Undo: it would save the stepped colour, and Undo would
    // then bring that one back.
    uint8_t saved = session::settings.colours.titleFg;
    Type("tt");
    // The third Tab stops on Undo, after Next window and Esc - ok.
    Keys({sim::kKeyTab, sim::kKeyTab, sim::kKeyTab, sim::kKeyEnter});  // Undo
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(session::settings.colours.titleFg, saved);
}

TEST_F(Colours, ClicksOnTheGridAndTheMenuBar) {
    UseMouse();
    session::screen.mainMenuItem = CommandColors;
    Keys({sim::kKeyTab});
    ClickAt(7, 69);  // titleBg while a button has the focus: stepped at once
    ClickAt(1, 30);  // Viewer on the menu bar
    // The clicks are only queued so far and play inside Open, so this is still the value before
    // the step.
    uint8_t titleBg = session::settings.colours.titleBg;
    uint8_t before = session::colours.messageBox.windowFg;
    // Planted directly in the settings: a refresh on the way out would carry it into
    // messageBox.windowFg, which the check after the call compares.
    session::settings.colours.messageWindowFg = 1;
    EXPECT_EQ(Open(), 0);
    // The step stays in the settings in memory, although it is neither saved nor copied into the
    // working colours.
    EXPECT_EQ(session::settings.colours.titleBg, titleBg + 1);
    EXPECT_EQ(session::screen.mainMenuItem, CommandViewer);
    EXPECT_EQ(session::colours.messageBox.windowFg, before);  // not refreshed
    EXPECT_FALSE(pc.FileExists(screens_test::kSettingsFile));
}

TEST_F(Colours, StepsCountAsASignedByte) {
    struct Case {
        uint8_t from, to;
    };
    // The byte is read as signed and wraps to 0 once a step passes 15. So 128 is -128, steps to
    // -127, which is below the limit, and is stored as 129; 255 is -1 and reaches 0 by plain
    // counting. 127 must give 0: its step makes 128, which a comparison in a signed byte would
    // take for a negative number and keep.
    for (Case c : {Case{15, 0}, Case{16, 0}, Case{127, 0}, Case{128, 129}, Case{255, 0}, Case{0, 1}}) {
        session::settings.colours.mainFieldFg = c.from;
        Keys({sim::kKeyEnter, sim::kKeyEsc});
        EXPECT_EQ(Open(), 1);
        EXPECT_EQ(session::settings.colours.mainFieldFg, c.to) << int(c.from);
    }
}

// The labels of rows 5..19 at column 43 as shown (carets gone), and which rows carry a
// foreground and a background entry.
struct LabelRow {
    // Compared over its own length only, so trailing blanks in a label are part of the check.
    const char* label;
    bool fg, bg;
};
// Element i stands for screen row 5 + i, so headings and blank rows must keep their places. The
// capital in a label is the row's hot key, also in mid-word: N in maiN, D in winDow, S in paSs.
const LabelRow kPageZero[15] = {
    {"   \xC4\xC4\xC4\xC4\xC4\xC4\xC4 Main Field \xC4\xC4\xC4\xC4\xC4\xC4\xC4", false, false},
    {"Main field        ", true, true},
    {"program Title     ", true, true},
    {"                                ", false, false},
    {"Help string       ", true, true},
    {"maiN menu passive ", true, true},
    {"main menu Options ", true, true},
    {"main menu hot-Key ", true, false},
    {"   \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Window \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4", false, false},
    {"Window field      ", true, true},
    {"winDow title      ", true, true},
    {"menu option (paSs)", true, true},
    {"menu option (Actv)", true, true},
    {"mouse (Pas.window)", true, true},
    {"mouse (aCt.window)", true, false},
};
// A hot key has a meaning only together with its page: H, M, W, T, P, A and O occur on both with
// different fields. H belongs to Highlighted text here, and the hOtkey row answers to O.
const LabelRow kPageOne[15] = {
    {"   \xC4\xC4\xC4\xC4\xC4\xC4\xC4 Help Field \xC4\xC4\xC4\xC4\xC4\xC4\xC4", false, false},
    {"                                ", false, false},
    {"help window Field ", true, true},
    {"Highlighted text", true, false},
    {"Mouse pointers", true, true},
    {"Exit string       ", true, true},
    {"                                ", false, false},
    {"                           ", false, false},
    {"   \xC4\xC4\xC4\xC4\xC4\xC4 Info Message \xC4\xC4\xC4\xC4\xC4\xC4", false, false},
    {"Window field", true, true},
    {"message Text", true, false},
    {"Passive menu      ", true, true},
    {"Active menu       ", true, true},
    {"hOtkey", true, false},
    {"                                ", false, false},
};

TEST_F(Colours, LabelsAndEntriesOfBothPages) {
    // Tab: the grid drawn statically; Enter: Next window, back on the grid of page 1; Tab.
    Keys({sim::kKeyTab, sim::kKeyEnter, sim::kKeyTab, sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    // Picture 1 waits for Enter on Next window and picture 3 for Esc, so each shows its page with
    // the focus on a button.
    const Snapshot* pages[2] = {&Shot(1), &Shot(3)};
    const LabelRow* tables[2] = {kPageZero, kPageOne};
    for (int page = 0; page < 2; ++page) {
        for (int i = 0; i < 15; ++i) {
            const LabelRow& row = tables[page][i];
            int r = 5 + i;
            std::string label = row.label;
            EXPECT_EQ(pages[page]->Text(r, 43, static_cast<int>(label.size())), label)
                << "page " << page << " row " << r;
            // Comparing the match with the flag checks both ways: the mark must be there for true
            // and absent for false.
            EXPECT_EQ(pages[page]->Text(r, 61, 7) == " <Fgd> ", row.fg) << "page " << page << " row " << r;
            EXPECT_EQ(pages[page]->Text(r, 68, 7) == " <Bgd> ", row.bg) << "page " << page << " row " << r;
        }
    }
}

// Every hot key steps its own byte and no other.
TEST_F(Colours, HotKeysOfBothPages) {
    struct Case {
        int page;
        char key;
        // A pointer to member names the byte, so one table row can set it, step it in the expected
        // scheme and report it.
        uint8_t ColourScheme::*field;
    };
    using C = ColourScheme;
    // Where a row has no background entry, the capital steps the foreground as well: K does the
    // same as k, and likewise C on page 0 and H, T and O on page 1.
    const Case cases[] = {
        {0, 'm', &C::mainFieldFg},      {0, 'M', &C::mainFieldBg},      {0, 't', &C::titleFg},
        {0, 'T', &C::titleBg},          {0, 'h', &C::helpStringFg},     {0, 'H', &C::helpStringBg},
        {0, 'n', &C::menuPassiveFg},    {0, 'N', &C::menuPassiveBg},    {0, 'o', &C::menuOptionsFg},
        {0, 'O', &C::menuOptionsBg},    {0, 'k', &C::menuHotKeyFg},     {0, 'K', &C::menuHotKeyFg},
        {0, 'w', &C::windowFg},         {0, 'W', &C::windowBg},         {0, 'd', &C::windowTitleFg},
        {0, 'D', &C::windowTitleBg},    {0, 's', &C::optionPassiveFg},  {0, 'S', &C::optionPassiveBg},
        {0, 'a', &C::optionActiveFg},   {0, 'A', &C::optionActiveBg},   {0, 'p', &C::mousePassiveFg},
        {0, 'P', &C::mousePassiveBg},   {0, 'c', &C::mouseActiveFg},    {0, 'C', &C::mouseActiveFg},
        {1, 'f', &C::helpWindowFg},     {1, 'F', &C::helpWindowBg},     {1, 'h', &C::helpHighlightFg},
        {1, 'H', &C::helpHighlightFg},  {1, 'm', &C::helpMouseFg},      {1, 'M', &C::helpMouseBg},
        {1, 'e', &C::helpExitFg},       {1, 'E', &C::helpExitBg},       {1, 'w', &C::messageWindowFg},
        {1, 'W', &C::messageWindowBg},  {1, 't', &C::messageTextFg},    {1, 'T', &C::messageTextFg},
        {1, 'p', &C::messagePassiveFg}, {1, 'P', &C::messagePassiveBg}, {1, 'a', &C::messageActiveFg},
        {1, 'A', &C::messageActiveBg},  {1, 'o', &C::messageHotKeyFg},  {1, 'O', &C::messageHotKeyFg},
    };
    for (const Case& c : cases) {
        // The previous pass leaves its step in the settings, so each one starts from the default
        // scheme. The byte goes from 3 to 4, well away from the wrap, and comparing the whole
        // scheme catches a change to any other byte.
        session::settings.colours = ColourScheme{};
        session::settings.colours.*c.field = 3;
        ColourScheme expected = session::settings.colours;
        expected.*c.field = 4;
        // The screen opens on page 0 every time, so a key of page 1 needs Next window first.
        if (c.page == 1) Keys({sim::kKeyTab, sim::kKeyEnter});
        Type(std::string(1, c.key));
        Keys({sim::kKeyEsc});
        EXPECT_EQ(Open(), 1);
        EXPECT_EQ(std::memcmp(&session::settings.colours, &expected, sizeof expected), 0)
            << "page " << c.page << " key " << c.key;
    }
    // r is no hot key on either page.
    session::settings.colours = ColourScheme{};
    Type("r");
    Keys({sim::kKeyTab, sim::kKeyEnter});
    Type("r");
    Keys({sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    // An r that stepped anything, on either page, would leave a byte that differs from the
    // defaults.
    ColourScheme defaults{};
    EXPECT_EQ(std::memcmp(&session::settings.colours, &defaults, sizeof defaults), 0);
}

// The sample's cells in the colours of the scheme, on both pages.
TEST_F(Colours, SampleOfBothPages) {
    ColourScheme& s = session::settings.colours;
    // Within a page all foregrounds differ, so a cell drawn with a wrong field's foreground is
    // noticed. The backgrounds stay within 0 to 7; page 0 has ten of them, so two values occur
    // twice: 2 for the main field and the active option, 6 for the help string and the passive
    // mouse.
    s.mainFieldFg = 1, s.mainFieldBg = 2, s.titleFg = 3, s.titleBg = 4, s.helpStringFg = 5, s.helpStringBg = 6;
    s.menuPassiveFg = 9, s.menuPassiveBg = 1, s.menuOptionsFg = 10, s.menuOptionsBg = 3, s.menuHotKeyFg = 11;
    s.windowFg = 12, s.windowBg = 5, s.windowTitleFg = 13, s.windowTitleBg = 7, s.optionPassiveFg = 14;
    s.optionPassiveBg = 0, s.optionActiveFg = 15, s.optionActiveBg = 2, s.mousePassiveFg = 8, s.mousePassiveBg = 6;
    s.mouseActiveFg = 7;
    s.helpWindowFg = 1, s.helpWindowBg = 2, s.helpHighlightFg = 3, s.helpMouseFg = 4, s.helpMouseBg = 5;
    s.helpExitFg = 6, s.helpExitBg = 7, s.messageWindowFg = 9, s.messageWindowBg = 3, s.messageTextFg = 10;
    s.messagePassiveFg = 11, s.messagePassiveBg = 4, s.messageActiveFg = 12, s.messageActiveBg = 6;
    s.messageHotKeyFg = 13;
    Keys({sim::kKeyTab, sim::kKeyEnter, sim::kKeyEsc});
    EXPECT_EQ(Open(), 1);
    // One probed cell: its page and place, the character that must stand there, and the two fields
    // its colours come from.
    struct Cell {
        int page, row, column;
        uint8_t character;
        uint8_t ColourScheme::*fg;
        uint8_t ColourScheme::*bg;
    };
    using C = ColourScheme;
    // The two colours of a cell often come from different rows of the grid. A menu hot letter
    // takes menuHotKeyFg on the background of its item: menuOptionsBg for the M, menuPassiveBg for
    // S and V. The arrows at column 22 pair mouseActiveFg with mousePassiveBg, as the active mouse
    // row has no background entry.
    const Cell cells[] = {
        {0, 8, 7, 0xB0, &C::mainFieldFg, &C::mainFieldBg},
        {0, 16, 40, 0xB0, &C::mainFieldFg, &C::mainFieldBg},
        {0, 6, 8, 'S', &C::menuHotKeyFg, &C::menuPassiveBg},
        {0, 6, 15, 'A', &C::menuPassiveFg, &C::menuPassiveBg},
        {0, 6, 29, 'M', &C::menuHotKeyFg, &C::menuOptionsBg},
        {0, 6, 35, 'V', &C::menuHotKeyFg, &C::menuPassiveBg},
        {0, 6, 36, 'i', &C::menuOptionsFg, &C::menuPassiveBg},
        {0, 7, 11, 'K', &C::titleFg, &C::titleBg},
        {0, 7, 40, ' ', &C::titleFg, &C::titleBg},
        {0, 17, 7, ' ', &C::helpStringFg, &C::helpStringBg},
        {0, 17, 27, 'T', &C::helpStringFg, &C::helpStringBg},
        {0, 18, 7, 'E', &C::helpStringFg, &C::helpStringBg},
        {0, 9, 8, 0xDA, &C::windowFg, &C::windowBg},
        {0, 9, 21, 'T', &C::windowTitleFg, &C::windowTitleBg},
        {0, 10, 13, 'a', &C::windowTitleFg, &C::windowTitleBg},
        {0, 10, 26, 'p', &C::windowTitleFg, &C::windowTitleBg},
        {0, 11, 12, 'M', &C::optionPassiveFg, &C::optionPassiveBg},
        {0, 12, 12, 'M', &C::optionActiveFg, &C::optionActiveBg},
        {0, 12, 22, 0xB2, &C::mouseActiveFg, &C::optionActiveBg},
        {0, 13, 22, 0xB1, &C::optionPassiveFg, &C::optionPassiveBg},
        {0, 11, 22, 0x18, &C::mouseActiveFg, &C::mousePassiveBg},
        {0, 14, 22, 0x19, &C::mouseActiveFg, &C::mousePassiveBg},
        {0, 11, 25, 'A', &C::optionPassiveFg, &C::optionPassiveBg},
        {0, 12, 36, 0xB1, &C::optionPassiveFg, &C::optionPassiveBg},
        {0, 11, 36, 0x18, &C::mousePassiveFg, &C::mousePassiveBg},
        {0, 14, 36, 0x19, &C::mousePassiveFg, &C::mousePassiveBg},
        {1, 8, 9, 0xDA, &C::helpWindowFg, &C::helpWindowBg},
        {1, 8, 19, 'H', &C::helpWindowFg, &C::helpWindowBg},
        {1, 9, 10, 'H', &C::helpWindowFg, &C::helpWindowBg},
        {1, 10, 10, 'H', &C::helpHighlightFg, &C::helpWindowBg},
        {1, 16, 11, 0x19, &C::helpMouseFg, &C::helpMouseBg},
        {1, 16, 12, 0x18, &C::helpMouseFg, &C::helpMouseBg},
        {1, 9, 37, 0x18, &C::helpMouseFg, &C::helpMouseBg},
        {1, 15, 37, 0x19, &C::helpMouseFg, &C::helpMouseBg},
        {1, 10, 37, 0xB1, &C::helpMouseFg, &C::helpWindowBg},
        {1, 12, 37, 0xB1, &C::helpWindowFg, &C::helpWindowBg},
        {1, 16, 24, '<', &C::helpExitFg, &C::helpExitBg},
        {1, 11, 11, 0xDA, &C::messageWindowFg, &C::messageWindowBg},
        {1, 12, 17, 'i', &C::messageTextFg, &C::messageWindowBg},
        {1, 13, 17, '<', &C::messageActiveFg, &C::messageActiveBg},
        {1, 13, 22, 'O', &C::messageHotKeyFg, &C::messageActiveBg},
        {1, 14, 23, '<', &C::messagePassiveFg, &C::messagePassiveBg},
        {1, 14, 24, 'F', &C::messageHotKeyFg, &C::messagePassiveBg},
    };
    // The help title (row 8, from column 18) is in the frame's colours, as the help window
    // draws its title on its top frame.
    const Snapshot* pages[2] = {&Shot(0), &Shot(2)};
    // Picture 0 waits for Tab on page 0, picture 2 for Esc on page 1, so the page number picks the
    // right one.
    for (const Cell& cell : cells) {
        const auto& seen = pages[cell.page]->Cell(cell.row, cell.column);
        EXPECT_EQ(seen.character, cell.character) << "page " << cell.page << " " << cell.row << "," << cell.column;
        // The member access binds tighter than the pointer to member, so this reads the byte of s
        // that cell.fg names.
        EXPECT_EQ(seen.fg, s.*cell.fg) << "page " << cell.page << " " << cell.row << "," << cell.column;
        EXPECT_EQ(seen.bg, s.*cell.bg) << "page " << cell.page << " " << cell.row << "," << cell.column;
    }
    // These read columns 7 to 40, the full width of 34 cells. In the next row the 14 characters of
    // the date follow 20 blanks, which puts its T on column 27, as in the cell table.
    EXPECT_EQ(Shot(0).Text(7, 7, 34), "    KELVARIN                      ");
    EXPECT_EQ(Shot(0).Text(17, 7, 34), "                    Tue May 5,1992");
    EXPECT_EQ(Shot(0).Text(18, 7, 34), "Enter - view, Esc - exit          ");
}

}  // namespace
