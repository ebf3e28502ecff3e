#include "dialogs/file_selector.h"

#include <cstdio>
#include <cstring>

#include "critical_error/critical_error.h"
#include "dialogs/drives.h"
#include "help/message_box.h"
#include "platform/platform.h"
#include "tui/buttons.h"
#include "tui/events.h"
#include "tui/line_editor.h"
#include "tui/lists.h"
#include "tui/screen_writing.h"
#include "tui/toolkit_state.h"
#include "tui/windows.h"

namespace {

// The values follow the Tab order. The three lists must stay adjacent and in this order, because
// focus - FocusDisks indexes kLists, kProviders and State.lists.
enum Focus {
    FocusSearch = 0,
    FocusDisks = 1,
    FocusDirectories = 2,
    FocusFiles = 3,
    FocusOk = 4,
    FocusCancel = 5,
    FocusHelp = 6,
};
constexpr int kFocusCount = 7;

constexpr int kApply = 13;  // the pending action that applies the search field
constexpr int kNone = 0;

constexpr int kSearchRow = 6;
constexpr int kSearchColumn = 20;
constexpr int kSearchWidth = 57;
constexpr int kPathRow = 8;
constexpr int kListTop = 11;
constexpr int kListBottom = 19;
constexpr int kButtonRow = 22;
constexpr int kListRows = kListBottom - kListTop + 1;

constexpr char kSearchLabel[] = "Search files:";
constexpr char kNotReady[] = "Drive %c is not ready.";
constexpr char kAnyFile[] = "*.*";

struct ListPlace {
    int focus;
    int left, right;  // the rows' columns; the scroll bar is right + 1
    int labelColumn;
    const char* label;
    int pageArrows;
};
// The hit-test's columns include the scroll bar: Disks has rows in 6 to 10 and its bar in 11, so
// clicks in 6 to 11 belong to it.
constexpr ListPlace kLists[3] = {
    {FocusDisks, 6, 10, 6, "Disks", 0},
    {FocusDirectories, 15, 28, 16, "Directories", PageArrows},
    {FocusFiles, 33, 75, 34, "Files", PageArrows},
};

constexpr ButtonPlace kButtons[3] = {
    {FocusOk, 28, " < ^Enter^ - ok > ", 28, 43},
    {FocusCancel, 44, " < ^Esc^ - cancel > ", 44, 61},
    {FocusHelp, 62, " < ^F1^ - help > ", 62, 76},
};

// Directory paths can be longer on the host than a DOS path; the dialog keeps them whole.
constexpr int kDirectoryMax = 4096;

// The dialog's state, shared by its loop, its key handling and its mouse hit-test.
struct Selector {
    // Points at the caller's object, so it is valid only while FileSelector runs.
    const SelectorColours* colours;
    int focus;
    int action;
    // The text the next apply uses. It is emptied after each apply, and while it is empty the
    // pattern is shown in its place.
    char searchField[kSelectorNameMax + 1];
    char pattern[kSpecMax + 1];
    // The 4 extra bytes hold the drive letter, colon, backslash and final NUL around a directory
    // of full length.
    char pathLine[kDirectoryMax + 4];
    // Changes only when SetPathLine runs after a success, so after a failed specification it still
    // names the drive to go back to.
    char pathDrive;  // the drive of the path line
    DirectoryBlock directories{MemoryBlock{}, -1, kDirectoryEntrySize, kDirectoryListAttributes};
    DirectoryBlock files{MemoryBlock{}, -1, kFileEntrySize, kFileListAttributes};
    DriveList drives;
    ListRecord lists[3];  // disks, directories, files
    int startDrive;
    char startDirectory[kDirectoryMax + 2];
};
Selector State{};

bool PointerShown() { return toolkit::state.pointerState != 0; }
bool HasTopic() { return session::help.currentHelpTopic != nullptr; }

// An empty list has nothing to select, and Help without a topic has nothing to show, so neither
// may take the focus.
bool Skipped(int focus) {
    if (focus == FocusDirectories) return State.directories.last < 0;
    if (focus == FocusFiles) return State.files.last < 0;
    if (focus == FocusHelp) return !HasTopic();
    return false;
}

// Adding kFocusCount keeps the sum from going negative: back from Search gives (0 - 1 + 7) % 7 =
// 6, Help, and without a topic one step more gives 5, Cancel. The loop ends because Search, Disks,
// OK and Cancel are not skipped.
void MoveFocus(int step) {
    do {
        State.focus = (State.focus + step + kFocusCount) % kFocusCount;
    } while (Skipped(State.focus));
}

void DiskRow(char* destination, int index) {
    std::snprintf(destination, kRowTextSize, " %c ", State.drives.letters[index]);
}

void DirectoryRow(char* destination, int index) {
    std::snprintf(destination, kRowTextSize, "%s", EntryName(State.directories, index));
}

// The year column holds the last two digits of the year; the packed date's year field counts
// from 1980, so 1992 shows as 92 and 2026 as 26.
void FileRow(char* destination, int index) {
    FileEntryInfo info = EntryInfo(State.files, index);
    // The date is unpacked as day (low 5 bits), month (4 bits) and year, the time as hour and
    // minute without the seconds. Names are cut to 12 characters here only for display; Choose
    // takes the whole name from the entry.
    std::snprintf(
        destination, kRowTextSize, "%-12.12s %9lu %.2d.%.2d.%.2d %.2d:%.2d %c%c%c", EntryName(State.files, index),
        static_cast<unsigned long>(info.size), info.date & 31, (info.date >> 5) & 15, ((info.date >> 9) + 80) % 100,
        info.time >> 11, (info.time >> 5) & 63, (info.attributes & platform::kAttrReadOnly) ? 'R' : ' ',
        (info.attributes & platform::kAttrArchive) ? 'A' : ' ', (info.attributes & platform::kAttrHidden) ? 'H' : ' ');
}

constexpr RowProvider kProviders[3] = {DiskRow, DirectoryRow, FileRow};

int ListFlagsOf(int focus) { return ScrollBar | kLists[focus - FocusDisks].pageArrows; }

void SetPathLine() {
    platform::Drives& drives = DriveSystem();
    State.pathDrive = static_cast<char>('A' + drives.CurrentDrive());
    char directory[kDirectoryMax + 1] = {};
    // If the directory cannot be read, the line shows the drive's root. The format supplies the
    // leading backslash, so "DOS" on drive 2 becomes "C:\DOS".
    if (drives.GetCurrentDirectory(0, directory, sizeof directory) != 0) directory[0] = '\0';
    std::snprintf(State.pathLine, sizeof State.pathLine, "%c:\\%s", State.pathDrive, directory);
}

// The list records are reset together with the blocks, since their indexes refer to entries that
// are gone.
void EmptyListings() {
    ReleaseDirectoryBlock(State.directories);
    ReleaseDirectoryBlock(State.files);
    State.lists[1] = ListRecord{};
    State.lists[2] = ListRecord{};
}

void PointListsAtListings() {
    // New listings start at their first entry. For an empty one, last is -1 and becomes 65535 in
    // the unsigned field, so Skipped has to be asked before lastIndex is used.
    State.lists[1] = ListRecord{nullptr, static_cast<uint16_t>(State.directories.last), 0, 0};
    State.lists[2] = ListRecord{nullptr, static_cast<uint16_t>(State.files.last), 0, 0};
}

void RebuildDriveList() {
    ListDrives(State.drives);
    ListRecord& disks = State.lists[0];
    disks.lastIndex = static_cast<uint16_t>(State.drives.count - 1);
    disks.selected = static_cast<uint16_t>(State.drives.current);
    // Scrolls just far enough to show the current drive on the last of the 9 rows: index 10 gives
    // top 10 - 8 = 2, so rows 2 to 10 are visible.
    disks.top = disks.selected >= kListRows ? static_cast<uint16_t>(disks.selected - (kListRows - 1)) : 0;
}

void DrawStatic(const char* title) {
    const SelectorColours& c = *State.colours;
    WriteText(4, 6, c.titleFg, c.titleBg, title);
    OpenWindow(Rect{10, 5, 20, 11}, c.passiveFg, c.passiveBg, 0, nullptr, WindowFlags::None);
    OpenWindow(Rect{10, 14, 20, 29}, c.passiveFg, c.passiveBg, 0, nullptr, WindowFlags::None);
    OpenWindow(Rect{10, 32, 20, 76}, c.passiveFg, c.passiveBg, 0, nullptr, WindowFlags::None);
}

void DrawButtons() {
    const SelectorColours& c = *State.colours;
    DrawButtonRow(kButtonRow, kButtons, [&](const ButtonPlace& button) {
        bool active = State.focus == button.focus;
        ButtonLook look{active ? c.activeFg : c.windowFg, active ? c.activeBg : c.windowBg, c.hotKeyFg};
        // On Cancel and Help, Enter works that button instead of OK, so the Enter in the OK text
        // loses its highlight.
        if (button.focus == FocusOk && (State.focus == FocusCancel || State.focus == FocusHelp))
            look.hotFg = c.windowFg;
        // Text and background in the same colour make the button invisible when there is no topic.
        if (button.focus == FocusHelp && !HasTopic()) look = ButtonLook{c.hideBg, c.hideBg, c.hideBg};
        return look;
    });
}

void Draw() {
    const SelectorColours& c = *State.colours;
    PointerGuard guard(TokenExplode);
    WriteText(5, 6, State.focus == FocusSearch ? c.activeFg : c.windowFg, c.windowBg, kSearchLabel);
    for (const ListPlace& place : kLists) {
        WriteText(10, place.labelColumn, State.focus == place.focus ? c.activeFg : c.passiveFg, c.passiveBg,
                  place.label);
    }
    WritePath(kPathRow, 5, 76, c.windowFg, c.windowBg, State.pathLine);
    // With the focus on it, the search field is left to EditLine, which GetAction starts right
    // after drawing.
    if (State.focus != FocusSearch) {
        char shown[kSearchWidth + 1];
        const char* text = State.searchField[0] != '\0' ? State.searchField : State.pattern;
        std::snprintf(shown, sizeof shown, "%-*.*s", kSearchWidth, kSearchWidth, text);
        WriteText(kSearchRow, kSearchColumn, c.windowFg, c.windowBg, shown);
    }
    for (int i = 0; i < 3; ++i) {
        const ListPlace& place = kLists[i];
        // The focused list is left to RunList in the same way.
        if (State.focus == place.focus) continue;
        const ListRecord& list = State.lists[i];
        int count = Skipped(place.focus) ? 0 : list.lastIndex + 1;
        // The selected row gets the passive colours like the other rows, so an unfocused list
        // shows no selection bar.
        DrawList(Rect{kListTop, place.left, kListBottom, place.right}, list.selected, list.top, count, kProviders[i],
                 ListColours{c.passiveFg, c.passiveBg, c.passiveFg, c.passiveBg, c.passiveFg, c.passiveFg, c.passiveBg},
                 ListFlagsOf(place.focus));
    }
    DrawButtons();
}

// Clearing the action makes the loop merely redraw. Coming from the Help button, the focus returns
// to where the dialog starts: Search with a mouse pointer, Disks without one.
void Help() {
    if (HasTopic()) ShowHelp();
    State.action = kNone;
    if (State.focus == FocusHelp) State.focus = PointerShown() ? FocusSearch : FocusDisks;
}

bool InList(int column, int first, int last) { return column >= first && column <= last; }

void FocusList(int focus) {
    State.focus = focus;
    toolkit::state.mouseState.clickKind = 1;  // the list takes the same click
}

// 1 when the click was used up here; 0 when State.action says what it asks for.
int HitTest() {
    int row = toolkit::state.mouseState.row;
    int column = toolkit::state.mouseState.column;
    if (row == kSearchRow && InList(column, 20, 76)) {
        State.focus = FocusSearch;
        State.action = kNone;
        return 0;
    }
    if (row == kButtonRow) {
        switch (ButtonFocusAt(kButtons, column)) {
        case FocusOk: State.action = kApply; return 0;
        case FocusCancel: State.action = result::kCancel; return 0;
        case FocusHelp: Help(); break;
        default: break;
        }
        return 1;
    }
    // A click on an empty list is used up without moving the focus there.
    bool haveDirectories = State.directories.last >= 0;
    bool haveFiles = State.files.last >= 0;
    if (row >= kListTop && row <= kListBottom) {
        if (InList(column, 6, 11))
            FocusList(FocusDisks);
        else if (InList(column, 15, 29) && haveDirectories)
            FocusList(FocusDirectories);
        else if (InList(column, 33, 76) && haveFiles)
            FocusList(FocusFiles);
    } else if (row == kListTop - 1 || row == kListBottom + 1) {
        // In the rows just above and below the lists, only the scroll-bar columns of the two lists
        // with page arrows count.
        if (column == 29 && haveDirectories)
            FocusList(FocusDirectories);
        else if (column == 76 && haveFiles)
            FocusList(FocusFiles);
    }
    return 1;
}

// The keys of the three buttons; false when the key means nothing here.
bool ButtonKey(int key) {
    bool next = key == KeyTab || (IsExtended(static_cast<EventCode>(key)) && ScanOf(key) == ScanRight);
    bool previous = key == KeyShiftTab || (IsExtended(static_cast<EventCode>(key)) && ScanOf(key) == ScanLeft);
    if (next) {
        State.action = result::kNextField;
    } else if (previous) {
        State.action = result::kLeft;
    } else if (key == KeyEsc || key == 'J' || key == 'j') {
        State.action = result::kCancel;
    } else if (key == 'R' || key == 'r') {
        Help();
        return false;
    } else if (key == 'D' || key == 'd' || (key == KeyEnter && State.focus == FocusOk)) {
        State.focus = FocusSearch;
        State.action = kApply;
    } else if (key == KeyEnter && State.focus == FocusCancel) {
        State.action = result::kCancel;
    } else if (key == KeyEnter && State.focus == FocusHelp) {
        Help();
        return false;
    } else {
        return false;
    }
    return true;
}

// The next action by the focus; false when the pass is over without one.
bool GetAction() {
    const SelectorColours& c = *State.colours;
    if (State.focus == FocusSearch) {
        // Starting from the current pattern lets the user edit it, or press Enter to apply it
        // again.
        if (State.searchField[0] == '\0') std::strcpy(State.searchField, State.pattern);
        State.action = EditLine(kSearchRow, kSearchColumn, c.activeFg, c.activeBg, State.searchField, kSearchWidth,
                                kSelectorNameMax);
    } else if (State.focus <= FocusFiles) {
        int i = State.focus - FocusDisks;
        State.action =
            RunList(State.lists[i], kProviders[i],
                    ListColours{c.passiveFg, c.passiveBg, c.activeFg, c.activeBg, 0, c.activeFg, c.passiveFg},
                    Rect{kListTop, kLists[i].left, kListBottom, kLists[i].right},
                    DoubleClickChooses | OutsideClickExits | FirstLetterSearch | ListFlagsOf(State.focus));
    } else {
        EventCode event = ReadEvent(RepeatFast);
        if (IsClick(event)) {
            if (HitTest() != 0) return false;
            // A click on OK from the buttons applies the search field. From a list the focus
            // stays, so the same click chooses the list's selected row through Choose.
            if (State.action == kApply) State.focus = FocusSearch;
            return State.action != kNone;
        }
        return ButtonKey(event);
    }
    // The click ended the editor or list, and HitTest now replaces the action with what was hit.
    // When it used the click up, the loop starts a new pass and clears the leftover action.
    if (State.action == result::kOutside && HitTest() != 0) return false;
    return true;
}

// A choice: the text it puts into the search field, which the next pass applies.
void Choose() {
    // Drives are written as a specification such as "C:", directories and files by name alone,
    // which works because the listings belong to the current directory. From Search or OK the
    // field keeps its text.
    switch (State.focus) {
    case FocusDisks:
        std::snprintf(State.searchField, sizeof State.searchField,
                      "%c:", State.drives.letters[State.lists[0].selected]);
        break;
    case FocusDirectories:
        std::snprintf(State.searchField, sizeof State.searchField, "%s",
                      EntryName(State.directories, State.lists[1].selected));
        break;
    case FocusFiles:
        std::snprintf(State.searchField, sizeof State.searchField, "%s",
                      EntryName(State.files, State.lists[2].selected));
        break;
    default: break;
    }
    State.action = kApply;
    // Without a pointer the focus stays in the list, so the keyboard user can go on browsing from
    // there.
    if (PointerShown()) State.focus = FocusSearch;
}

// Runs the loop; the dialog's result.
int RunSelector(char* name) {
    for (;;) {
        if (State.pattern[0] == '\0') std::strcpy(State.pattern, kAnyFile);
        int r = kSpecNotApplied;
        if (State.action == kApply) {
            r = ApplySearchSpec(State.searchField, State.pattern, name);
            State.searchField[0] = '\0';
            RebuildDriveList();
        }
        State.action = kNone;
        if (r < kSpecDirectory) return r;
        if ((r & (kSpecNoPath | kSpecDriveError | kSpecNotApplied)) == 0) SetPathLine();
        if (r & (kSpecNoPath | kSpecDriveError)) {
            // Back to the drive in use before this action.
            if (TestDriveReady(State.pathDrive - 'A' + 1) == 0) {
                DriveSystem().SelectDrive(State.pathDrive - 'A');
                SetPathLine();
            } else {
                State.focus = FocusDisks;
                State.lists[0].selected = 0;
                State.lists[0].top = 0;
                std::snprintf(State.pathLine, sizeof State.pathLine, kNotReady, State.pathDrive);
                EmptyListings();
                r = kSpecNotApplied;
            }
        }
        if (r & (kSpecDirectory | kSpecNothing | kSpecPattern | kSpecNoPath)) {
            if (ReadDirectoryBlock(State.directories, kAnyFile) == -1) return -1;
            if (ReadDirectoryBlock(State.files, State.pattern) == -1) return -1;
            PointListsAtListings();
        }
        // A list that has just become empty cannot keep the focus.
        if (Skipped(State.focus)) MoveFocus(1);

        Draw();
        if (!GetAction()) continue;
        switch (State.action) {
        case result::kCancel: return -2;
        case result::kNextField:
        case result::kRight:
            MoveFocus(1);
            State.action = kNone;
            break;
        case result::kPreviousField:
        case result::kLeft:
            MoveFocus(-1);
            State.action = kNone;
            break;
        case result::kOutside: State.action = kNone; break;
        case -1: return -1;  // no memory for the line editor's copy
        default: Choose(); break;
        }
    }
}

}  // namespace

