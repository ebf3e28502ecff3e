/*
 * Defines the shared state record; resetting it also drops the help hook, which the record does
 * not hold.
 */
#include "tui/toolkit_state.h"

namespace toolkit {
ToolkitState state;
}  // namespace toolkit

void ResetToolkitState() {
    toolkit::state = {};
    InstallHelpHook({});
}
