#pragma once
// The main-menu loop: the bar and the commands it runs.
#include "frame/screen_frame.h"

// autoSearch 1: the once-a-day search of a batch-mode run, which shows something only when a
// message is due today.
void RunMainMenu(int autoSearch);

// The dialogs' own mouse regions, asked by MouseHitTest after the common ones.
void InstallScreenHitTests();
