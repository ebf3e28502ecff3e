#pragma once
// The dialogs' layer and those below it at their start values, with the dialogs' own mouse
// regions installed as the main menu installs them.
#include "dialogs/colour_screen.h"
#include "dialogs/editor_viewer_dialog.h"
#include "frame/screen_frame.h"
#include "tests/help/help_layers.h"

inline void ResetDialogLayers() {
    ResetHelpLayers();
    ResetFrameState();
    ResetDialogsState();
    InstallScreenHitTest(ScreenId::EditorViewer, EditorViewerHitTest);
    InstallScreenHitTest(ScreenId::Colours, ColourScreenHitTest);
}
