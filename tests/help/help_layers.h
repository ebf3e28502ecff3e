#pragma once
// The help layer and the layers below it at their start values, F1 reaching the help window:
// where a test of a library that links the help layer starts (the main program's reset of
// every layer is above them all).
#include "help/message_box.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tui/toolkit_state.h"

inline void ResetHelpLayers() {
    ResetToolkitState();
    ResetSettingsState();
    ResetDatesState();
    ResetHelpState();
}
