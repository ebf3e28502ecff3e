/*
 * Checks the critical error handler from its lookup tables up to a whole DOS call. The first two
 * tests ask for the message and the key action directly; the others run the modal dialog on a
 * simulated PC. Keys and clicks must be queued for later ticks before the handler is called,
 * because it returns only with an answer: 1 for Retry, 2 for Abort, 3 for Fail. The keyboard logs
 * a picture of the screen for each key the dialog waits for, so shots[n] shows the state before
 * key n takes effect.
 */
#include "critical_error/critical_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_topics.h"
#include "help/message_box.h"
#include "platform/sim/sim_pc.h"
#include "settings/settings_record.h"
#include "tests/help/help_layers.h"
#include "tests/support/screen_log.h"
#include "tui/events.h"

namespace {

using screens_test::InstallLogged;
using screens_test::LoggingKeyboard;

constexpr uint16_t kCharacterDevice = 0x8000;  // AH bit 7: not a disk

// Error word for a failed read on drive A: in the given disk area, 0 to 3. The false leaves the
// write bit clear, so the one row for writing adds 0x0100 itself.
uint16_t DiskArea(int area) { return sim::DiskErrorWord('A', area, false); }

struct MessageCase {
    uint16_t deviceError;
    uint16_t errorCode;
    uint16_t attributes;
    const char* text;
};

TEST(CriticalMessage, EveryRowOfTheChoice) {
    // Code 12 is the one that splits: for a disk the area picks the text, for a character device
    // the low attribute bits do. Input is tried before output, so 0x8013, with bits 0 and 1 both
    // set, gives the input text. Codes past the known ones, such as 0xFFFF, share the text of 13.
    const MessageCase cases[] = {
        {DiskArea(3), 0, sim::kDiskDeviceAttributes, "Attempt to write to a write-protected disk"},
        {DiskArea(3), 1, sim::kDiskDeviceAttributes, "Unknown drive"},
        {DiskArea(3), 2, sim::kDiskDeviceAttributes, "Drive not ready"},
        {DiskArea(3), 3, sim::kDiskDeviceAttributes, "Unknown command"},
        {DiskArea(3), 4, sim::kDiskDeviceAttributes, "Disk access error"},
        {DiskArea(3), 5, sim::kDiskDeviceAttributes, "Unknown command"},
        {DiskArea(3), 6, sim::kDiskDeviceAttributes, "Disk access error"},
        {DiskArea(3), 7, sim::kDiskDeviceAttributes, "Disk access error"},
        {DiskArea(3), 8, sim::kDiskDeviceAttributes, "Disk access error"},
        {kCharacterDevice, 9, 0x8000, "Printer out of paper"},
        {DiskArea(3), 10, sim::kDiskDeviceAttributes, "Disk access error"},
        {DiskArea(3), 11, sim::kDiskDeviceAttributes, "Disk access error"},
        {DiskArea(0), 12, sim::kDiskDeviceAttributes, "General DOS failure"},
        {DiskArea(1), 12, sim::kDiskDeviceAttributes, "Bad disk FAT area"},
        {DiskArea(2), 12, sim::kDiskDeviceAttributes, "Error while disk directory access"},
        {DiskArea(3), 12, sim::kDiskDeviceAttributes, "Disk data area error"},
        {static_cast<uint16_t>(DiskArea(2) | 0x0100), 12, 0, "Error while disk directory access"},  // writing
        {kCharacterDevice, 12, 0x8013, "Current standart input error"},  // the console: input and output
        {kCharacterDevice, 12, 0x8002, "Current standart ouput error"},
        {kCharacterDevice, 12, 0x8004, "Current null device error"},
        {kCharacterDevice, 12, 0x8008, "Current clock device error"},
        {kCharacterDevice, 12, 0x8000, "Current standart ouput error"},  // none of the four bits
        {DiskArea(3), 13, sim::kDiskDeviceAttributes, "Unknown DOS error"},
        {kCharacterDevice, 0xFFFF, 0, "Unknown DOS error"},
    };
    for (const MessageCase& c : cases) {
        int index = CriticalMessageIndex(c.deviceError, c.errorCode, c.attributes);
        // Both bounds end the test at once, before a bad index could read outside the message
        // table.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, kCriticalMessageCount);
        EXPECT_STREQ(CriticalErrorMessages[index], c.text)
            << "device " << std::hex << c.deviceError << " code " << c.errorCode << " attributes " << c.attributes;
    }
}

TEST(CriticalKeys, EveryKeyOfTheTable) {
    using A = CriticalKeyAction;
    // The high byte is the scan code, the low byte the character. R answers as 0x52, 0x72 and also
    // with the non-ASCII characters 0x8A and 0xAA. The whole word counts, not the scan code alone:
    // 0x1C0D is Enter, but 0x1C0A does nothing.
    const CriticalKey expected[] = {
        {0x011B, A::AnswerFail},
        {0x0100, A::AnswerFail},
        {0x0F09, A::ToggleHelpFocus},
        {0x1352, A::AnswerRetry},
        {0x1372, A::AnswerRetry},
        {0x138A, A::AnswerRetry},
        {0x13AA, A::AnswerRetry},
        {0x1E41, A::AnswerAbort},
        {0x1E61, A::AnswerAbort},
        {0x1E94, A::AnswerAbort},
        {0x1EE4, A::AnswerAbort},
        {0x2146, A::AnswerFail},
        {0x2166, A::AnswerFail},
        {0x2180, A::AnswerFail},
        {0x21A0, A::AnswerFail},
        {0x2348, A::Help},
        {0x2368, A::Help},
        {0x2390, A::Help},
        {0x23E0, A::Help},
        {0x3B00, A::Help},
        {0x1C0D, A::Enter},
        {0xE00D, A::Enter},
        {0x4700, A::SelectRetry},
        {0x47E0, A::SelectRetry},
        {0x4900, A::SelectRetry},
        {0x49E0, A::SelectRetry},
        {0x4F00, A::SelectFail},
        {0x4FE0, A::SelectFail},
        {0x5100, A::SelectFail},
        {0x51E0, A::SelectFail},
        {0x4B00, A::SelectPrevious},
        {0x4BE0, A::SelectPrevious},
        {0x4D00, A::SelectNext},
        {0x4DE0, A::SelectNext},
        // Keys the dialog leaves alone.
        {0x3920, A::None},
        {0x1F73, A::None},
        {0x4800, A::None},
        {0x5000, A::None},
        {0x1C0A, A::None},
        {0x0000, A::None},
    };
    for (const CriticalKey& key : expected) {
        EXPECT_EQ(CriticalKeyActionOf(key.code), key.action) << std::hex << key.code;
    }
}

class CriticalDialog : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLogged(pc, keyboard);
        ResetHelpLayers();
    }
    // Keys arrive after the dialog has opened (its opening animation takes a few ticks).
    void KeysLater(std::initializer_list<uint16_t> codes) {
        // Codes already waiting when the dialog opens are thrown away, so the first is due 41
        // ticks from now and each further one a tick later.
        uint32_t tick = pc.Ticks() + 40;
        for (uint16_t code : codes) pc.PushKeyAt(++tick, code);
    }
    void UseMouse() {
        // The button count is set ahead of the reset, because a mouse driver's reset is what
        // reports whether a mouse is there.
        pc.SetMouseButtons(2);
        MouseReset();
        InstallMouseHandler(0x7E, MouseHandler);
        ShowPointer();
    }
    // Runs the dialog for code 2 on drive A: and returns its answer. If the queued input runs out
    // while the dialog still waits, the simulation throws; that becomes a test failure and -1,
    // which equals none of the answers.
    int DriveNotReady() {
        try {
            return CriticalErrorHandler(sim::DiskErrorWord('A', 2, false), 2, sim::kDiskDeviceAttributes);
        } catch (const sim::InputExhausted& e) {
            ADD_FAILURE() << e.reason;
            return -1;
        }
    }

    // The keyboard is built from pc, so pc must stay declared first: members are constructed in
    // this order and destroyed in the reverse.
    sim::Pc pc;
    LoggingKeyboard keyboard{pc};
};

