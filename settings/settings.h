#pragma once
// Loading and saving KELVARIN.DAT, and safe reading of the record's
// string fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos_error.h"
#include "settings/settings_record.h"

// SettingsError: NoError, a file-system error number (2, 13, 22, 24, 28, ...), BadFile (9)
// for a short read, a short write or a bad checksum, or the program's own IncorrectVersion (86).

// Fills session::settings from the file; 0 or the SettingsError. The record is left as it was when
// the file cannot be used. The caller shows the notice (ReportSettingsError).
[[nodiscard]] int LoadSettings();
// Writes session::settings (with a fresh checksum); 0 or the SettingsError. Under the folder's lock,
// what this run changed since its load or its last save (the batch dates, the last search,
// each colour byte, the programs and their options) goes over the file as it is now, the rest
// stays as another run left it; a file that is no valid record gets this run's whole record;
// nothing is written when the file already holds what would be written. The file keeps its
// mode, group and owner: it is replaced by a new one where that can have them, else written
// in place. A failing device asks the installed critical-error handler once a save, after
// the lock has been given up; Retry saves again from the start.
[[nodiscard]] int SaveSettings();

// Sum of record bytes 2..475 modulo 256.
uint8_t SettingsChecksum(const SettingsRecord& record);

// A string field of a loaded file need not hold its NUL: its text ends at the NUL or after
// the field's N - 1 characters (128 or 63), and nothing past the field is ever read; the
// bytes themselves stay as loaded. Every reader of editorName, editorOptions, viewerName and
// viewerOptions goes through these.
template <std::size_t N>
constexpr std::string_view FieldText(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N - 1 && field[length] != '\0') ++length;
    return std::string_view(field, length);
}

// Copies the field's text and a NUL into out (size bytes, at least 1); returns the length
// copied. The text is cut short when out is too small.
template <std::size_t N>
std::size_t CopyFieldText(const char (&field)[N], char* out, std::size_t size) {
    std::string_view text = FieldText(field);
    std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
    for (std::size_t i = 0; i < length; ++i) out[i] = text[i];
    out[length] = '\0';
    return length;
}
