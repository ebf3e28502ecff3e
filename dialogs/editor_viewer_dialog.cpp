#include "dialogs/editor_viewer_dialog.h"

#include <cstdio>
#include <cstring>

#include "dialogs/file_selector.h"
#include "frame/screen_frame.h"
#include "help/help_topics.h"
#include "help/message_box.h"
#include "help/settings_notices.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "tui/buttons.h"
#include "tui/events.h"
#include "tui/line_editor.h"
#include "tui/screen_writing.h"
#include "tui/toolkit_state.h"
#include "tui/windows.h"

namespace dialogs {
DialogsState state;
}

void ResetDialogsState() { dialogs::state = dialogs::DialogsState{}; }

namespace {

// The values follow the Tab order and are the numbers kept in editorViewerFocus. A new control
// also needs kFocusCount raised, or the wrap-around skips it.
enum Focus { FocusName = 0, FocusSearch = 1, FocusOptions = 2, FocusOk = 3, FocusCancel = 4, FocusHelp = 5 };
constexpr int kFocusCount = 6;

// What a pass of the loop does; the hit-test reports Accept, Cancel and Search in session::screen.actionCode.
enum Action { ActNothing, ActAccept, ActCancel, ActNext, ActPrevious, ActSearch, ActMouse, ActNoMemory };
constexpr int kActionAccept = 13;
constexpr int kActionSearch = 1;

// Both fields cover columns 15 to 65, that is 15 + 51 - 1; the hit-test uses the same sum.
constexpr int kFieldWidth = 51;
constexpr int kNameRow = 8;
constexpr int kOptionsRow = 16;
constexpr int kFieldColumn = 15;
constexpr int kButtonRow = 20;
constexpr int kSearchRow = 11;
constexpr int kSearchColumn = 55;

constexpr char kStatus[] = "Type - change, Enter - ok, Tab - change field, F1 - help";
constexpr char kEscHint[] = " < ^Esc^ - cancel > ";
constexpr char kSearchButton[] = " < Search > ";
constexpr char kNotFound[] = "Warning! Can't find the file using the given name.";
constexpr char kSelectorTitle[] = " Set the file name ";
constexpr char kNoName[] = "no name";
constexpr char kNoOptions[] = "no options";
// With all the DOS attribute bits set the search also accepts hidden and system files, so a
// program marked that way does not raise the warning.
constexpr uint16_t kEveryAttribute = 0x3F;

// A caret pair encloses the hot-key text and takes no column: the Cancel text has 20 characters,
// fills the 18 columns from 36 to 53, and Help starts at 54.
constexpr ButtonPlace kButtons[] = {
    {FocusOk, 28, " < OK > ", 29, 35},
    {FocusCancel, 36, " < ^Esc^ - cancel > ", 36, 53},
    {FocusHelp, 54, " < ^F1^ - help > ", 54, 67},
};

// The texts of the two variants: editor first.
struct Variant {
    const char* title;
    const char* nameLabel;
};
// Index 0 is the viewer and 1 the editor, as the dialog's editor argument selects them.
constexpr Variant kVariants[2] = {
    {" Set the Viewer ", " Viewer Name "},
    {" Set the Editor ", " Editor Name "},
};

// The texts being edited, each with one byte more than its limit for the NUL. They reach the
// settings through StoreText on an accept, so a cancel before that leaves the settings alone.
struct Working {
    char name[kProgramNameMax + 1];
    char options[kOptionsMax + 1];
};

void DrawFrame(const Variant& variant) {
    const ColourScheme& c = session::settings.colours;
    OpenWindow(Rect{4, 11, 21, 69}, c.windowFg, c.windowBg, 1, nullptr, WindowFlags::Shadow | WindowFlags::Explode);
    OpenWindow(Rect{6, 13, 12, 67}, c.windowFg, c.windowBg, 1, nullptr, WindowFlags::None);
    OpenWindow(Rect{14, 13, 18, 67}, c.windowFg, c.windowBg, 0, nullptr, WindowFlags::None);
    WriteText(4, 33, c.windowTitleFg, c.windowTitleBg, variant.title);
    WriteText(6, 16, c.windowTitleFg, c.windowTitleBg, variant.nameLabel);
    WriteText(14, 16, c.windowTitleFg, c.windowTitleBg, " Options ");
}

// The format pads to 51 characters and cuts there, so a short text also wipes what a longer one
// left on the row. The text for an empty field is a placeholder on the screen and does not enter
// the working copy.
void DrawField(int row, const char* text, const char* empty) {
    const ColourScheme& c = session::settings.colours;
    char shown[kFieldWidth + 1];
    std::snprintf(shown, sizeof shown, "%-*.*s", kFieldWidth, kFieldWidth, text[0] != '\0' ? text : empty);
    WriteText(row, kFieldColumn, c.windowFg, c.windowBg, shown);
}

// Leaves out the text field that has the focus, because NextAction hands that one to EditLine in
// the active colours right afterwards.
void DrawControls(const Working& work) {
    const ColourScheme& c = session::settings.colours;
    int focus = dialogs::state.editorViewerFocus;
    if (focus != FocusName) DrawField(kNameRow, work.name, kNoName);
    if (focus != FocusOptions) DrawField(kOptionsRow, work.options, kNoOptions);
    bool searchActive = focus == FocusSearch;
    WriteMarkup(kSearchRow, kSearchColumn, searchActive ? c.optionActiveFg : c.optionPassiveFg,
                searchActive ? c.optionActiveBg : c.optionPassiveBg, c.optionActiveFg, kSearchButton);
    DrawButtonRow(kButtonRow, kButtons, [&](const ButtonPlace& button) {
        bool active = focus == button.focus;
        return ButtonLook{active ? c.optionActiveFg : c.optionPassiveFg, active ? c.optionActiveBg : c.optionPassiveBg,
                          c.optionActiveFg};
    });
}

bool IsKey(EventCode event, uint8_t scan) { return IsExtended(event) && ScanOf(event) == scan; }

// The buttons' keys (focus 1, 3, 4 or 5).
Action ButtonAction(EventCode event) {
    int& focus = dialogs::state.editorViewerFocus;
    if (EventKind(event) != 0) return ActMouse;
    if (event == KeyTab || IsKey(event, ScanRight)) return ActNext;
    if (event == KeyShiftTab || IsKey(event, ScanLeft)) return ActPrevious;
    if (IsKey(event, ScanUp)) {
        focus = focus == FocusSearch ? FocusName : FocusOptions;
        return ActNothing;
    }
    if (IsKey(event, ScanDown)) {
        if (focus == FocusSearch) focus = FocusOptions;
        return ActNothing;
    }
    if (event == KeyEsc) return ActCancel;
    if (event != KeyEnter) return ActNothing;
    switch (focus) {
    case FocusSearch: return ActSearch;
    case FocusOk: return ActAccept;
    case FocusCancel: return ActCancel;
    default:
        ShowHelp();
        focus = FocusName;
        return ActNothing;
    }
}

Action FieldAction(int result) {
    switch (result) {
    case 0: return ActAccept;
    case result::kCancel: return ActCancel;
    case result::kNextField: return ActNext;
    case result::kPreviousField: return ActPrevious;
    case result::kOutside: return ActMouse;
    // -1: the line editor found no memory for its working copy; the dialog ends as it
    // does when the file selector runs out, with the notice and nothing saved.
    default: return ActNoMemory;
    }
}

// Waits in the way the focus calls for: a text field hands control to EditLine until that ends
// with a result, while Search and the buttons read a single event.
Action NextAction(Working& work) {
    const ColourScheme& c = session::settings.colours;
    switch (dialogs::state.editorViewerFocus) {
    case FocusName:
        return FieldAction(EditLine(kNameRow, kFieldColumn, c.optionActiveFg, c.optionActiveBg, work.name, kFieldWidth,
                                    kProgramNameMax));
    case FocusOptions:
        return FieldAction(EditLine(kOptionsRow, kFieldColumn, c.optionActiveFg, c.optionActiveBg, work.options,
                                    kFieldWidth, kOptionsMax));
    default: return ButtonAction(ReadEvent(NoRepeat));
    }
}

// Clears the whole field first, so no tail of a longer old text stays behind the new one, and
// copies at most size - 1 bytes, so a NUL ends it. The size passed must include that NUL.
void StoreText(char* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    std::memcpy(field, text, strnlen(text, size - 1));
}

void ShowNotEnoughMemory() {
    session::help.currentHelpTopic = TopicOf(Topic::NotEnoughMemory);
    ShowNotice(TitleOf(Topic::NotEnoughMemory));
}

}  // namespace

