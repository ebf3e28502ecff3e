#pragma once
// KELVARIN.DAT: the one 476-byte record of everything the program remembers between runs.
// The record in memory is the file byte for byte; 16-bit numbers are little-endian on every
// host (LittleEndianWord keeps them so), so the record is written and read as one block.
#include <cstddef>
#include <cstdint>

struct LittleEndianWord {
    uint8_t low = 0;
    uint8_t high = 0;
    operator uint16_t() const { return static_cast<uint16_t>(low | (high << 8)); }
    LittleEndianWord& operator=(uint16_t value) {
        low = static_cast<uint8_t>(value & 0xFF);
        high = static_cast<uint8_t>(value >> 8);
        return *this;
    }
};

// The 42 colour bytes, each a colour number 0..15 (backgrounds 8..15 are the bright ones).
struct ColourScheme {
    uint8_t batchFrameFg = 11;
    uint8_t batchBackground = 1;
    uint8_t batchMessageFg = 14;
    uint8_t mainFieldFg = 7;
    uint8_t mainFieldBg = 8;
    uint8_t titleFg = 15;
    uint8_t titleBg = 6;
    uint8_t reservedColours[2] = {0, 0};  // written back as loaded
    uint8_t helpStringFg = 15;
    uint8_t helpStringBg = 8;
    uint8_t menuPassiveFg = 7;
    uint8_t menuPassiveBg = 8;
    uint8_t menuOptionsFg = 15;
    uint8_t menuOptionsBg = 4;
    uint8_t menuHotKeyFg = 14;
    uint8_t windowFg = 7;
    uint8_t windowBg = 8;
    uint8_t windowTitleFg = 8;
    uint8_t windowTitleBg = 7;
    uint8_t optionPassiveFg = 7;
    uint8_t optionPassiveBg = 8;
    uint8_t optionActiveFg = 14;
    uint8_t optionActiveBg = 4;
    uint8_t mousePassiveFg = 7;
    uint8_t mousePassiveBg = 8;
    uint8_t mouseActiveFg = 14;
    // Info-message group (offsets 42..49): message boxes and the critical-error dialog.
    uint8_t messageWindowFg = 15;
    uint8_t messageWindowBg = 4;
    uint8_t messageTextFg = 14;
    uint8_t messagePassiveFg = 15;
    uint8_t messagePassiveBg = 4;
    uint8_t messageActiveFg = 15;
    uint8_t messageActiveBg = 0;
    uint8_t messageHotKeyFg = 10;
    // Help-field group (offsets 50..56): the help window.
    uint8_t helpWindowFg = 0;
    uint8_t helpWindowBg = 3;
    uint8_t helpHighlightFg = 14;
    uint8_t helpMouseFg = 14;
    uint8_t helpMouseBg = 13;
    uint8_t helpExitFg = 14;
    uint8_t helpExitBg = 4;
};
static_assert(sizeof(ColourScheme) == 42);

constexpr uint8_t kSettingsVersion = 21;
constexpr int kSettingsFileSize = 476;
constexpr int kProgramNameMax = 128;  // characters of editorName / viewerName
constexpr int kOptionsMax = 63;       // characters of editorOptions / viewerOptions

struct SettingsRecord {
    uint8_t version = kSettingsVersion;
    uint8_t checksum = 0;
    LittleEndianWord dailyDate;
    LittleEndianWord weeklyDate;
    LittleEndianWord monthlyDate;
    LittleEndianWord reserved8;  // written back as loaded
    LittleEndianWord weekdayDate;
    LittleEndianWord lastSearchDate;
    uint8_t searchFirst = 0;
    ColourScheme colours;
    char editorName[kProgramNameMax + 1] = {};
    char editorOptions[kOptionsMax + 1] = {};
    uint8_t reserved250[32] = {};  // written back as loaded
    char viewerName[kProgramNameMax + 1] = {};
    char viewerOptions[kOptionsMax + 1] = {};
    uint8_t spare = 0;  // written back as loaded
};
static_assert(sizeof(SettingsRecord) == kSettingsFileSize);
static_assert(offsetof(SettingsRecord, colours) == 15);
static_assert(offsetof(SettingsRecord, editorName) == 57);
static_assert(offsetof(SettingsRecord, viewerName) == 282);
static_assert(offsetof(SettingsRecord, spare) == 475);

// Working copies of the info-message and help-field groups, refreshed only by LoadSettings
// (once the version is accepted) and by the colour screen's OK.
struct MessageColours {
    uint8_t windowFg, windowBg, textFg, passiveFg, passiveBg, activeFg, activeBg, hotKeyFg;
};
struct HelpColours {
    uint8_t windowFg, windowBg, highlightFg, mouseFg, mouseBg, exitFg, exitBg;
};

// The run's settings: the record and the working copies of two of its colour groups.
namespace session {
// The program-wide record, the defaults until LoadSettings replaces them.
extern SettingsRecord settings;
struct WorkingColours {
    MessageColours messageBox{15, 4, 14, 15, 4, 15, 0, 10};
    HelpColours helpWindow{0, 3, 14, 14, 13, 14, 4};
};
extern WorkingColours colours;
}  // namespace session
void RefreshWorkingColours();
// session::settings at its defaults and the working colours refreshed from them.
void ResetSettingsState();
