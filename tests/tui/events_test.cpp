#include <map>
#include <vector>

#include "tests/tui/toolkit_fixture.h"
#include "tui/toolkit_state.h"

namespace {

using Events = ToolkitTest;

// The hook the help layer installs, as F1 and a right click reach it: whether a topic is
// current, and how often the help window was opened.
bool helpTopicCurrent = false;
int helpOpened = 0;
void InstallCountingHelpHook(bool topicCurrent) {
    helpTopicCurrent = topicCurrent;
    helpOpened = 0;
    InstallHelpHook({[] { return helpTopicCurrent; }, [] { ++helpOpened; }});
}

TEST_F(Events, KeysBecomeCharacterAndExtendedCodes) {
    struct Case {
        uint16_t bios;
        EventCode event;
    } cases[] = {
        {0x1C0D, 13},     {0x011B, 27},     {0x0F09, 9},      {0x0E08, 8},      {0x1E61, 'a'},    {0x1E41, 'A'},
        {0x4800, 0x0148}, {0x48E0, 0x0248}, {0x5000, 0x0150}, {0x53E0, 0x0253}, {0x3B00, 0x013B}, {0x8400, 0x0184},
    };
    for (const Case& c : cases) {
        pc.PushKey(c.bios);
        EXPECT_EQ(ReadEvent(NoRepeat), c.event) << std::hex << c.bios;
    }
    // A typed E0h character is taken as the prefix of the next byte.
    pc.PushKeys({0x00E0, 0x1E61});
    EXPECT_EQ(ReadEvent(NoRepeat), 0x0261);

    EXPECT_TRUE(IsExtended(0x0148) && IsExtended(0x0248));
    EXPECT_EQ(ScanOf(0x0248), ScanUp);
    EXPECT_EQ(EventKind(0x4101), 1);
    EXPECT_EQ(EventKind(0xC101), 3);
    EXPECT_EQ(ClickRow(0x5950), 25);
    EXPECT_EQ(ClickColumn(0x5950), 80);
}

TEST_F(Events, F1OpensTheCurrentTopicAndIsUsedUp) {
    InstallCountingHelpHook(true);
    KeysFrom(1001, {0x3B00, 0x1E78});  // F1, x
    EXPECT_EQ(ReadEvent(NoRepeat), 'x');
    EXPECT_EQ(helpOpened, 1);
}

// The events ReadEvent returns, with the tick at which each came, until a key ends the run.
struct Timed {
    EventCode event;
    uint32_t tick;
    bool operator==(const Timed&) const = default;
};
std::vector<Timed> EventsUntilKey(sim::Pc& pc, RepeatMode mode) {
    std::vector<Timed> events;
    for (;;) {
        EventCode event = ReadEvent(mode);
        if (EventKind(event) == 0) return events;
        events.push_back({event, pc.Ticks()});
    }
}

TEST_F(Events, ClicksAndDoubleClicks) {
    pc.Click(1, 1, 1000);
    pc.Click(1, 1, 1005);  // 5 ticks later at the same cell: the pair is a double click
    pc.Click(1, 1, 1010);  // a new pair starts
    pc.Click(1, 1, 1020);  // 10 ticks later: single
    pc.Click(1, 2, 1025);  // another cell: single
    pc.Click(25, 80, 1040);
    pc.PushKeyAt(1050, 0x1E78);
    std::vector<Timed> expected = {{0x4101, 1000}, {0xC101, 1005}, {0x4101, 1010},
                                   {0x4101, 1020}, {0x4102, 1025}, {0x5950, 1040}};
    EXPECT_EQ(EventsUntilKey(pc, RepeatPerTick), expected);
}

TEST_F(Events, APressJustAfterMidnightIsNoSecondHalf) {
    // A double click just before midnight leaves no previous press; the tick count starts
    // again at 0, and a press at the same cell 3 ticks later is a new single click.
    pc.SetTicks(1573030);
    pc.Click(6, 6, 1573031);
    pc.Click(6, 6, 1573035);
    EXPECT_EQ(ReadEvent(NoRepeat), 0x4606);
    EXPECT_EQ(ReadEvent(NoRepeat), 0xC606);
    pc.SetTicks(0);
    pc.Click(6, 6, 3);
    EXPECT_EQ(ReadEvent(NoRepeat), 0x4606);
}

TEST_F(Events, WheelStepsAreNoClicksAndReachOnlyTheCallersThatAskForThem) {
    pc.MouseWheel(6, 30, 2, 1001);
    pc.PushKeyAt(1002, 0x1E78);
    EXPECT_EQ(ReadEvent(NoRepeat), 'x');  // dropped where nobody scrolls
    EXPECT_EQ(toolkit::state.mouseState.wheel, 0);

    // Steps not yet taken add up; the position is the last one's.
    pc.MouseWheel(6, 30, 2, 1010);
    pc.MouseWheel(7, 31, -1, 1010);
    pc.PushKeyAt(1020, 0x1579);
    EXPECT_EQ(ReadEvent(NoRepeat, WheelEvents::Reported), EventWheelDown);
    EXPECT_EQ(toolkit::state.mouseState.wheel, 0);
    EXPECT_EQ(toolkit::state.mouseState.wheelRow, 7);
    EXPECT_EQ(toolkit::state.mouseState.wheelColumn, 31);
    EXPECT_EQ(toolkit::state.mouseState.clickKind, 0);
    EXPECT_EQ(toolkit::state.mouseState.buttons, 0);
    EXPECT_EQ(toolkit::state.mouseState.row, 0);
    EXPECT_EQ(ReadEvent(NoRepeat, WheelEvents::Reported), 'y');
    EXPECT_FALSE(IsClick(EventWheelUp));
    EXPECT_TRUE(IsWheel(EventWheelUp) && IsWheel(EventWheelDown));
}

TEST_F(Events, RightClicksOpenHelpAndOtherButtonsGiveNothing) {
    InstallCountingHelpHook(false);
    pc.SetMouseButtons(3);
    ASSERT_GT(MouseReset(), 0);
    InstallMouseHandler(0x7E, MouseHandler);
    pc.MousePress(5, 5, 2, 1001);  // middle
    pc.MouseRelease(5, 5, 2, 1001);
    pc.MousePress(5, 5, 1, 1002);  // right, with no topic: nothing at all
    pc.MouseRelease(5, 5, 1, 1002);
    pc.PushKeyAt(1003, 0x1E78);
    EXPECT_EQ(ReadEvent(NoRepeat), 'x');
    EXPECT_EQ(helpOpened, 0);

    InstallCountingHelpHook(true);
    pc.MousePress(5, 5, 1, 1010);
    pc.MouseRelease(5, 5, 1, 1010);
    pc.PushKeyAt(1030, 0x1E78);
    EXPECT_EQ(ReadEvent(NoRepeat), 'x');
    EXPECT_EQ(helpOpened, 1);
}

// The clicks of a left button held for 15 ticks, counted by the tick they came in.
TEST_F(Events, AHeldLeftButtonRepeatsInBothModes) {
    struct Case {
        RepeatMode mode;
        std::map<uint32_t, int> clicks;  // tick (from the press at 1000) -> clicks
    } cases[] = {
        {NoRepeat, {{1000, 1}}},
        {RepeatPerTick, {{1000, 1}, {1011, 1}, {1012, 1}, {1013, 1}, {1014, 1}}},
        // After the first repeat, every pass of the wait loop once a tick more has passed:
        // kPassesPerTick a tick, with a wait before each.
        {RepeatFast, {{1000, 1}, {1011, 1}, {1012, 10}, {1013, 10}, {1014, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        uint32_t start = pc.Ticks() + 100;
        pc.MousePress(3, 7, 0, start);
        pc.MouseRelease(3, 7, 0, start + 15);
        pc.PushKeyAt(start + 20, 0x1E78);
        int passesBefore = pc.ClockService().passWaits;
        std::map<uint32_t, int> clicks;
        for (const Timed& event : EventsUntilKey(pc, c.mode)) {
            EXPECT_EQ(event.event, 0x4307);
            ++clicks[event.tick - start + 1000];
        }
        EXPECT_EQ(clicks, c.clicks);
        // The fast repeats wait a pass each, ten a tick from 1011 to the release; the other
        // modes wait for their ticks.
        EXPECT_EQ(pc.ClockService().passWaits - passesBefore, c.mode == RepeatFast ? 40 : 0);
    }
}

TEST_F(Events, PerTickRepeatsCatchUpWithMissedTicks) {
    pc.MousePress(3, 7, 0, 1000);
    pc.MouseRelease(3, 7, 0, 1030);
    EXPECT_EQ(ReadEvent(RepeatPerTick), 0x4307);
    pc.AdvanceTicks(15);  // the program was busy until tick 1015
    std::vector<uint32_t> ticks;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ReadEvent(RepeatPerTick), 0x4307);
        ticks.push_back(pc.Ticks());
    }
    // 1011 .. 1015 are all due at once, then one a tick.
    EXPECT_EQ(ticks, (std::vector<uint32_t>{1015, 1015, 1015, 1015, 1015, 1016}));
}

TEST_F(Events, FlushEventsForgetsClicksAndPairs) {
    pc.Click(4, 4, 1000);
    pc.AdvanceTicks(1);
    FlushEvents();
    pc.Click(4, 4, 1003);  // would be the second half of a double click
    pc.PushKeyAt(1010, 0x1E78);
    std::vector<Timed> expected = {{0x4404, 1003}};
    EXPECT_EQ(EventsUntilKey(pc, NoRepeat), expected);
}

TEST_F(Events, NoMouseDriverMeansKeysOnly) {
    pc.SetMouseButtons(0);
    EXPECT_EQ(MouseReset(), 0);
    ShowPointer();
    EXPECT_EQ(toolkit::state.pointerState, 1);
    HidePointer();
    EXPECT_EQ(toolkit::state.pointerState, 0);
    pc.PushKeyAt(1005, 0x1E78);
    EXPECT_EQ(ReadEvent(RepeatFast), 'x');
}

}  // namespace
