#include "main/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "appointments/message_windows.h"
#include "appointments/scan.h"
#include "batch/scheduler.h"
#include "critical_error/critical_error.h"
#include "help/help_topics.h"
#include "help/settings_notices.h"
#include "main/main_menu.h"
#include "platform/platform.h"
#include "platform/version.h"
#include "settings/dates.h"
#include "settings/settings.h"
#include "tui/events.h"
#include "tui/lists.h"
#include "tui/screen_writing.h"
#include "tui/windows.h"

namespace session {
StartupState startup;
}  // namespace session

const char* BatchMessage(int batchResult) {
    if (IsSlotExitCode(batchResult)) return kBatchFiles[SlotOfExitCode(batchResult)].bannerMessage;
    switch (batchResult) {
    case kSecondCallADay: return " Second call a day.  Exit without batch processing and appointment searching. ";
    case kUserInterrupted: return " User interrupted the KELVARIN execution sequence. Not all job has been done. ";
    case kAllDone: return " KELVARIN MANAGER: - Successful completion, all job has been done. Good luck! ";
    default: return " KELVARIN MANAGER: - Batch mode command line error - program was terminated.  ";
    }
}

namespace {

constexpr int kMaxExitHooks = 4;
ExitHook exitHooks[kMaxExitHooks];
int exitHookCount = 0;

constexpr uint8_t kColourTextMode = 3;
constexpr int kFirstAcceptedYear = 1992;
constexpr const char* kZeroSizedFile = "Can't execute the 0-sized file ";
// Where the text position is left at the exit of a batch run: the first row below the banner.
constexpr int kRowBelowBanner = 13;

// The banner, 12 rows of 80 code page 437 characters, built from its frame pieces.
constexpr char kVertical = '\xB3';
constexpr char kHorizontal = '\xC4';
constexpr char kDoubleVertical = '\xBA';

struct BannerRow {
    char text[platform::kScreenColumns + 1] = {};
};

constexpr BannerRow Rule(char left, char fill, char right) {
    BannerRow row;
    row.text[0] = left;
    for (int column = 1; column < platform::kScreenColumns - 1; ++column) row.text[column] = fill;
    row.text[platform::kScreenColumns - 1] = right;
    return row;
}

// column is 1-based.
constexpr BannerRow Put(BannerRow row, int column, const char* text) {
    for (int i = 0; text[i] != '\0'; ++i) row.text[column - 1 + i] = text[i];
    return row;
}

constexpr BannerRow kEmptyRow = Rule(kVertical, ' ', kDoubleVertical);
constexpr BannerRow kDividerRow = Rule('\xC3', kHorizontal, '\xB6');

constexpr int kBannerRows = 12;
static_assert(sizeof kKelvarinVersion - 1 <= 11, "the version fits between column 69 and the frame");
constexpr BannerRow kBanner[kBannerRows] = {
    Put(Rule('\xDA', kHorizontal, '\xB7'), 51, "\xC2"),
    Put(Put(Put(Put(kEmptyRow, 18, "KELVARIN MANAGER"), 51, "\xB3"), 61, "version "), 69, kKelvarinVersion),
    Put(Put(kEmptyRow, 9, "For more information see README.DOC"), 51, "\xB3"),
    Put(kDividerRow, 51, "\xC1"),
    Put(kEmptyRow, 4, "Appointment Reminder and Autoexec.bat Enhancer ( runs only once a day! )."),
    kDividerRow,
    kEmptyRow,
    kEmptyRow,
    kEmptyRow,
    kDividerRow,
    kEmptyRow,  // the message line goes over columns 2..79
    Rule('\xD4', '\xCD', '\xBC'),
};

// OpenTextBlock's lines end with an empty line.
constexpr const char* kBannerLines[kBannerRows + 1] = {
    kBanner[0].text,
    kBanner[1].text,
    kBanner[2].text,
    kBanner[3].text,
    kBanner[4].text,
    kBanner[5].text,
    kBanner[6].text,
    kBanner[7].text,
    kBanner[8].text,
    kBanner[9].text,
    kBanner[10].text,
    kBanner[11].text,
    "",
};

// Set at the start of each run: the interrupt request needs to know which screen to leave.
bool batchRun = false;
bool interruptTaken = false;

// Ctrl+C or Ctrl+\ (outside a child program), or a signal to end that came while the viewer
// or the editor ran: the run ends as the user's own ways out end it, on the
// screen that mode leaves (the cleared screen, or the banner that says the sequence was
// interrupted), and the exit hooks save the settings, so that a batch file that has run is
// not run again. Exit code 0 stops the launcher: it saw the same Ctrl+C. A second request
// during this exit (while the save shows a notice) skips the drawing and goes on with the
// hooks still left; each hook runs once.
void OnInterruptRequest() {
    if (!interruptTaken) {
        interruptTaken = true;
        if (!batchRun) {
            ClearArea(1, 1, platform::kScreenRows, platform::kScreenColumns, 0);
        } else {
            if (session::startup.batchResult != kAllDone) session::startup.batchResult = kUserInterrupted;
            DrawBatchScreen();
        }
    }
    ExitProgram(0);
}

void EnsureColourTextMode() {
    if ((GetVideoMode() & 0xFF) != kColourTextMode) Screen().SetVideoMode(kColourTextMode);
}

[[noreturn]] void RunInteractive() {
    RunMainMenu(0);
    ClearArea(1, 1, platform::kScreenRows, platform::kScreenColumns, 0);
    ExitProgram(0);
}

// c: what has just run ('0'..'9') or 'S'; q: 'Q' when an interrupt was asked for.
[[noreturn]] void RunBatch(char c, char q) {
    if (BatchSlot slot = SlotOfDigit(c); slot >= 0) {
        session::settings.*kBatchFiles[slot].lastRun = session::dates.today.stamp;
    } else if (c != 'S') {
        session::startup.batchResult = kCommandLineError;
        ShowTopicNotice(Topic::UnexpectedArguments);
    }

    if (q == 'Q') {
        RunMainMenu(1);
        session::startup.batchResult = kUserInterrupted;
    }
    if (session::startup.batchResult == 0) {
        if (session::settings.searchFirst != 0) {
            RunMainMenu(1);
            session::startup.batchResult = static_cast<int16_t>(DecideBatch(c, ShowEmptyBatchFileNotice));
        } else {
            session::startup.batchResult = static_cast<int16_t>(DecideBatch(c, ShowEmptyBatchFileNotice));
            if (session::startup.batchResult == 0) RunMainMenu(1);
        }
    }
    if (session::startup.batchResult == 0 && c != 'S') session::startup.batchResult = kAllDone;

    // Drawn after any main-menu run, so that the banner is what stays on the screen while
    // the launcher goes on.
    DrawBatchScreen();
    ExitProgram(IsSlotExitCode(session::startup.batchResult) ? session::startup.batchResult : 0);
}

}  // namespace

