// Mouse events delivered at their ticks, and the two waits of the clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_pc.h"

namespace {

// One call of the mouse handler, with the clock reading taken inside it, so a test can check when
// an event was delivered as well as what it was.
struct Event {
    uint16_t conditions, x, y;
    uint32_t tick;
    bool operator==(const Event&) const = default;
};
// Global because the driver calls a plain function; SetUp empties it for each test of the fixture,
// while a test outside the fixture must do so itself.
std::vector<Event> events;

void RecordingHandler(uint16_t conditions, uint16_t x, uint16_t y) {
    events.push_back(Event{conditions, x, y, Ticks().ReadTicks()});
}

class InputTest : public ::testing::Test {
protected:
    // Reset comes before SetHandler because it removes the installed handler. It returns the
    // number of buttons, and the mask 0x7E asks for every condition except movement, which is bit
    // 0x01.
    void SetUp() override {
        events.clear();
        pc.Install();
        ASSERT_EQ(MouseDriver().Reset(), 2);
        MouseDriver().SetHandler(0x7E, RecordingHandler);
    }
    sim::Pc pc;
};

TEST_F(InputTest, AClickReachesTheHandlerWhenTheClockGetsThere) {
    // Row 5, column 10 becomes pixels in cells of eight: x = (10 - 1) * 8 = 72 and y = (5 - 1) * 8
    // = 32. The clock starts at 1000, so four ticks stop just short of 1005.
    pc.Click(5, 10, 1005);
    pc.AdvanceTicks(4);
    EXPECT_TRUE(events.empty());
    Ticks().WaitForInput(platform::kNoDeadline);
    EXPECT_EQ(pc.Ticks(), 1005u);
    EXPECT_EQ(events, (std::vector<Event>{{0x02, 72, 32, 1005}, {0x04, 72, 32, 1005}}));
    EXPECT_EQ(MouseDriver().ButtonStatus(), 0);
}

TEST_F(InputTest, ButtonStatusFollowsDeliveredEventsWhateverTheMask) {
    // The mask asks only for presses of button 0. Button 1 goes down at 1002 and up at 1004
    // without a call, yet the status follows it as bit 2; only the press at 1006 is recorded.
    MouseDriver().SetHandler(0x02, RecordingHandler);
    pc.MousePress(1, 1, 1, 1002);
    pc.MouseRelease(1, 1, 1, 1004);
    pc.MousePress(1, 1, 0, 1006);
    pc.AdvanceTicks(2);
    EXPECT_EQ(MouseDriver().ButtonStatus(), 2);
    pc.AdvanceTicks(2);
    EXPECT_EQ(MouseDriver().ButtonStatus(), 0);
    pc.AdvanceTicks(2);
    EXPECT_EQ(MouseDriver().ButtonStatus(), 1);
    EXPECT_EQ(events, (std::vector<Event>{{0x02, 0, 0, 1006}}));
}

TEST_F(InputTest, MovementIsReportedOnlyWhenTheMaskAsksForIt) {
    MouseDriver().SetHandler(0x03, RecordingHandler);
    pc.MousePress(2, 3, 0, 1001);
    pc.AdvanceTicks(1);
    // Pressing at a new place moves the pointer first, so movement and press arrive as two calls
    // at the same tick.
    EXPECT_EQ(events, (std::vector<Event>{{0x01, 16, 8, 1001}, {0x02, 16, 8, 1001}}));
}

TEST_F(InputTest, WaitForInputReturnsAtOnceWhenSomethingIsWaiting) {
    pc.PushKey(sim::kKeyEnter);
    Ticks().WaitForInput(platform::kNoDeadline);
    EXPECT_EQ(pc.Ticks(), 1000u);

    // Takes the key away, so that the next wait cannot return because of it.
    Keys().ReadKey();
    pc.Click(1, 1, 1003);
    pc.AdvanceTicks(5);
    Ticks().WaitForInput(platform::kNoDeadline);  // the click came since the last wait
    EXPECT_EQ(pc.Ticks(), 1005u);
    // The click was already used up by the wait before; with no deadline and nothing scripted, a
    // further wait could never end, so it throws.
    EXPECT_THROW(Ticks().WaitForInput(platform::kNoDeadline), sim::InputExhausted);
}

TEST_F(InputTest, WaitForInputStopsAtTheDeadlineOrTheNextEvent) {
    pc.Click(1, 1, 1050);
    // The deadline at 1020 comes before the click at 1050, so it ends this wait; the next one,
    // allowed to run to 1100, stops at the click.
    Ticks().WaitForInput(1020);
    EXPECT_EQ(pc.Ticks(), 1020u);
    EXPECT_TRUE(events.empty());
    Ticks().WaitForInput(1100);
    EXPECT_EQ(pc.Ticks(), 1050u);
    EXPECT_EQ(events.size(), 2u);
    Ticks().WaitForInput(1060);
    EXPECT_EQ(pc.Ticks(), 1060u);
    Ticks().WaitForInput(1000);  // a deadline already passed
    EXPECT_EQ(pc.Ticks(), 1060u);
}

TEST_F(InputTest, EventsTheHandlerDoesNotTakeDoNotEndTheWait) {
    // Without a handler the click at 1010 passes unnoticed, so the wait runs on to the key at
    // 1030.
    MouseDriver().SetHandler(0, nullptr);
    pc.Click(1, 1, 1010);
    pc.PushKeyAt(1030, sim::kKeyEsc);
    Ticks().WaitForInput(platform::kNoDeadline);
    EXPECT_EQ(pc.Ticks(), 1030u);
    EXPECT_EQ(Keys().ReadKey(), sim::kKeyEsc);
}

TEST_F(InputTest, ReadKeyWaitsForAKeyScriptedLater) {
    pc.PushKeyAt(1040, 0x1E61);
    EXPECT_EQ(Keys().ReadKey(), 0x1E61);
    EXPECT_EQ(pc.Ticks(), 1040u);
}

TEST_F(InputTest, WaitUntilTickMovesTheClockAndCountsRealWaits) {
    pc.Click(3, 4, 1002);
    Ticks().WaitUntilTick(1010);
    // Tick 1005 is already past, so the clock stays at 1010 and this call does not count as a
    // wait.
    Ticks().WaitUntilTick(1005);
    EXPECT_EQ(pc.Ticks(), 1010u);
    EXPECT_EQ(pc.TickWaits(), 1);
    EXPECT_EQ(events.size(), 2u);
    Ticks().Beep();
    EXPECT_EQ(pc.BeepCount(), 1);
}

// Polling does not move the clock, so such a loop would hang a test; the simulation throws
// instead.
TEST_F(InputTest, PollingWithoutWaitingIsCaught) { EXPECT_THROW(while (!Keys().KeyWaiting()){}, sim::InputExhausted); }

TEST_F(InputTest, ResetRemovesTheHandlerAndHidesThePointer) {
    MouseDriver().ShowPointer();
    EXPECT_TRUE(pc.PointerShown());
    MouseDriver().ShowPointer();  // the driver's counter stops at shown
    // The second Show did not raise the counter any further, so a single Hide is enough to hide
    // the pointer.
    MouseDriver().HidePointer();
    EXPECT_FALSE(pc.PointerShown());
    MouseDriver().ShowPointer();
    EXPECT_TRUE(pc.PointerShown());
    EXPECT_EQ(pc.ShowPointerCalls(), 3);
    EXPECT_EQ(pc.HidePointerCalls(), 1);
    MouseDriver().Reset();
    EXPECT_FALSE(pc.PointerShown());
    EXPECT_EQ(pc.MouseHandler(), nullptr);
}

TEST(NoMouse, TheDriverIsMissingAndClicksGoNowhere) {
    events.clear();
    sim::Pc pc;
    pc.Install();
    pc.SetMouseButtons(0);
    EXPECT_EQ(MouseDriver().Reset(), 0);
    MouseDriver().SetHandler(0x7E, RecordingHandler);
    pc.Click(1, 1, 1001);
    pc.AdvanceTicks(2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(MouseDriver().ButtonStatus(), 0);
}

TEST(KeyboardHook, SeesKeysShiftChangesAndTheInterruptKey) {
    // Static because the hook is a lambda without captures, and cleared so that a repeated run
    // starts empty.
    static std::vector<std::pair<uint8_t, bool>> seen;
    seen.clear();
    sim::Pc pc;
    pc.Install();
    Keys().InstallHook([](uint8_t flags, bool interrupt) { seen.emplace_back(flags, interrupt); });
    pc.SetShiftFlags(platform::kShiftLeft | platform::kShiftRight);
    pc.PushKey(sim::kKeyInsert);
    pc.SendInterruptKey();
    // Insert toggles bit 0x80 on top of the two Shift bits, giving 0x83, and that state stays on
    // when the interrupt key comes.
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, bool>>{{0x03, false}, {0x83, false}, {0x83, true}}));
    EXPECT_EQ(Keys().ShiftFlags() & platform::kInsertActive, platform::kInsertActive);
}

}  // namespace

