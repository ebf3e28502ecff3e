#include "settings/settings_record.h"

#include <cstring>

SettingsRecord Settings;
MessageColours MessageBoxColours = {15, 4, 14, 15, 4, 15, 0, 10};
HelpColours HelpWindowColours = {0, 3, 14, 14, 13, 14, 4};

void RefreshWorkingColours() {
    std::memcpy(&MessageBoxColours, &Settings.colours.messageWindowFg, sizeof MessageBoxColours);
    std::memcpy(&HelpWindowColours, &Settings.colours.helpWindowFg, sizeof HelpWindowColours);
}

void ResetSettingsState() {
    Settings = SettingsRecord{};
    RefreshWorkingColours();
}
