#pragma once
// Message boxes (one line, Ok, optionally Cancel, and Help while a topic is current) and the
// help window that shows a topic's body.
#include "tui/windows.h"

// A topic is a run of lines: the title, the body lines, then an empty line. A HelpTopic refers
// to the title entry; nullptr means no topic.
using HelpTopic = const char* const*;

extern const char* const StandardHelpHeader[];

namespace session {
struct HelpState {
    // The topic F1 shows. The help window clears it while open and puts it back on closing.
    HelpTopic currentHelpTopic = nullptr;
    // Lines drawn at the top of every help window above a divider, ending with an empty line
    // (at most 12). Start-up sets it to StandardHelpHeader, which is also its start value.
    const char* const* helpHeaderLines = StandardHelpHeader;
};
extern HelpState help;
}  // namespace session

// 13 when Ok was chosen, 27 otherwise (Cancel, Esc).
int MessageBox(const char* text, int withCancel);
int ShowNotice(const char* text);   // Ok only
int AskOkCancel(const char* text);  // Ok and Cancel
// Opens the help window on CurrentHelpTopic; nothing when there is none.
void ShowHelp();
// Lets the toolkit's F1, right button and Help buttons open ShowHelp; start-up does it once.
void InstallHelpKey();
// No current topic, the standard header, and the help key installed.
void ResetHelpState();
void HelpWindow();

// The static save area that the message box and the critical-error dialog share: large enough
// for the widest box (rows 9-17 with the shadow row, all 80 columns).
ScreenSave* MessageSaveArea();