namespace {

int requestsSeen = 0;

TEST(SimInput, AnInterruptRequestReachesTheHandlerAtTheNextLookOrWait) {
    sim::Pc pc;
    pc.Install();
    requestsSeen = 0;
    Process().SetInterruptRequestHandler([] { ++requestsSeen; });
    pc.RequestInterrupt();
    EXPECT_EQ(requestsSeen, 0);  // not inside the "signal"
    // Looking for a key is what delivers the pending request; the request itself does not count as
    // a key.
    EXPECT_FALSE(Keys().KeyWaiting());
    EXPECT_EQ(requestsSeen, 1);

    // One that falls due during a wait for a tick or for input.
    pc.RequestInterruptAt(pc.Ticks() + 5);
    Ticks().WaitUntilTick(pc.Ticks() + 10);
    EXPECT_EQ(requestsSeen, 2);
    pc.RequestInterruptAt(pc.Ticks() + 5);
    pc.PushKeyAt(pc.Ticks() + 20, sim::kKeyEnter);
    // The request falls due 15 ticks before the key; the handler runs, and the read goes on until
    // the key arrives.
    EXPECT_EQ(Keys().ReadKey(), sim::kKeyEnter);
    EXPECT_EQ(requestsSeen, 3);
    EXPECT_EQ(pc.InterruptsDelivered(), 3);

    // Without a handler the request ends the program, as the host's SIGINT does.
    Process().SetInterruptRequestHandler(nullptr);
    pc.RequestInterrupt();
    try {
        Ticks().WaitForInput(pc.Ticks() + 1);
        ADD_FAILURE() << "the program lived on";
    } catch (const sim::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, sim::kInterruptExitCode);
    }
}

}  // namespace
