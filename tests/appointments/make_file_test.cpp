// The make-file dialog on the simulated PC: its lists, the day bound, the question, the name it
// composes for the editor, and moving between its elements by key and mouse.
#include <string>

#include "reminder_fixture.h"

namespace {

TEST(MakeFileRows, RowsAndDayCounts) {
    char text[kRowTextSize];
    const struct {
        RowProvider provider;
        int index;
        const char* row;
    } rows[] = {
        {MonthRow, 0, "multimonth"}, {MonthRow, 3, "     March"}, {MonthRow, 12, "  December"},
        {DayRow, 0, "multiday"},     {DayRow, 5, "    5   "},     {DayRow, 31, "   31   "},
        {YearRow, 0, " multiyear"},  {YearRow, 1, "   1992   "},  {YearRow, 98, "   2089   "},
    };
    appointments::state.monthList.selected = appointments::state.dayList.selected =
        appointments::state.yearList.selected = 99;  // no current-choice write
    for (const auto& r : rows) {
        r.provider(text, r.index);
        EXPECT_STREQ(text, r.row);
    }
    appointments::state.monthList.selected = appointments::state.dayList.selected =
        appointments::state.yearList.selected = 0;

    const struct {
        int month, year, days;
    } days[] = {{0, 0, 31}, {1, 5, 31},  {2, 0, 29}, {2, 1, 29}, {2, 2, 28},
                {2, 9, 29}, {2, 98, 28}, {4, 2, 30}, {12, 2, 31}};
    for (const auto& d : days) EXPECT_EQ(DaysOfMonthChoice(d.month, d.year), d.days) << d.month << " " << d.year;
}

class MakeFileTest : public ReminderTest {
protected:
    void SetUp() override {
        ReminderTest::SetUp();
        session::screen.mainMenuItem = CommandMake;
        DrawMainScreen();
    }
    static void Choose(int month, int day, int year) {
        appointments::state.monthList.selected = static_cast<uint16_t>(month);
        appointments::state.dayList.selected = static_cast<uint16_t>(day);
        appointments::state.yearList.selected = static_cast<uint16_t>(year);
    }
    bool Waits() {
        return RunsOutOfInput([] { MakeFileDialog(); });
    }
};

TEST_F(MakeFileTest, FirstOpeningMakesTheAnyDateMessage) {
    EXPECT_TRUE(Waits());
    EXPECT_EQ(pc.Text(4, 36, 11), " Make File ");
    EXPECT_EQ(pc.Text(6, 22, 7), " Month ");
    EXPECT_EQ(pc.Text(6, 39, 5), " Day ");
    EXPECT_EQ(pc.Text(6, 53, 6), " Year ");
    EXPECT_EQ(pc.Text(17, 21, 10), "multimonth");
    EXPECT_EQ(pc.Text(17, 37, 8), "multiday");
    EXPECT_EQ(pc.Text(17, 51, 10), " multiyear");
    EXPECT_EQ(pc.CellAt(17, 21).fg, session::settings.colours.optionPassiveFg);
    EXPECT_EQ(pc.CellAt(17, 21).bg, session::settings.colours.optionPassiveBg);
    EXPECT_EQ(pc.Text(20, 24, 8), " < OK > ");
    EXPECT_EQ(pc.Text(25, 2, 58), "Enter - choose, Enter(OK) - ready, Esc - cancel, F1 - help");
    EXPECT_EQ(pc.CellAt(7, 21).bg, session::settings.colours.optionActiveBg);  // the Month list runs

    // Enter walks Month, Day, Year to OK; OK asks first.
    Keys({sim::kKeyEnter, sim::kKeyEnter, sim::kKeyEnter, sim::kKeyEnter});
    EXPECT_TRUE(Waits());
    EXPECT_TRUE(ScreenShows("Desired date: multimonth multiday, multiyear?"));
    EXPECT_TRUE(pc.Runs().empty());

    Keys({sim::kKeyEnter, sim::kKeyEnter, sim::kKeyEsc});
    EXPECT_EQ(MakeFileDialog(), 1);
    ASSERT_EQ(pc.Runs().size(), 1u);
    EXPECT_EQ(pc.Runs()[0].program, "EDIT.EXE");
    EXPECT_EQ(pc.Runs()[0].arguments[0], "C:\\KELVARIN\\$$-$$-$$.APT");
    EXPECT_EQ(appointments::state.makeFileFocus, 3);  // the dialog stayed open with its choices and focus
}

TEST_F(MakeFileTest, ComposedNamesAndQuestions) {
    const struct {
        int month, day, year;
        const char* question;
        const char* path;
    } cases[] = {
        {3, 15, 2, "Desired date: March 15, 1993?", "C:\\KELVARIN\\03-15-93.APT"},
        {4, 0, 4, "Desired date: April multiday, 1995?", "C:\\KELVARIN\\04-$$-95.APT"},
        {0, 0, 98, "Desired date: multimonth multiday, 2089?", "C:\\KELVARIN\\$$-$$-89.APT"},
        {12, 31, 9, "Desired date: December 31, 2000?", "C:\\KELVARIN\\12-31-00.APT"},
        {2, 29, 0, "Desired date: February 29, multiyear?", "C:\\KELVARIN\\02-29-$$.APT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Choose(c.month, c.day, c.year);
        appointments::state.makeFileFocus = 3;
        Keys({sim::kKeyEnter});
        EXPECT_TRUE(Waits());
        EXPECT_TRUE(ScreenShows(c.question));
        Keys({sim::kKeyEnter, sim::kKeyEnter});
        EXPECT_TRUE(Waits());
        ASSERT_FALSE(pc.Runs().empty());
        EXPECT_EQ(pc.Runs().back().arguments[0], c.path);
    }
}

TEST_F(MakeFileTest, CancelledQuestionMakesNothing) {
    Choose(3, 15, 2);
    appointments::state.makeFileFocus = 3;
    Keys({sim::kKeyEnter, sim::kKeyEsc});
    EXPECT_TRUE(Waits());
    EXPECT_TRUE(pc.Runs().empty());
    EXPECT_EQ(appointments::state.makeFileFocus, 0);
}

TEST_F(MakeFileTest, DayListFollowsTheMonth) {
    const struct {
        int month, day, year, lastIndex, selected, top;
    } cases[] = {
        {4, 31, 2, 30, 30, 22},                         // the 31st becomes the 30th on the last full page
        {2, 29, 2, 28, 28, 20}, {2, 29, 1, 29, 29, 0},  // 1992: the day stays, top as it was
        {2, 29, 0, 29, 29, 0},  {1, 31, 2, 31, 31, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        Choose(c.month, c.day, c.year);
        appointments::state.dayList.top = 0;
        appointments::state.makeFileFocus = 3;
        EXPECT_TRUE(Waits());
        EXPECT_EQ(appointments::state.dayList.lastIndex, c.lastIndex);
        EXPECT_EQ(appointments::state.dayList.selected, c.selected);
        EXPECT_EQ(appointments::state.dayList.top, c.top);
    }
    // A top beyond the last full page is pulled back.
    Choose(2, 1, 2);
    appointments::state.dayList.top = 25;
    EXPECT_TRUE(Waits());
    EXPECT_EQ(appointments::state.dayList.top, 20);
}

TEST_F(MakeFileTest, KeysMoveTheFocus) {
    using namespace sim;
    const struct {
        int from;
        uint16_t key;
        int to;
    } cases[] = {
        {5, kKeyUp, 2},
        {4, kKeyUp, 1},
        {3, kKeyUp, 0},
        {0, kKeyLeft, 5},
        {5, kKeyTab, 0},
        {2, kKeyRight, 3},
        {3, kKeyLeft, 2},
        {1, kKeyTab, 2},
        {4, 0x1E61, 4},
        // Shift+Tab: back the way Tab came, from a list or a button.
        {0, kKeyShiftTab, 5},
        {1, kKeyShiftTab, 0},
        {3, kKeyShiftTab, 2},
        {5, kKeyShiftTab, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        appointments::state.makeFileFocus = c.from;
        Keys({c.key});
        EXPECT_TRUE(Waits());
        EXPECT_EQ(appointments::state.makeFileFocus, c.to);
        // Each button shows whether it has the focus.
        const ColourScheme& colours = session::settings.colours;
        for (int button = 3; button <= 5; ++button) {
            const int column[] = {25, 33, 51};
            EXPECT_EQ(pc.CellAt(20, column[button - 3]).bg,
                      c.to == button ? colours.optionActiveBg : colours.optionPassiveBg)
                << button;
        }
    }
    appointments::state.makeFileFocus = 4;
    Keys({kKeyEnter});
    EXPECT_EQ(MakeFileDialog(), 1);  // Enter on the Esc button
}

TEST_F(MakeFileTest, EnterOnHelpShowsItThenFocusesTheMonthList) {
    appointments::state.makeFileFocus = 5;
    Keys({sim::kKeyEnter});
    EXPECT_TRUE(Waits());
    EXPECT_TRUE(ScreenShows("MAKE FILE"));
    Keys({sim::kKeyEnter, sim::kKeyEnter});  // the second closes the help
    EXPECT_TRUE(Waits());
    EXPECT_EQ(appointments::state.makeFileFocus, 0);
}

TEST_F(MakeFileTest, Mouse) {
    // With the Esc button focused a click on OK only focuses it; the next click makes.
    Choose(3, 15, 2);
    appointments::state.makeFileFocus = 4;
    ClickAt(20, 27);
    ClickAt(20, 27);
    EXPECT_TRUE(Waits());
    EXPECT_TRUE(ScreenShows("Desired date: March 15, 1993?"));

    // A double click on a day row selects it and leaves the focus on the Day list; Enter moves
    // on to the Year list.
    appointments::state.makeFileFocus = 0;
    Choose(3, 1, 2);
    DoubleClickAt(11, 40);
    EXPECT_TRUE(Waits());
    EXPECT_EQ(appointments::state.makeFileFocus, 1);
    EXPECT_EQ(appointments::state.dayList.selected, 4);
    Keys({sim::kKeyEnter});
    EXPECT_TRUE(Waits());
    EXPECT_EQ(appointments::state.makeFileFocus, 2);

    // The Esc button and the status row's Esc cancel; the menu bar switches the command.
    const struct {
        int row, column, result, command;
    } cases[] = {{20, 40, 1, CommandMake}, {25, 65, 1, CommandMake}, {1, 30, 0, CommandViewer}};
    for (const auto& c : cases) {
        session::screen.mainMenuItem = CommandMake;
        ClickAt(c.row, c.column);
        EXPECT_EQ(MakeFileDialog(), c.result);
        EXPECT_EQ(session::screen.mainMenuItem, c.command);
    }
}

}  // namespace
