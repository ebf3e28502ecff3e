#pragma once
// The notices of KELVARIN.DAT's errors: loading and saving report what happened, these show it.

// Shows the notice of the error's topic; error is not 0.
void ReportSettingsError(int error);
// LoadSettings or SaveSettings, then the notice of an error.
void LoadSettingsShowingErrors();
void SaveSettingsShowingErrors();
