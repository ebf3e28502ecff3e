// Running the viewer or the editor on one message: the header the program starts under, the
// hand-over of the cursor and the mouse, the notices of a failed start and of a failed
// deletion.
#include <string>

#include "appointments/message_program.h"
#include "reminder_fixture.h"

namespace {

class MessageProgramTest : public ReminderTest {
protected:
    static int View() { return RunMessageProgram("03-15-93.APT", platform::kAttrArchive, ProgramKind::Viewer); }
    // Runs the viewer on 03-15-93.APT until it waits for input: true when it did.
    bool ViewWaits() {
        return RunsOutOfInput([] { View(); });
    }
};

TEST_F(MessageProgramTest, HeaderAndHandOverWhileTheProgramRuns) {
    AddMessage("03-15-93.APT");
    SetProgram(session::settings.viewerOptions, "-x two");
    ASSERT_EQ(ScanAppointments(ScanMode::Search), 2);
    DrawMainScreen();
    session::screen.snapshot.cursorShape = 0x0D0E;

    struct Piece {
        int row, column;
        const char* text;
        int fg;
    };
    const Piece header[] = {
        {1, 1, "Viewer: ", 2},    {1, 9, "VIEW.EXE", 14},
        {2, 1, "File:   ", 2},    {2, 9, "C:\\KELVARIN\\03-15-93.APT", 14},
        {3, 1, "Options: ", 2},   {3, 10, "-x two", 14},
        {5, 1, "Loading ...", 3},
    };
    std::vector<std::string> seen;
    std::vector<int> seenFg, seenBg;
    std::string blankRows, settingsFile;
    int blocksHeld = -1;
    bool handlerInstalled = true, pointerShown = true;
    uint16_t cursorShape = 0;
    pc.ScriptProgram([&](const sim::ProgramRun&, int&) {
        for (const Piece& piece : header) {
            seen.push_back(pc.Text(piece.row, piece.column, static_cast<int>(std::string(piece.text).size())));
            seenFg.push_back(pc.CellAt(piece.row, piece.column).fg);
            seenBg.push_back(pc.CellAt(piece.row, piece.column).bg);
        }
        blankRows = pc.RowText(4) + pc.RowText(6) + pc.RowText(25);
        blocksHeld = pc.BlocksHeld();
        handlerInstalled = pc.MouseHandler() != nullptr;
        pointerShown = pc.PointerShown();
        cursorShape = pc.Screen().CursorShape();
        settingsFile = pc.FileContents("C:\\KELVARIN\\KELVARIN.DAT");
        pc.Screen().SetCursorShape(0x0405);  // the program leaves a shape of its own
        return 0;
    });
    Keys({sim::kKeyEsc});  // keep the message

    EXPECT_EQ(View(), 1);

    ASSERT_EQ(seen.size(), std::size(header));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(header[i].text);
        EXPECT_EQ(seen[i], header[i].text);
        EXPECT_EQ(seenFg[i], header[i].fg);
        EXPECT_EQ(seenBg[i], 0);
    }
    EXPECT_EQ(blankRows, std::string(240, ' '));
    // The catalogues' memory and the terminal were the program's; the settings were saved first.
    EXPECT_EQ(blocksHeld, 0);
    EXPECT_FALSE(handlerInstalled);
    EXPECT_FALSE(pointerShown);
    EXPECT_EQ(cursorShape, 0x0D0E);
    ASSERT_EQ(settingsFile.size(), 476u);
    EXPECT_EQ(settingsFile[0], 21);
    // Taken back: the shape the program left is kept for the next one, the cursor hidden, the
    // mouse handler installed again and the main screen drawn.
    EXPECT_EQ(session::screen.snapshot.cursorShape, 0x0405);
    EXPECT_TRUE(pc.CursorHidden());
    EXPECT_NE(pc.MouseHandler(), nullptr);
    EXPECT_EQ(pc.MouseHandlerMask(), 0xFE);  // the buttons and the wheel
    EXPECT_TRUE(pc.PointerShown());
    EXPECT_EQ(pc.Text(2, 33, 16), "KELVARIN MANAGER");
}