TEST_F(CriticalDialog, DriveNotReadyBoxOverColumns14To67) {
    KeysLater({sim::kKeyEnter});
    std::string before = pc.RowText(13);
    EXPECT_EQ(DriveNotReady(), 1);
    ASSERT_EQ(keyboard.shots.size(), 1u);
    const auto& shot = keyboard.shots[0];
    EXPECT_EQ(shot.Text(11, 33, 15), "Drive not ready");
    EXPECT_EQ(shot.Cell(9, 14).character, 0xDA);  // the frame's corners
    EXPECT_EQ(shot.Cell(17, 67).character, 0xD9);
    EXPECT_EQ(shot.Cell(9, 13).character, ' ');
    EXPECT_EQ(shot.Text(13, 17, 11), " < Retry > ");
    // Column 19 lies inside the Retry label, which starts at 17, and column 29 in the unselected
    // Abort button beside it.
    EXPECT_EQ(shot.Cell(13, 19).bg, 0);  // Retry selected: the active colours
    EXPECT_EQ(shot.Cell(13, 29).bg, 4);
    EXPECT_EQ(shot.Text(16, 52, 15), " < F1 - Help > ");
    EXPECT_EQ(pc.RowText(13), before);  // the screen beneath is back
}

struct AnswerCase {
    std::vector<uint16_t> keys;
    int answer;
};

