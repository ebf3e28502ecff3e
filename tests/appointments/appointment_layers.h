#pragma once
// The appointments' layer and those below it at their start values, with the message windows'
// and the make-file dialog's mouse regions installed as the main menu installs them.
#include "appointments/appointments_state.h"
#include "appointments/make_file.h"
#include "appointments/message_windows.h"
#include "tests/dialogs/dialog_layers.h"

inline void ResetAppointmentLayers() {
    ResetDialogLayers();
    ResetAppointmentsState();
    InstallScreenHitTest(ScreenId::SearchMessages, [] { return MessageWindowsHitTest(ScanMode::Search); });
    InstallScreenHitTest(ScreenId::AppointmentMessages, [] { return MessageWindowsHitTest(ScanMode::Appointments); });
    InstallScreenHitTest(ScreenId::MakeFile, MakeFileHitTest);
}