// Returns 0 to 3 for a chosen file, -2 after a cancel and -1 when memory ran out. State keeps its
// values between calls, so what an earlier run left is reset before the loop starts.
int FileSelector(char* name, const char* pattern, const SelectorColours& colours, const char* title) {
    platform::Drives& drives = DriveSystem();
    TextState text;
    SaveTextState(text);
    // Installed before the first drive access and put back after the last one, so that disk errors
    // in between reach this handler.
    platform::CriticalErrorHandler previous = CriticalErrorVector().Install(CriticalErrorHandler);
    State.colours = &colours;
    State.focus = PointerShown() ? FocusSearch : FocusDisks;
    EmptyListings();
    drives.FlushDiskBuffers();
    State.startDrive = drives.CurrentDrive();
    // The directory is read in behind this backslash, so the path is absolute and ChangeDirectory
    // can use it as it is.
    State.startDirectory[0] = '\\';
    if (drives.GetCurrentDirectory(0, State.startDirectory + 1, sizeof State.startDirectory - 1) != 0) {
        State.startDirectory[1] = '\0';
    }
    State.pathDrive = static_cast<char>('A' + State.startDrive);
    std::snprintf(State.pathLine, sizeof State.pathLine, "%c:%s", State.pathDrive, State.startDirectory);
    FlushEvents();
    // The caller's pattern is both the first specification and the fallback pattern. Together with
    // the kApply set below, this makes the first pass fill the drive list and the listings.
    std::snprintf(State.searchField, sizeof State.searchField, "%s", pattern);
    std::snprintf(State.pattern, sizeof State.pattern, "%s", pattern);
    ScreenSave* save = OpenWindow(Rect{4, 3, 23, 78}, colours.windowFg, colours.windowBg, 1, NewSave,
                                  WindowFlags::SaveUnder | WindowFlags::Shadow | WindowFlags::Explode);
    DrawStatic(title);
    State.action = kApply;

    int result = RunSelector(name);

    EmptyListings();
    // The drive must be selected before the directory is changed, because the saved path has no
    // drive letter and applies to the current drive. The 0 passed to SelectPhantomFloppy restores
    // the logical floppy without asking for a diskette.
    drives.SelectDrive(State.startDrive);
    SelectPhantomFloppy(static_cast<char>('A' + State.startDrive), 0);
    drives.ChangeDirectory(State.startDirectory);
    RestoreArea(save, FreeAfterRestore);
    RestoreTextState(text);
    CriticalErrorVector().Install(previous);
    return result;
}