int EditorViewerDialog(int editor) {
    char* nameField = editor ? session::settings.editorName : session::settings.viewerName;
    char* optionsField = editor ? session::settings.editorOptions : session::settings.viewerOptions;
    Working work;
    // A loaded file's fields need not end in a NUL within their size.
    CopyFieldText(editor ? session::settings.editorName : session::settings.viewerName, work.name, sizeof work.name);
    CopyFieldText(editor ? session::settings.editorOptions : session::settings.viewerOptions, work.options,
                  sizeof work.options);
    // The focus outlives the dialog, so each opening has to set it.
    dialogs::state.editorViewerFocus = FocusName;
    DrawFrame(kVariants[editor ? 1 : 0]);

    for (;;) {
        const ColourScheme& c = session::settings.colours;
        // Repeated on each pass, because help, a notice or the selector may have replaced the
        // status line or the help topic.
        ShowStatus(kStatus);
        WriteMarkup(kStatusRow, kStatusEscColumn, c.optionPassiveFg, c.optionPassiveBg, c.optionActiveFg, kEscHint);
        session::help.currentHelpTopic = TopicOf(Topic::SetNameAndOption);
        DrawControls(work);

        Action action = NextAction(work);
        if (action == ActMouse) {
            // On 0 the pass starts over, so that a focus moved by the hit-test is drawn and its
            // field's editor runs.
            if (MouseHitTest(ScreenId::EditorViewer) == 0) continue;
            if (session::screen.actionCode == result::kMenuBar) return 0;
            if (session::screen.actionCode == result::kCancel)
                action = ActCancel;
            else if (session::screen.actionCode == kActionAccept)
                action = ActAccept;
            else if (session::screen.actionCode == kActionSearch)
                action = ActSearch;
            else
                continue;
        }
        int& focus = dialogs::state.editorViewerFocus;
        switch (action) {
        // The focus wraps at both ends: Help goes on to (5 + 1) % 6 = 0, the name, and the name
        // goes back to (0 + 6 - 1) % 6 = 5.
        case ActNext: focus = (focus + 1) % kFocusCount; break;
        case ActPrevious: focus = (focus + kFocusCount - 1) % kFocusCount; break;
        case ActCancel: return 1;
        case ActNoMemory: ShowNotEnoughMemory(); return 1;
        case ActSearch: {
            SelectorColours colours{c.windowFg,        c.windowBg,        c.windowTitleFg,  c.windowTitleBg,
                                    c.optionPassiveFg, c.optionPassiveBg, c.optionActiveFg, c.optionActiveBg,
                                    c.optionActiveFg,  c.windowBg};
            // Results other than -1 lead back to the name field, where a chosen file's path
            // already stands in work.name for the user to confirm.
            if (FileSelector(work.name, "*.*", colours, kSelectorTitle) == -1) {
                ShowNotEnoughMemory();
                return 1;
            }
            focus = FocusName;
            break;
        }
        case ActAccept: {
            platform::FindData found;
            // An empty name skips the search and is stored as it is. Otherwise the question comes
            // only when the search fails, and the answer 27, the code of Esc, returns to the name
            // with nothing stored.
            if (work.name[0] != '\0' && DirSearch().FindFirst(work.name, kEveryAttribute, found) != 0 &&
                AskOkCancel(kNotFound) == 27) {
                focus = FocusName;
                break;
            }
            StoreText(nameField, kProgramNameMax + 1, work.name);
            // The name is in the settings in memory by now, but not yet saved. A click on OK while
            // the name has the focus also stops here and shows the options first.
            if (focus == FocusName) {
                focus = FocusOptions;
                break;
            }
            StoreText(optionsField, kOptionsMax + 1, work.options);
            SaveSettingsShowingErrors();
            return 1;
        }
        default: break;
        }
    }
}

int EditorViewerHitTest() {
    int row = toolkit::state.mouseState.row;
    int column = toolkit::state.mouseState.column;
    if (row == kButtonRow) {
        switch (ButtonFocusAt(kButtons, column)) {
        case FocusOk: session::screen.actionCode = kActionAccept; return 1;
        case FocusCancel: session::screen.actionCode = result::kCancel; return 1;
        case FocusHelp: ShowHelp(); break;
        default: break;
        }
        return 0;
    }
    if ((row == kNameRow || row == kOptionsRow) && column >= kFieldColumn && column < kFieldColumn + kFieldWidth) {
        dialogs::state.editorViewerFocus = row == kNameRow ? FocusName : FocusOptions;
        toolkit::state.mouseState.clickKind = 1;  // the field's editor takes the same click
        return 0;
    }
    // The button text is 12 characters wide, so from column 55 it ends at 66.
    if (row == kSearchRow && column >= kSearchColumn && column <= 66) {
        session::screen.actionCode = kActionSearch;
        return 1;
    }
    return 0;
}