void ShowEmptyBatchFileNotice(BatchSlot slot) {
    char message[64];
    std::snprintf(message, sizeof message, "%s%s", kZeroSizedFile, kBatchFiles[slot].name);
    ShowPointer();
    session::help.currentHelpTopic = nullptr;
    ShowNotice(message);
}

void DrawBatchScreen() {
    EnsureColourTextMode();
    const ColourScheme& colours = session::settings.colours;
    OpenTextBlock(1, 1, colours.batchFrameFg, colours.batchBackground, kBannerLines, WindowFlags::Explode);
    WriteText(11, 2, colours.batchMessageFg, colours.batchBackground, BatchMessage(session::startup.batchResult));
    // Blanks on black as the clear of rows 13..25 to background 0 leaves them; on a terminal
    // every row below the banner, in its own colours.
    Screen().ClearDisplayFrom(kRowBelowBanner - 1);
}

void InstallExitHook(ExitHook hook) {
    if (exitHookCount < kMaxExitHooks) exitHooks[exitHookCount++] = hook;
}

void ExitProgram(int code) {
    // A hook is taken off the list before it runs, so that an exit taken inside a hook
    // does not run it again.
    while (exitHookCount > 0) {
        ExitHook hook = exitHooks[--exitHookCount];
        hook();
    }
    Process().Terminate(code);
    std::abort();  // Terminate does not come back
}

