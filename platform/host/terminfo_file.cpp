#include "platform/host/terminfo_file.h"

namespace platform::host {

namespace {

constexpr int kMagic16 = 0432;   // numbers of 16 bits
constexpr int kMagic32 = 01036;  // numbers of 32 bits
// What ncurses knows and keeps: more standard capabilities than these, or a longer name
// field, it reads in a way of its own.
constexpr int kBooleanCount = 44, kNumberCount = 39, kStringCount = 414;
constexpr int kMaxNameSize = 512;
// ncurses refuses an extended section with this many names or offsets.
constexpr int kExtendedLimit = 16384;
constexpr int kAbsent = -1, kCancelled = -2;

int Signed16(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

int Signed32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// The bytes read in order, as ncurses reads them.
struct Cursor {
    std::string_view bytes;
    size_t at = 0;

    // The next count bytes, or nullptr when the bytes end first.
    const unsigned char* Take(size_t count) {
        if (bytes.size() - at < count) return nullptr;
        const unsigned char* taken = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        at += count;
        return taken;
    }
    // The pad byte that brings a section to an even offset: ncurses reads past it, and takes
    // its absence at the end of the bytes as no fault.
    void Pad(int length) {
        if (length % 2 != 0 && at < bytes.size()) ++at;
    }
};

// Every offset of a table is absent, cancelled or inside its text; ncurses takes any other
// as absent, a leniency left to it.
bool OffsetsInside(const unsigned char* offsets, int count, size_t textSize) {
    for (int i = 0; i < count; ++i) {
        int offset = Signed16(offsets + 2 * i);
        if (offset == kAbsent || offset == kCancelled) continue;
        if (offset < 0 || static_cast<size_t>(offset) >= textSize) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string_view> TerminfoFile::StringAt(const Table& table, int index) {
    if (index < 0 || index >= table.count) return std::nullopt;
    int offset = Signed16(table.offsets + 2 * index);
    if (offset < 0 || static_cast<size_t>(offset) >= table.text.size()) return std::nullopt;
    std::string_view rest = table.text.substr(static_cast<size_t>(offset));
    size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    return rest.substr(0, end);
}

TerminfoRead TerminfoFile::Parse(std::string_view bytes) {
    *this = TerminfoFile{};
    Cursor in{bytes.substr(0, kTerminfoReadLimit)};
    const unsigned char* header = in.Take(12);
    if (header == nullptr) return TerminfoRead::NotEntry;
    int magic = header[0] | header[1] << 8;
    if (magic != kMagic16 && magic != kMagic32) return TerminfoRead::NotEntry;
    numberWidth_ = magic == kMagic32 ? 4 : 2;
    int nameSize = Signed16(header + 2), booleanCount = Signed16(header + 4);
    int numberCount = Signed16(header + 6), stringCount = Signed16(header + 8);
    int tableSize = Signed16(header + 10);
    if (nameSize < 0 || booleanCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0) {
        return TerminfoRead::NotEntry;
    }
    if (nameSize > kMaxNameSize || booleanCount > kBooleanCount || numberCount > kNumberCount ||
        stringCount > kStringCount) {
        return TerminfoRead::Doubtful;
    }
    // Without offsets ncurses reads no string table, and takes its bytes for what follows.
    if (stringCount == 0 && tableSize != 0) return TerminfoRead::Doubtful;
    // A name field cut short ncurses fills with NULs and reads on.
    if (in.Take(static_cast<size_t>(nameSize)) == nullptr) return TerminfoRead::Doubtful;

    const unsigned char* booleans = in.Take(static_cast<size_t>(booleanCount));
    if (booleans == nullptr) return TerminfoRead::NotEntry;
    in.Pad(nameSize + booleanCount);
    const unsigned char* numbers = in.Take(static_cast<size_t>(numberCount * numberWidth_));
    const unsigned char* offsets = numbers ? in.Take(static_cast<size_t>(stringCount) * 2) : nullptr;
    const unsigned char* text = offsets ? in.Take(static_cast<size_t>(tableSize)) : nullptr;
    if (text == nullptr) return TerminfoRead::NotEntry;
    booleans_ = {reinterpret_cast<const char*>(booleans), static_cast<size_t>(booleanCount)};
    numbers_ = numbers;
    numberCount_ = numberCount;
    strings_ = {offsets, stringCount, {reinterpret_cast<const char*>(text), static_cast<size_t>(tableSize)}};
    if (!OffsetsInside(offsets, stringCount, strings_.text.size())) return TerminfoRead::Doubtful;

    // The extended section, when the bytes go on for its header.
    in.Pad(tableSize);
    const unsigned char* extended = in.Take(10);
    if (extended == nullptr) return TerminfoRead::Entry;
    int extBooleans = Signed16(extended), extNumbers = Signed16(extended + 2);
    int extStrings = Signed16(extended + 4), extUsed = Signed16(extended + 6);
    int extTableSize = Signed16(extended + 8);
    // ncurses passes over an extended section with a negative count.
    if (extBooleans < 0 || extNumbers < 0 || extStrings < 0 || extUsed < 0 || extTableSize < 0) {
        return TerminfoRead::Doubtful;
    }
    // Each extended capability has a name; each extended string a value besides.
    int names = extBooleans + extNumbers + extStrings;
    if (names >= kExtendedLimit || extStrings + names >= kExtendedLimit) return TerminfoRead::NotEntry;
    if (in.Take(static_cast<size_t>(extBooleans)) == nullptr) return TerminfoRead::NotEntry;
    in.Pad(extBooleans);
    const unsigned char* extNumberBytes = in.Take(static_cast<size_t>(extNumbers * numberWidth_));
    const unsigned char* extOffsets = extNumberBytes ? in.Take(static_cast<size_t>(extStrings + names) * 2) : nullptr;
    const unsigned char* extText = extOffsets ? in.Take(static_cast<size_t>(extTableSize)) : nullptr;
    if (extText == nullptr) return TerminfoRead::NotEntry;
    std::string_view extTextView{reinterpret_cast<const char*>(extText), static_cast<size_t>(extTableSize)};
    extendedValues_ = {extOffsets, extStrings, extTextView};
    if (!OffsetsInside(extOffsets, extStrings, extTextView.size())) return TerminfoRead::Doubtful;

    // The names follow the values in the table. ncurses finds where by adding up the values'
    // lengths, and counts on every name lying inside the table; that and the header's count
    // of the strings held hold for any entry that tic writes.
    size_t namesStart = 0;
    int held = names;
    for (int i = 0; i < extStrings; ++i) {
        std::optional<std::string_view> value = StringAt(extendedValues_, i);
        if (!value) continue;  // absent, cancelled, or without its NUL: absent, as ncurses has it
        namesStart += value->size() + 1;
        ++held;
    }
    if (held != extUsed || namesStart > extTextView.size()) return TerminfoRead::Doubtful;
    Table allNames{extOffsets + 2 * extStrings, names, extTextView.substr(namesStart)};
    for (int i = 0; i < names; ++i) {
        if (!StringAt(allNames, i)) return TerminfoRead::Doubtful;
    }
    extendedNames_ = {allNames.offsets + 2 * (extBooleans + extNumbers), extStrings, allNames.text};
    return TerminfoRead::Entry;
}

bool TerminfoFile::Boolean(int index) const {
    return index >= 0 && static_cast<size_t>(index) < booleans_.size() && booleans_[index] == 1;
}

int TerminfoFile::Number(int index) const {
    if (index < 0 || index >= numberCount_) return kAbsent;
    const unsigned char* at = numbers_ + index * numberWidth_;
    return numberWidth_ == 4 ? Signed32(at) : Signed16(at);
}

std::string_view TerminfoFile::String(int index) const { return StringAt(strings_, index).value_or(""); }

std::string_view TerminfoFile::ExtendedString(std::string_view name) const {
    for (int i = 0; i < extendedNames_.count; ++i) {
        if (StringAt(extendedNames_, i) == name) return StringAt(extendedValues_, i).value_or("");
    }
    return "";
}

const StandardCapability* FindStandardCapability(std::string_view name, CapabilityKind kind) {
    for (const StandardCapability& row : kStandardCapabilities) {
        if (row.name == name && row.kind == kind) return &row;
    }
    return nullptr;
}

}  // namespace platform::host
