#pragma once
// Every layer's program-wide values back at their start values and the hooks between the
// layers installed, as at the start of a run: what the tests start each case from.
void ResetProgramState();