TEST_F(CriticalDialog, KeysAnswer) {
    // The buttons form a ring with Retry selected at the start: one Left goes round to Fail (3),
    // three Rights come back to Retry (1). Esc and the letters answer by themselves, without
    // Enter.
    const AnswerCase cases[] = {
        {{sim::kKeyEnter}, 1},
        {{sim::kKeyLeft, sim::kKeyEnter}, 3},
        {{sim::kKeyRight, sim::kKeyRight, sim::kKeyEnter}, 3},
        {{sim::kKeyEnd, sim::kKeyLeft, sim::kKeyEnter}, 2},
        {{0x5100, 0x4900, 0xE00D}, 1},  // PgDn, PgUp, keypad Enter
        {{sim::kKeyRight, sim::kKeyRight, sim::kKeyRight, sim::kKeyEnter}, 1},
        {{sim::kKeyEsc}, 3},  // Esc fails, it does not abort
        {{0x0100}, 3},
        {{0x1372}, 1},
        {{0x13AA}, 1},
        {{0x1E41}, 2},
        {{0x1EE4}, 2},
        {{0x2166}, 3},
        {{0x2180}, 3},
        {{0x3920, 0x1F73, sim::kKeyEnter}, 1},  // other keys do nothing
    };
    for (const AnswerCase& c : cases) {
        // The clock has moved on during the previous dialog, so the start is read again for each
        // case. KeysLater does the same but takes a braced list, not a vector.
        uint32_t tick = pc.Ticks() + 40;
        for (uint16_t code : c.keys) pc.PushKeyAt(++tick, code);
        EXPECT_EQ(DriveNotReady(), c.answer) << "first key " << std::hex << c.keys[0];
        // An answer given too early, say by the space in the last case, would leave its Enter in
        // the queue.
        EXPECT_FALSE(pc.KeysLeft());
    }
}

TEST_F(CriticalDialog, HelpOpensOnItsOwnTopicAndComesBackToTheButtons) {
    // The session starts on another topic, so the title found in the help picture can only come
    // from the dialog's own one, and the interrupted screen's topic must be back afterwards.
    HelpTopic before = TopicOf(Topic::MainMenu);
    session::help.currentHelpTopic = before;
    // Tab, Enter: help; Esc closes it; Enter then answers the still selected Retry.
    KeysLater({sim::kKeyTab, sim::kKeyEnter, sim::kKeyEsc, sim::kKeyEnter});
    EXPECT_EQ(DriveNotReady(), 1);
    EXPECT_EQ(session::help.currentHelpTopic, before);
    ASSERT_EQ(keyboard.shots.size(), 4u);
    EXPECT_NE(keyboard.shots[2].Row(4).find("CRITICAL DOS ERROR"), std::string::npos);
    EXPECT_EQ(keyboard.shots[3].Cell(13, 19).bg, 0);  // focus on the row, Retry selected
}

