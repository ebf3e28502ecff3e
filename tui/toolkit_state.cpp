#include "tui/toolkit_state.h"

#include "tui/events.h"
#include "tui/lists.h"
#include "tui/screen_writing.h"

void ResetToolkitState() {
    MouseState = {};
    PointerState = 0;
    BlinkEnabled = 1;
    ListEvent = 0;
    InstallHelpHook({});
}