void Shutdown() {
    ReleaseCatalogues();
    if (session::screen.snapshot.mousePresent != 0) {
        HidePointer();
        RemoveMouseHandler();
    }
    CriticalErrorVector().Install(session::screen.snapshot.previousHandler);
    Process().SetInterruptRequestHandler(nullptr);
    SetCursorShape(session::screen.snapshot.cursorShape);
    Text().SetBackground(0);
    Text().SetTextColour(session::screen.snapshot.textColour);
    if (batchRun) {
        Text().SetPosition(kRowBelowBanner, 1);
    } else {
        // An interactive run leaves nothing behind, after any notice of the save too: the
        // prompt comes back at the top of a clean display.
        Screen().ClearDisplay();
        Text().SetPosition(1, 1);
    }
}

int KelMain(int argc, char** argv) {
    exitHookCount = 0;
    session::startup.batchResult = 0;
    batchRun = argc == 3 && std::strcmp(argv[1], "BATCH") == 0;
    interruptTaken = false;

    session::help.helpHeaderLines = StandardHelpHeader;
    InstallHelpKey();
    InstallScreenHitTests();
    // The platform's own path of the running program, not argv[0] as given: on Linux that
    // may be a bare name found on PATH, a relative path or a link elsewhere, and every file
    // beside the program would then be looked for in the wrong folder.
    const char* ownPath = Process().ProgramPath();
    SetProgramPath(ownPath ? ownPath : (argc > 0 ? argv[0] : ""));

    // The previous mode is not put back at exit.
    EnsureColourTextMode();
    // An interactive run owns the display: nothing of what was there before stays beside
    // or below its screen, and where the terminal can, the shell's screen comes back at the
    // end. The first call of a login starts the banner on a clean display, whatever the
    // terminal showed before; the later calls' banners go over the top rows alone, above what
    // the batch file wrote until they clear it.
    if (!batchRun)
        Screen().TakeDisplay();
    else if (argv[2][0] == 'S')
        Screen().ClearDisplay();
    session::screen.snapshot.textColour = Text().TextColour();
    session::screen.snapshot.cursorShape = HideCursor();
    session::screen.snapshot.previousHandler = CriticalErrorVector().Install(CriticalErrorHandler);
    session::screen.snapshot.mousePresent = MouseReset();
    if (session::screen.snapshot.mousePresent != 0) InstallMouseHandler(kMouseHandlerEvents, MouseHandler);
    InstallExitHook(Shutdown);
    Process().SetInterruptRequestHandler(OnInterruptRequest);

    // The lists keep their places from one scan to the next during a run.
    appointments::state.specificDateList.selected = appointments::state.specificDateList.top = 0;
    appointments::state.multiDateList.selected = appointments::state.multiDateList.top = 0;

    LoadSettingsShowingErrors();
    // Hooks run in reverse order: the settings are written first, Shutdown comes second.
    InstallExitHook(SaveSettingsShowingErrors);

    ReadToday();
    if (session::dates.today.year < kFirstAcceptedYear) {
        ShowTopicNotice(Topic::SystemDateWrong);
        ExitProgram(0);
    }

    if (argc == 1) RunInteractive();
    if (batchRun) {
        const char* code = argv[2];
        // Only the first two characters count; a one-character code has no interrupt.
        char c = code[0];
        char q = c != '\0' ? code[1] : '\0';
        RunBatch(c, q);
    }
    ShowTopicNotice(Topic::UnexpectedArguments);
    RunInteractive();
}