TEST_F(MessageProgramTest, FailedStarts) {
    AddMessage("03-15-93.APT");
    const struct {
        int error;
        const char* notice;
        bool asksForTheName;
    } cases[] = {
        {2, " CAN'T EXECUTE THE SPECIFIED FILE ", true},
        {8, " CAN'T EXECUTE THE SPECIFIED FILE ", true},
        {22, " CAN'T EXECUTE THE SPECIFIED FILE ", true},
        {13, " CAN'T EXECUTE THE SPECIFIED FILE ", true},  // EACCES, as the host passes it on
        {7, " COMMAND STRING IS TOO LONG ", true},
        {12, " NOT ENOUGH MEMORY TO RUN THE PROGRAM ", true},
        {5, " UNRECOGNIZED ERROR ", false},
        {19, " UNRECOGNIZED ERROR ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        pc.QueueProgramAnswer(c.error, 0);
        EXPECT_TRUE(ViewWaits());
        EXPECT_TRUE(ScreenShows(c.notice));

        // Ok to the notice: the name question follows, except after an unrecognized error.
        pc.QueueProgramAnswer(c.error, 0);
        Keys({sim::kKeyEnter});
        int result = -1;
        EXPECT_EQ(RunsOutOfInput([&] { result = View(); }), c.asksForTheName);
        if (c.asksForTheName) {
            EXPECT_TRUE(ScreenShows(" SET THE VIEWER'S NAME! "));
            pc.QueueProgramAnswer(c.error, 0);
            Keys({sim::kKeyEnter, sim::kKeyEsc});  // Ok to the notice, Cancel to the question
            result = View();
        }
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(Exists("03-15-93.APT"));
    }
}

TEST_F(MessageProgramTest, OkToTheNameQuestionTriesAgainAfterTheSettings) {
    AddMessage("03-15-93.APT");
    pc.QueueProgramAnswer(2, 0);
    // Ok to the notice, Ok to the question, Esc leaves the settings dialog with the name as it
    // was, the second start succeeds, Cancel keeps the message.
    Keys({sim::kKeyEnter, sim::kKeyEnter, sim::kKeyEsc, sim::kKeyEsc});
    EXPECT_EQ(View(), 1);
    EXPECT_EQ(pc.Runs().size(), 2u);
    EXPECT_TRUE(Exists("03-15-93.APT"));
}

TEST_F(MessageProgramTest, FailedDeletions) {
    const struct {
        const char* what;
        const char* notice;
        std::function<void(sim::Pc&)> stage;
    } cases[] = {
        {"gone meanwhile", " THE FILE DOESN'T EXIST ",
         [](sim::Pc& pc) {
             pc.ScriptProgram([&pc](const sim::ProgramRun&, int&) {
                 pc.RemoveFile("C:\\KELVARIN\\03-15-93.APT");
                 return 0;
             });
         }},
        // Read-only on the disk although the caller did not know it: DOS refuses with 13.
        {"refused", " THIS FILE CAN'T BE DELETED ",
         [](sim::Pc& pc) { pc.SetFileAttributes("C:\\KELVARIN\\03-15-93.APT", platform::kAttrReadOnly); }},
        // The other form of "access denied".
        {"access denied 5", " THIS FILE CAN'T BE DELETED ",
         [](sim::Pc& pc) {
             pc.ArmCriticalError(sim::CriticalFault{'C', sim::FsCall::Delete, 1, 0xFFFF, 2, 0x0840, 5});
         }},
        {"a failing drive", " UNRECOGNIZED ERROR ",
         [](sim::Pc& pc) {
             pc.ArmCriticalError(sim::CriticalFault{'C', sim::FsCall::Delete, 1, 0xFFFF, 2, 0x0840, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int answered = 0; answered < 2; ++answered) {
            pc.ScriptProgram(nullptr);
            if (!Exists("03-15-93.APT")) AddMessage("03-15-93.APT");
            pc.SetFileAttributes("C:\\KELVARIN\\03-15-93.APT", platform::kAttrArchive);
            c.stage(pc);
            if (answered == 0) {
                Keys({sim::kKeyEnter});  // Ok to the delete question
                EXPECT_TRUE(ViewWaits());
                EXPECT_TRUE(ScreenShows(c.notice));
            } else {
                Keys({sim::kKeyEnter, sim::kKeyEnter});
                EXPECT_EQ(View(), 0);
            }
        }
    }
    pc.ScriptProgram(nullptr);
}

// Hidden or system, the backup is found and offered for deletion; read-only, it is kept as
// a read-only message is, without a question.
TEST_F(MessageProgramTest, TheBackupIsFoundWhateverItsAttributes) {
    const struct {
        uint8_t attributes;
        const char* shown;
        int result;  // after Ok to what is shown
        bool kept;
    } cases[] = {
        {platform::kAttrHidden, " DO YOU NEED TO DELETE .BAK FILE? ", 1, false},
        {platform::kAttrSystem | platform::kAttrArchive, " DO YOU NEED TO DELETE .BAK FILE? ", 1, false},
        {platform::kAttrReadOnly, " THIS FILE CAN'T BE DELETED ", 0, true},
        {platform::kAttrReadOnly | platform::kAttrHidden, " THIS FILE CAN'T BE DELETED ", 0, true},
    };
    AddMessage("03-15-93.APT");
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.attributes));
        if (Exists("03-15-93.BAK")) pc.RemoveFile("C:\\KELVARIN\\03-15-93.BAK");
        AddMessage("03-15-93.BAK", c.attributes);
        size_t runs = pc.Runs().size();
        EXPECT_TRUE(RunsOutOfInput([] { RunMessageProgram("03-15-93.APT", 0, ProgramKind::Editor); }));
        EXPECT_TRUE(ScreenShows(c.shown));

        Keys({sim::kKeyEnter});  // Ok
        EXPECT_EQ(RunMessageProgram("03-15-93.APT", 0, ProgramKind::Editor), c.result);
        EXPECT_EQ(Exists("03-15-93.BAK"), c.kept);
        EXPECT_TRUE(Exists("03-15-93.APT"));
        ASSERT_EQ(pc.Runs().size(), runs + 2);
        EXPECT_EQ(pc.Runs()[runs + 1].program, "EDIT.EXE");
    }
}

}  // namespace
