/*
 * Holds the settings record and working copies of two colour groups, which follow the record only
 * when RefreshWorkingColours runs.
 */
#include "settings/settings_record.h"

#include <cstring>

namespace session {
SettingsRecord settings;
WorkingColours colours;
}  // namespace session

void RefreshWorkingColours() {
    // Copies eight bytes from messageWindowFg on, so the field order must match MessageColours.
    std::memcpy(&session::colours.messageBox, &session::settings.colours.messageWindowFg,
                sizeof session::colours.messageBox);
    std::memcpy(&session::colours.helpWindow, &session::settings.colours.helpWindowFg,
                sizeof session::colours.helpWindow);
}

void ResetSettingsState() {
    session::settings = SettingsRecord{};
    RefreshWorkingColours();
}
