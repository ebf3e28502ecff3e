#include <string>
#include <vector>

#include "help/help_topics.h"
#include "settings/settings_record.h"
#include "tests/help/help_layers.h"
#include "tests/tui/toolkit_fixture.h"

namespace {

// The help window as seen at each wait: its frame rows and the first text row.
class HelpWindows : public ToolkitTest {
protected:
    void ResetLayers() override { ResetHelpLayers(); }
    void SetUp() override {
        ToolkitTest::SetUp();
        SetBlinking(0);
        clock.probe = [this] {
            Shot shot;
            for (int row = 4; row <= 22; ++row) shot.rows.push_back(pc.RowText(row));
            shot.downIndicatorBg = Bg(22, 19);
            shot.upIndicatorBg = Bg(22, 24);
            shots.push_back(shot);
        };
    }
    struct Shot {
        std::vector<std::string> rows;  // rows 4..22
        int downIndicatorBg, upIndicatorBg;
        std::string Row(int row) const { return rows.at(row - 4); }
        std::string Text(int row) const { return Slice(Row(row), 17, 47); }
    };
    // The body line at the top of the text area (row 8 with the standard header).
    std::string TopLine(const Shot& shot) const { return shot.Text(8); }
    std::string BodyLine(Topic topic, int index) {
        std::string line = TopicOf(topic)[1 + index];
        std::string visible;
        for (char ch : line)
            if (ch != '^') visible += ch;
        return visible + Blanks(47 - static_cast<int>(visible.size()));
    }
    void Open(Topic topic) {
        session::help.currentHelpTopic = TopicOf(topic);
        ShowHelp();
    }
    std::vector<Shot> shots;
};

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST_F(HelpWindows, TheWindowTheHeaderAndAShortTopic) {
    pc.PushKeyAt(pc.Ticks() + 5, 0x5000);  // Down: nothing to scroll
    pc.PushKeyAt(pc.Ticks() + 15, 0x011B);
    Open(Topic::ConfirmDate);
    ASSERT_EQ(shots.size(), 2u);
    const Shot& shot = shots[0];
    // Title centred on the top frame, header lines, divider, body from row 8.
    EXPECT_EQ(Slice(shot.Row(4), 15, 51), "╔" + Repeat("═", 15) + " CONFIRM THE DATE " + Repeat("═", 16) + "╗");
    EXPECT_EQ(shot.Text(5), StandardHelpHeader[0]);
    EXPECT_EQ(shot.Text(6), StandardHelpHeader[1]);
    EXPECT_EQ(Slice(shot.Row(7), 15, 51), "╟" + Repeat("─", 49) + "▲");
    EXPECT_EQ(shot.Text(8), BodyLine(Topic::ConfirmDate, 0));
    EXPECT_EQ(shot.Text(9), BodyLine(Topic::ConfirmDate, 1));
    EXPECT_EQ(shot.Text(10), Blanks(47));
    // No scrolling: both indicators show the frame line.
    EXPECT_EQ(Slice(shot.Row(22), 15, 51), "╚══" + Repeat("═", 3) + "══" + Repeat("═", 3) + Repeat("═", 12) +
                                               " < Esc - exit > " + Repeat("═", 11) + "▼");
    EXPECT_EQ(shot.downIndicatorBg, session::colours.helpWindow.windowBg);
    EXPECT_EQ(shots[1].rows, shots[0].rows);
    // Closed: the screen is back and the topic is current again.
    EXPECT_EQ(Row(4), Blanks(80));
    EXPECT_EQ(Row(23), Blanks(80));
    EXPECT_EQ(session::help.currentHelpTopic, TopicOf(Topic::ConfirmDate));
}

TEST_F(HelpWindows, KeysScrollALongTopic) {
    // 38 body lines, 14 visible: the last top line is 24 and a page is 12 lines.
    KeysFrom(pc.Ticks() + 5, {0x5100, 0x51E0, 0x5100, 0x4900, 0x4800, 0x5000, 0x4700, 0x4F00, 0x3B00, 0x1C0D});
    Open(Topic::TodaysMessagesMenu);
    std::vector<int> tops = {0, 12, 24, 24, 12, 11, 12, 0, 24, 24};
    ASSERT_EQ(shots.size(), tops.size());
    for (size_t i = 0; i < tops.size(); ++i)
        EXPECT_EQ(TopLine(shots[i]), BodyLine(Topic::TodaysMessagesMenu, tops[i])) << i;
    const HelpColours& c = session::colours.helpWindow;
    EXPECT_EQ(Slice(shots[0].Row(22), 18, 3), " ↓ ");
    EXPECT_EQ(shots[0].downIndicatorBg, c.mouseBg);
    EXPECT_EQ(shots[0].upIndicatorBg, c.windowBg);
    EXPECT_EQ(shots[2].downIndicatorBg, c.windowBg);
    EXPECT_EQ(shots[2].upIndicatorBg, c.mouseBg);
    EXPECT_EQ(Slice(shots[2].Row(22), 23, 3), " ↑ ");
    EXPECT_EQ(TopLine(shots[9]), BodyLine(Topic::TodaysMessagesMenu, 24));  // F1 did nothing
    EXPECT_EQ(session::help.currentHelpTopic, TopicOf(Topic::TodaysMessagesMenu));
}

TEST_F(HelpWindows, ClicksOnTheBarAndTheIndicators) {
    ShowPointer();
    struct Case {
        int row, column;
        int top;
    } cases[] = {
        {20, 65, 24},  // the thumb track's last cell: the last top line
        {9, 65, 0},    // its first cell
        {22, 65, 12},  // the page triangle below
        {21, 65, 13},  // the down arrow
        {7, 65, 1},    // the page triangle above
        {8, 65, 0},    // the up arrow
        {22, 19, 1},   // the down indicator on the frame
        {22, 24, 0},   // the up indicator
        {15, 30, 0},   // the text itself: nothing
    };
    uint32_t tick = pc.Ticks() + 5;
    for (const Case& c : cases) {
        pc.Click(c.row, c.column, tick);
        tick += 10;
    }
    pc.Click(22, 45, tick);  // the exit text
    Open(Topic::TodaysMessagesMenu);
    ASSERT_EQ(shots.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TopLine(shots[i + 1]), BodyLine(Topic::TodaysMessagesMenu, cases[i].top)) << i;
}

TEST_F(HelpWindows, TheWheelScrollsALineAStepOverTheWindow) {
    ShowPointer();
    struct Case {
        int steps, row, column;
        int top;
    } cases[] = {
        {1, 15, 30, 1},   // over the text
        {1, 21, 65, 2},   // over the bar
        {-1, 4, 15, 1},   // on the frame
        {1, 3, 30, 1},    // above the window: nothing
        {-1, 15, 70, 1},  // beside it
    };
    uint32_t tick = pc.Ticks() + 5;
    for (const Case& c : cases) {
        pc.MouseWheel(c.row, c.column, c.steps, tick);
        tick += 10;
    }
    pc.Click(22, 45, tick);  // the exit text
    Open(Topic::TodaysMessagesMenu);
    ASSERT_EQ(shots.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TopLine(shots[i + 1]), BodyLine(Topic::TodaysMessagesMenu, cases[i].top)) << i;
}

TEST_F(HelpWindows, WithoutAPointerOnlyTheExitAnswersClicks) {
    pc.Click(20, 65, pc.Ticks() + 5);
    pc.MousePress(10, 10, 1, pc.Ticks() + 15);  // a right click leaves
    pc.MouseRelease(10, 10, 1, pc.Ticks() + 15);
    Open(Topic::TodaysMessagesMenu);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(TopLine(shots[1]), BodyLine(Topic::TodaysMessagesMenu, 0));
}

TEST_F(HelpWindows, AHeldButtonRepeatsAfterTenTicks) {
    ShowPointer();
    uint32_t start = pc.Ticks() + 5;
    pc.MousePress(21, 65, 0, start);         // the down arrow
    pc.MouseRelease(21, 65, 0, start + 14);  // repeats at +11, +12, +13
    pc.PushKeyAt(start + 30, 0x011B);
    Open(Topic::TodaysMessagesMenu);
    EXPECT_EQ(TopLine(shots.back()), BodyLine(Topic::TodaysMessagesMenu, 4));
}

TEST_F(HelpWindows, NoHeaderGivesSeventeenRows) {
    const char* const none[] = {""};
    session::help.helpHeaderLines = none;
    pc.PushKeyAt(pc.Ticks() + 5, 0x011B);
    Open(Topic::TodaysMessagesMenu);
    EXPECT_EQ(shots[0].Text(5), BodyLine(Topic::TodaysMessagesMenu, 0));
    EXPECT_EQ(shots[0].Text(21), BodyLine(Topic::TodaysMessagesMenu, 16));
    EXPECT_EQ(Slice(shots[0].Row(4), 65, 1), "▲");
}

TEST_F(HelpWindows, NoTopicNoWindow) {
    session::help.currentHelpTopic = nullptr;
    ShowHelp();
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(Row(4), Blanks(80));
}

}  // namespace
