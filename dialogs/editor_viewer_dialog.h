#pragma once
// The Editor and Viewer commands: the dialog that names the external editor or viewer and the
// options put on its command line.

namespace dialogs {
// The dialogs' program-wide values.
struct DialogsState {
    // The Editor and Viewer dialog's focus: 0 name field, 1 Search, 2 options field, 3 OK,
    // 4 Cancel, 5 Help. It is program-wide because the mouse hit-test moves it.
    int editorViewerFocus = 0;
};
extern DialogsState state;
}  // namespace dialogs

// The dialogs' values at their start values.
void ResetDialogsState();

// editor 1: the editor's settings, 0: the viewer's. Returns 1 when the dialog ended (saved,
// cancelled or out of memory), 0 after a click on another command of the main menu bar.
int EditorViewerDialog(int editor);

// The dialog's own mouse regions (ScreenId::EditorViewer), asked by MouseHitTest after the common ones:
// 1 with session::screen.actionCode set (Accept 13, Cancel result::kCancel, Search 1), 0 otherwise (focus moved
// with the click delivered again, help shown, or nothing hit).
int EditorViewerHitTest();