// It runs inside a failing call that may be short of memory itself: nothing is allocated,
// also not for the help window.
TEST_F(CriticalDialog, WorksWithNoMemoryLeft) {
    pc.SetFreeParagraphs(0);
    std::string before = pc.RowText(13);
    // After the help closes, Right moves from Retry to Abort. The answer 2 thus also shows that
    // the selection was still on Retry.
    KeysLater({sim::kKeyTab, sim::kKeyEnter, sim::kKeyEsc, sim::kKeyRight, sim::kKeyEnter});
    EXPECT_EQ(DriveNotReady(), 2);
    EXPECT_EQ(pc.RowText(13), before);  // the screen beneath is back
    ASSERT_EQ(keyboard.shots.size(), 5u);
    EXPECT_EQ(keyboard.shots[0].Text(11, 33, 15), "Drive not ready");
    EXPECT_NE(keyboard.shots[2].Row(4).find("CRITICAL DOS ERROR"), std::string::npos);
    EXPECT_EQ(pc.HeapBlocksHeld(), 0);
}

TEST_F(CriticalDialog, KeysTypedBeforeTheErrorAreDropped) {
    // Either of these would answer Abort, 2, if it were still in the buffer.
    pc.PushKeys({0x1E61, 0x1E61});  // "aa" typed before the failure
    KeysLater({sim::kKeyEnter});
    EXPECT_EQ(DriveNotReady(), 1);
}

// A click on an unselected button only moves the selection; a click on the selected one answers.
// Columns 30 and 40 both belong to Abort, 62 and 53 both to Fail, so the two clicks need not hit
// the same cell.
TEST_F(CriticalDialog, ClicksSelectThenAnswer) {
    UseMouse();
    uint32_t t = pc.Ticks();
    pc.Click(13, 30, t + 20);  // Abort selected
    pc.Click(13, 40, t + 40);  // and answered
    EXPECT_EQ(DriveNotReady(), 2);

    t = pc.Ticks();
    pc.Click(13, 17, t + 20);  // Retry is selected already: answered at once
    EXPECT_EQ(DriveNotReady(), 1);

    t = pc.Ticks();
    pc.Click(20, 40, t + 20);  // outside the box: nothing
    pc.Click(13, 62, t + 40);  // Fail selected
    pc.Click(13, 53, t + 60);
    EXPECT_EQ(DriveNotReady(), 3);
}

TEST_F(CriticalDialog, RightClickOrHelpRowOpensHelp) {
    UseMouse();
    uint32_t t = pc.Ticks();
    // Row 5 is above the box, where a left click would do nothing.
    pc.MousePress(5, 5, 1, t + 20);  // right button: help
    pc.MouseRelease(5, 5, 1, t + 21);
    pc.PushKeyAt(t + 30, sim::kKeyEsc);  // closes the help
    // The help label is drawn from column 52, yet column 20 of the same row works too.
    pc.Click(16, 20, t + 40);            // the help row: help again
    pc.PushKeyAt(t + 50, sim::kKeyEsc);
    pc.PushKeyAt(t + 60, 0x2146);  // F
    EXPECT_EQ(DriveNotReady(), 3);
    ASSERT_GE(keyboard.shots.size(), 2u);
    EXPECT_NE(keyboard.shots[0].Row(4).find("CRITICAL DOS ERROR"), std::string::npos);
    EXPECT_NE(keyboard.shots[1].Row(4).find("CRITICAL DOS ERROR"), std::string::npos);
}

TEST_F(CriticalDialog, AnswersAFailingDiskCall) {
    // From here the handler is not called directly: the simulated disk call fails and asks it
    // through the vector.
    CriticalErrorVector().Install(CriticalErrorHandler);
    pc.SetFloppyCount(1);
    pc.SetMediaPresent('A', false);
    pc.ArmCriticalError('A', 1, 2, sim::FsCall::ChangeDirectory);
    KeysLater({0x2166});  // f: Fail
    EXPECT_NE(DriveSystem().ChangeDirectory("A:\\"), 0);
    // DOS reports 83, failure on INT 24h, when the handler answers Fail, and the call returns to
    // its caller with an error.
    EXPECT_EQ(DriveSystem().ExtendedError(), 83);
    ASSERT_EQ(pc.CriticalAsks().size(), 1u);
    EXPECT_EQ(pc.CriticalAsks()[0].answer, 3);

    pc.ArmCriticalError('A', 1, 2, sim::FsCall::ChangeDirectory);
    KeysLater({0x1E61});  // a: Abort ends the program
    // After Abort control does not come back to the caller, which the simulation expresses as an
    // exception.
    EXPECT_THROW(DriveSystem().ChangeDirectory("A:\\"), sim::ProgramEnded);
}

}  // namespace
