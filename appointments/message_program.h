#pragma once
// Viewing or editing one message with the external program the settings name, and the
// follow-up questions (delete the message after viewing, delete the .BAK after editing).
#include <cstdint>

enum class ProgramKind { Viewer = 0, Editor = 1 };

// name: the twelve-character message name; attributes: its DOS attribute byte (read-only
// matters for the viewer). 1 when the program ran and its follow-up was answered or done,
// 0 otherwise. The catalogues are released: callers scan again.
int RunMessageProgram(const char* name, uint8_t attributes, ProgramKind kind);
