#include "main/program_state.h"

#include "dialogs/message_box.h"
#include "main/main_menu.h"
#include "settings/settings_record.h"
#include "tui/toolkit_state.h"

void ResetProgramState() {
    ResetToolkitState();
    ResetSettingsState();
    ResetHelpState();
    ResetFrameState();
    InstallScreenHitTests();
}
