// The fresh machine and its screen, keyboard, clock and environment as the logic sees them.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/sim/sim_pc.h"

namespace {

// Pins the defaults on which tests build without setting them; changing one in the simulation can
// break tests elsewhere.
TEST(FreshMachine, StandsAsTheTestsExpect) {
    sim::Pc pc;
    pc.Install();
    platform::SystemDate date = SystemCalendar().GetDate();
    EXPECT_EQ(date.year, 1993);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 15);
    EXPECT_EQ(date.weekday, 1);
    EXPECT_EQ(SystemCalendar().CountryDateFormat(), 0);
    // Drives count from A as 0, so 2 is C.
    EXPECT_EQ(DriveSystem().CurrentDrive(), 2);
    EXPECT_EQ(Ticks().ReadTicks(), 1000u);
    EXPECT_EQ(MouseDriver().Reset(), 2);
    // A paragraph is 16 bytes, so 600 KB make 38400 of them.
    EXPECT_EQ(pc.FreeParagraphs(), 600u * 1024 / 16);
    EXPECT_STREQ(Process().GetVariable("COMSPEC"), "C:\\COMMAND.COM");
    EXPECT_STREQ(Process().ProgramPath(), "C:\\KELVARIN\\KEL_MAIN.EXE");
    EXPECT_TRUE(pc.FileExists("C:\\KELVARIN"));
    // In the BIOS equipment word bit 0 tells whether floppy drives are present and bits 6 and 7
    // hold their number less one, so the fresh machine has none.
    EXPECT_EQ(DriveSystem().EquipmentWord() & 0xC1, 0);
    EXPECT_EQ(DriveSystem().SingleFloppyByte(), 0xFF);
}

TEST(FreshMachine, WeekdayFollowsTheDate) {
    sim::Pc pc;
    pc.Install();
    // Weekdays count from Sunday as 0; the cases include a leap day in a century year and both
    // ends of a year.
    const struct {
        int year, month, day, weekday;
    } cases[] = {
        {1993, 3, 14, 0},
        {2000, 2, 29, 2},
        {1992, 1, 1, 3},
        {1999, 12, 31, 5},
    };
    for (const auto& c : cases) {
        pc.SetDate(c.year, c.month, c.day);
        EXPECT_EQ(SystemCalendar().GetDate().weekday, c.weekday) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Screen, RowsReadAsUtf8AndCellsAsColours) {
    sim::Pc pc;
    pc.Install();
    // Attribute 0x9E splits into foreground 14 (0xE), background 1 and the top bit for blinking.
    // With blinking off that bit joins the background, which becomes 1 + 8 = 9.
    Screen().WriteCell(0, 0, platform::Cell{0xC9, 0x9E});
    Screen().WriteCell(0, 1, platform::Cell{'A', 0x1F});
    EXPECT_EQ(pc.Text(1, 1, 3), "\u2554A ");
    // The corner character takes three bytes in UTF-8, so four bytes cover two columns.
    EXPECT_EQ(pc.RowText(1).substr(0, 4), "\u2554A");
    sim::Pc::CellView cell = pc.CellAt(1, 1);
    EXPECT_EQ(cell.fg, 14);
    EXPECT_EQ(cell.bg, 1);
    EXPECT_TRUE(cell.blink);
    Screen().SetBlinking(false);
    cell = pc.CellAt(1, 1);
    EXPECT_EQ(cell.bg, 9);
    EXPECT_FALSE(cell.blink);
}

TEST(Keyboard, TypedTextArrivesAsUsLayoutCodes) {
    sim::Pc pc;
    pc.Install();
    pc.TypeText("aA1! \xC3\xA9");
    // The high byte is the scan code and the low byte the character, so "a" is 0x1E61. The
    // accented letter has no key on this layout and comes with scan code 0 and its code page 437
    // value, 0x82.
    const uint16_t expected[] = {0x1E61, 0x1E41, 0x0231, 0x0221, 0x3920, 0x0082};
    for (uint16_t code : expected) EXPECT_EQ(Keys().ReadKey(), code);
    EXPECT_FALSE(Keys().KeyWaiting());
}

TEST(Keyboard, ReadingAKeyThatNeverComesFails) {
    sim::Pc pc;
    pc.Install();
    EXPECT_THROW(Keys().ReadKey(), sim::InputExhausted);
}

TEST(Keyboard, ConsoleViewSplitsExtendedKeys) {
    sim::Pc pc;
    pc.Install();
    // F1 has character 0 and Up has 0xE0, so both are read as two bytes with the scan code second;
    // Enter gives the single byte 0x0D.
    pc.PushKeys({0x3B00, sim::kKeyUp, 0x1C0D});
    EXPECT_EQ(Keys().ConsoleReadByte(), 0);
    EXPECT_EQ(Keys().ConsoleReadByte(), 0x3B);
    EXPECT_EQ(Keys().ConsoleReadByte(), 0xE0);
    EXPECT_EQ(Keys().ConsoleReadByte(), 0x48);
    EXPECT_EQ(Keys().ConsoleReadByte(), 0x0D);
}

TEST(Environment, TerminateEndsTheProgram) {
    sim::Pc pc;
    pc.Install();
    try {
        Process().Terminate(7);
        FAIL();
    } catch (const sim::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 7);
        EXPECT_FALSE(ended.aborted);
    }
    // The exception ended only the call: the simulated PC still works, so the remaining checks can
    // go on with it.
    Process().WriteStandardOutput("one ");
    Process().WriteStandardOutput("two");
    EXPECT_EQ(pc.StandardOutput(), "one two");
    pc.SetRunLockHeld(true);
    EXPECT_EQ(Process().AcquireRunLock(), 1);
    // Variable names ignore case, so the lower-case name removes COMSPEC.
    pc.UnsetVariable("comspec");
    EXPECT_EQ(Process().GetVariable("COMSPEC"), nullptr);
}

}  // namespace
