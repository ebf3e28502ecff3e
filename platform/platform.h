#pragma once
// The services the portable logic uses, one interface each. The programs' entry points set
// them up (host) and tests do the same with the simulated PC.
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/directory_search.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/programs.h"
#include "platform/text_output.h"
#include "platform/video.h"

namespace platform {

struct Services {
    Video* video = nullptr;
    TextOutput* text = nullptr;
    Keyboard* keyboard = nullptr;
    Mouse* mouse = nullptr;
    Clock* clock = nullptr;
    Calendar* calendar = nullptr;
    Files* files = nullptr;
    DirectorySearch* search = nullptr;
    Drives* drives = nullptr;
    Memory* memory = nullptr;
    Programs* programs = nullptr;
    CriticalErrors* criticalErrors = nullptr;
    Environment* environment = nullptr;
};

// The one set of services of the running program.
Services& Current();
void Install(const Services& services);

}  // namespace platform

// Short forms for the logic.
inline platform::Video& Screen() { return *platform::Current().video; }
inline platform::TextOutput& Text() { return *platform::Current().text; }
inline platform::Keyboard& Keys() { return *platform::Current().keyboard; }
inline platform::Mouse& MouseDriver() { return *platform::Current().mouse; }
inline platform::Clock& Ticks() { return *platform::Current().clock; }
inline platform::Calendar& SystemCalendar() { return *platform::Current().calendar; }
inline platform::Files& FileSystem() { return *platform::Current().files; }
inline platform::DirectorySearch& DirSearch() { return *platform::Current().search; }
inline platform::Drives& DriveSystem() { return *platform::Current().drives; }
inline platform::Memory& MemoryArena() { return *platform::Current().memory; }
inline platform::Programs& ProgramStarter() { return *platform::Current().programs; }
inline platform::CriticalErrors& CriticalErrorVector() { return *platform::Current().criticalErrors; }
inline platform::Environment& Process() { return *platform::Current().environment; }
