#pragma once
// The toolkit's program-wide values (the mouse and pointer state, the blink switch, the last
// list event) back at their start values, and no help hook; for a fresh run and for tests.
void ResetToolkitState();
