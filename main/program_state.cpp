/*
 * Puts each layer's state back first and installs the screens' hit tests last, so that no reset
 * runs after they are in place.
 */
#include "main/program_state.h"

#include "appointments/appointments_state.h"
#include "dialogs/editor_viewer_dialog.h"
#include "help/message_box.h"
#include "main/main_menu.h"
#include "settings/dates.h"
#include "settings/settings_record.h"
#include "tui/toolkit_state.h"

void ResetProgramState() {
    ResetToolkitState();
    ResetSettingsState();
    ResetDatesState();
    ResetHelpState();
    ResetFrameState();
    ResetDialogsState();
    ResetAppointmentsState();
    InstallScreenHitTests();
}
