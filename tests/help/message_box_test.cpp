#include <string>

#include "help/help_topics.h"
#include "settings/settings_record.h"
#include "tests/help/help_layers.h"
#include "tests/tui/toolkit_fixture.h"
#include "tui/toolkit_state.h"

namespace {

class MessageBoxes : public ToolkitTest {
protected:
    void ResetLayers() override { ResetHelpLayers(); }
    void SetUp() override {
        ToolkitTest::SetUp();
        SetBlinking(0);
        RecordRowsAtWaits({9, 11, 13, 15, 16, 17, 18});
    }
    // The box's rows as the user saw them at the first wait.
    std::string Seen(int index) { return shots.at(0).at(index); }
    std::vector<std::vector<int>> colours;
    enum { Top, TextRow, Buttons, Row15, Row16, Row17, Row18 };
};

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST_F(MessageBoxes, GeometryFollowsTheTextLength) {
    struct Case {
        int length;
        int left, right;
    } cases[] = {{16, 21, 60}, {10, 21, 60}, {40, 17, 64}, {72, 1, 80}};
    for (const Case& c : cases) {
        shots.clear();
        std::string text(c.length, 'x');
        pc.PushKeyAt(pc.Ticks() + 5, 0x1C0D);
        EXPECT_EQ(ShowNotice(text.c_str()), 13);
        std::string top = Seen(Top);
        int width = c.right - c.left + 1;
        EXPECT_EQ(top, Blanks(c.left - 1) + "┌" + Repeat("─", width - 2) + "┐" + Blanks(80 - c.right)) << c.length;
        int half = (c.length + 1) / 2;
        EXPECT_EQ(Slice(Seen(TextRow), 41 - half, c.length), text);
        EXPECT_EQ(Seen(Row15), Blanks(c.left - 1) + "└" + Repeat("─", width - 2) + "┘" + Blanks(80 - c.right));
    }
    // Closed again: the screen is as before.
    EXPECT_EQ(Row(9), Blanks(80));
}

TEST_F(MessageBoxes, TextPlaceAndTheTooLongText) {
    pc.PushKeyAt(pc.Ticks() + 5, 0x1C0D);
    ShowNotice(" NO APPOINTMENT MESSAGES ");  // 25 characters: h = 13, column 28
    EXPECT_EQ(Slice(Seen(TextRow), 28, 25), " NO APPOINTMENT MESSAGES ");
    shots.clear();
    pc.PushKeyAt(pc.Ticks() + 5, 0x1C0D);
    ShowNotice(std::string(73, 'y').c_str());
    EXPECT_EQ(Slice(Seen(TextRow), 25, 32), "Program error. Better to reboot.");
    EXPECT_EQ(Slice(Seen(Top), 21, 1), "┌");  // the minimum box
}

TEST_F(MessageBoxes, WithoutATopicThereIsNoHelpButton) {
    pc.PushKeyAt(pc.Ticks() + 5, 0x3B00);   // F1 does nothing here
    pc.PushKeyAt(pc.Ticks() + 15, 0x0F09);  // nor does Tab
    pc.PushKeyAt(pc.Ticks() + 25, 0x1C0D);
    EXPECT_EQ(ShowNotice("sixteen chars..."), 13);
    EXPECT_EQ(Slice(Seen(Buttons), 34, 14), " <    Ok    > ");
    EXPECT_EQ(Slice(Seen(Row15), 21, 1), "└");
    EXPECT_EQ(Slice(Seen(Row16), 22, 39), Blanks(39));
    for (auto& shot : shots) {
        EXPECT_EQ(Slice(shot[Top], 1, 20), Blanks(20));  // never the help window
        EXPECT_EQ(Slice(shot[Buttons], 34, 14), " <    Ok    > ");
    }
}

TEST_F(MessageBoxes, OkAndCancel) {
    struct Case {
        std::initializer_list<uint16_t> keys;
        int answer;
    } cases[] = {
        {{0x1C0D}, 13},         {{0x011B}, 27}, {{0x2E63}, 27},  // c: Cancel
        {{0x4D00, 0x1C0D}, 27},                                  // Right to Cancel
        {{0x4D00, 0x184F}, 13},                                  // O
    };
    for (const Case& c : cases) {
        KeysFrom(pc.Ticks() + 5, c.keys);
        EXPECT_EQ(AskOkCancel("Are you sure, really sure?"), c.answer);
    }
    EXPECT_EQ(Slice(Seen(Buttons), 27, 28), " <    Ok    >  <  Cancel  > ");
    // A click on Cancel.
    pc.Click(13, 45, pc.Ticks() + 5);
    EXPECT_EQ(AskOkCancel("Are you sure, really sure?"), 27);
    pc.Click(13, 30, pc.Ticks() + 5);
    EXPECT_EQ(AskOkCancel("Are you sure, really sure?"), 13);
}

TEST_F(MessageBoxes, WithATopicTheBoxGrowsAHelpButton) {
    session::help.currentHelpTopic = TopicOf(Topic::ConfirmDate);
    pc.PushKeyAt(pc.Ticks() + 5, 0x1C0D);
    EXPECT_EQ(AskOkCancel(TitleOf(Topic::ConfirmDate)), 13);
    EXPECT_EQ(Seen(Row15), Blanks(20) + "├" + Repeat("─", 38) + "┤" + Blanks(20));
    EXPECT_EQ(Slice(Seen(Row16), 44, 15), " < F1 - Help > ");  // column w + 28 = 44
    EXPECT_EQ(Seen(Row17), Blanks(20) + "└" + Repeat("─", 38) + "┘" + Blanks(20));
    EXPECT_EQ(session::help.currentHelpTopic, TopicOf(Topic::ConfirmDate));  // the box never changes it
}

// With the focus on Help, Enter and F1 both open the help; either way the focus is back on the
// choices afterwards, so the next Enter chooses Ok instead of opening the help again.
TEST_F(MessageBoxes, TabPutsTheFocusOnHelpAndEnterOrF1OpensIt) {
    for (uint16_t helpKey : {0x1C0D, 0x3B00}) {
        SCOPED_TRACE(helpKey);
        shots.clear();
        colours.clear();
        session::help.currentHelpTopic = TopicOf(Topic::ConfirmDate);
        clock.probe = [this] {
            shots.push_back({pc.RowText(4), pc.RowText(13), pc.RowText(16)});
            colours.push_back({Bg(13, 35), Bg(16, 45)});
        };
        // Tab, Enter or F1 (help opens), Esc (help closes), Enter: Ok.
        KeysFrom(pc.Ticks() + 5, {0x0F09, helpKey, 0x011B, 0x1C0D});
        EXPECT_EQ(ShowNotice(TitleOf(Topic::ConfirmDate)), 13);
        ASSERT_GE(shots.size(), 4u);
        const MessageColours& c = session::colours.messageBox;
        EXPECT_EQ(colours[0][0], c.activeBg);  // Ok current
        EXPECT_EQ(colours[0][1], c.passiveBg);
        EXPECT_EQ(colours[1][0], c.passiveBg);  // after Tab: Help has the focus
        EXPECT_EQ(colours[1][1], c.activeBg);
        EXPECT_NE(shots[2][0].find(" CONFIRM THE DATE "), std::string::npos);  // the help window
        EXPECT_EQ(colours.back()[0], c.activeBg);                              // back on the choices
        EXPECT_EQ(colours.back()[1], c.passiveBg);
        EXPECT_EQ(session::help.currentHelpTopic, TopicOf(Topic::ConfirmDate));
    }
}

TEST_F(MessageBoxes, HOrF1OpenTheHelpAndTheBoxStaysOpen) {
    for (uint16_t key : {0x2368, 0x3B00}) {
        shots.clear();
        session::help.currentHelpTopic = TopicOf(Topic::DeleteThisFile);
        KeysFrom(pc.Ticks() + 5, {key, 0x011B, 0x1C0D});
        EXPECT_EQ(AskTopic(Topic::DeleteThisFile), 13);
        ASSERT_GE(shots.size(), 3u);
        EXPECT_EQ(Slice(shots[1][Top], 15, 1), "║") << std::hex << key;  // the help window covers the box
        EXPECT_EQ(Slice(shots[2][Buttons], 27, 28), " <    Ok    >  <  Cancel  > ");
    }
}

TEST_F(MessageBoxes, TopicNoticesShowThePointerAndTheTitle) {
    pc.PushKeyAt(pc.Ticks() + 5, 0x1C0D);
    ShowTopicNotice(Topic::NoAppointmentsToday);
    EXPECT_EQ(session::help.currentHelpTopic, TopicOf(Topic::NoAppointmentsToday));
    EXPECT_EQ(toolkit::state.pointerState, 1);
    EXPECT_NE(Seen(TextRow).find(" NO APPOINTMENTS TO VIEW FOR TODAY "), std::string::npos);
}

}  // namespace
