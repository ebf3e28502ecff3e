#pragma once
// A compiled terminfo entry (term(5)), read in place over the bytes of its file: the
// standard capabilities by their index in ncurses' order, the extended strings by name.
// Both layouts are read: the legacy one with 16-bit numbers and the one with 32-bit numbers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::host {

// What a look at a file's bytes found.
enum class TerminfoRead {
    Entry,
    // Bytes that ncurses refuses as well (another magic, a section cut short, a negative
    // count): a search for the entry goes on with the next folder, as ncurses' does.
    NotEntry,
    // Bytes that ncurses reads in a lenient way of its own (an offset past its table, more
    // capabilities than it knows, a name field longer than it keeps): only ncurses can say
    // what they mean, so the search stops and hands over to it.
    Doubtful,
};

// ncurses reads at most this many bytes of a file and takes a longer file as its first
// this-many bytes.
constexpr size_t kTerminfoReadLimit = 32769;

class TerminfoFile {
public:
    // Views the bytes, which must outlive every look-up; reads at most kTerminfoReadLimit.
    [[nodiscard]] TerminfoRead Parse(std::string_view bytes);

    // Set only by a byte of 1: ncurses takes any other value (a cancelled one, noise) as unset.
    bool Boolean(int index) const;
    // Negative: absent or cancelled.
    int Number(int index) const;
    // Empty: absent, cancelled, empty, or not ended by a NUL inside its table. The terminal
    // treats all of them alike: the capability is not there.
    std::string_view String(int index) const;
    // The first extended string of that name, empty as above.
    std::string_view ExtendedString(std::string_view name) const;

private:
    struct Table {
        const unsigned char* offsets = nullptr;  // 16-bit little-endian offsets into text
        int count = 0;
        std::string_view text;
    };
    // The string at that index, or nothing when absent, cancelled or without its NUL.
    static std::optional<std::string_view> StringAt(const Table& table, int index);

    std::string_view booleans_;
    const unsigned char* numbers_ = nullptr;
    int numberCount_ = 0;
    int numberWidth_ = 2;  // bytes
    Table strings_;
    Table extendedValues_;
    // The names of the extended strings; the booleans' and numbers' names come before them.
    Table extendedNames_;
};

enum class CapabilityKind { Boolean, Number, String };

struct StandardCapability {
    std::string_view name;  // terminfo's name
    CapabilityKind kind;
    int index;  // in ncurses' order: boolnames[], numnames[], strnames[] of <term.h>
};

// The standard capabilities this program reads. gn and hc: setupterm refuses a generic or a
// hard-copy terminal, and so must the reader of the entry files.
inline constexpr StandardCapability kStandardCapabilities[] = {
    {"gn", CapabilityKind::Boolean, 6},     {"hc", CapabilityKind::Boolean, 7},
    {"colors", CapabilityKind::Number, 13}, {"civis", CapabilityKind::String, 13},
    {"cnorm", CapabilityKind::String, 16},  {"smacs", CapabilityKind::String, 25},
    {"smcup", CapabilityKind::String, 28},  {"rmacs", CapabilityKind::String, 38},
    {"rmcup", CapabilityKind::String, 40},  {"rmkx", CapabilityKind::String, 88},
    {"kdch1", CapabilityKind::String, 59},  {"kcud1", CapabilityKind::String, 61},
    {"kf1", CapabilityKind::String, 66},    {"kf10", CapabilityKind::String, 67},
    {"kf2", CapabilityKind::String, 68},    {"kf3", CapabilityKind::String, 69},
    {"kf4", CapabilityKind::String, 70},    {"kf5", CapabilityKind::String, 71},
    {"kf6", CapabilityKind::String, 72},    {"kf7", CapabilityKind::String, 73},
    {"kf8", CapabilityKind::String, 74},    {"kf9", CapabilityKind::String, 75},
    {"khome", CapabilityKind::String, 76},  {"kich1", CapabilityKind::String, 77},
    {"kcub1", CapabilityKind::String, 79},  {"knp", CapabilityKind::String, 81},
    {"kpp", CapabilityKind::String, 82},    {"kcuf1", CapabilityKind::String, 83},
    {"kcuu1", CapabilityKind::String, 87},  {"acsc", CapabilityKind::String, 146},
    {"kcbt", CapabilityKind::String, 148},  {"enacs", CapabilityKind::String, 155},
    {"kend", CapabilityKind::String, 164},  {"kf11", CapabilityKind::String, 216},
    {"kf12", CapabilityKind::String, 217},  {"kmous", CapabilityKind::String, 355},
};

// The row of that name and kind, or nullptr.
const StandardCapability* FindStandardCapability(std::string_view name, CapabilityKind kind);

}  // namespace platform::host
