// The terminal database read from its entry files, held against ncurses reading the same.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/terminfo.h"
#include "platform/host/terminfo_file.h"
// Last: <term.h>'s macros have everyday names (lines, columns, tab, ...).
#include "tests/support/ncurses_entry.h"

// ncurses keeps the folders it searched and, when it makes that list anew, loses the copy of
// its default folder that an empty item of the old list stood for. A program calls setupterm
// once; these tests call it again and again under changing variables. (Read by the leak
// sanitizer, where the build has it.)
extern "C" const char* __lsan_default_suppressions() { return "leak:_nc_first_db\n"; }

namespace platform::host {
namespace {

using namespace std::string_literals;

// --- Entries built from their parts, laid out as tic lays them out ----------------------

void Put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// An entry's parts, put together as tic lays them out.
class Entry {
public:
    Entry& Wide() { return wide_ = true, *this; }  // 32-bit numbers
    Entry& Booleans(std::string bytes) { return booleans_ = std::move(bytes), *this; }
    Entry& Numbers(std::vector<int> numbers) { return numbers_ = std::move(numbers), *this; }
    Entry& Colours(int colours) {
        numbers_.assign(14, -1);
        numbers_[13] = colours;
        return *this;
    }
    Entry& String(int index, std::string value) { return Offset(index, Add(table_, value)); }
    Entry& Cancelled(int index) { return Offset(index, -2); }
    // An offset written as it is.
    Entry& Offset(int index, int offset) {
        if (static_cast<int>(offsets_.size()) <= index) offsets_.resize(static_cast<size_t>(index) + 1, -1);
        offsets_[static_cast<size_t>(index)] = offset;
        return *this;
    }
    Entry& TableEnd(std::string bytes) { return table_ += bytes, *this; }  // after the strings
    Entry& Extended(std::string name, std::string value) {
        extendedValues_.push_back(Add(extendedTable_, value));
        ++held_;
        return ExtendedName(std::move(name));
    }
    Entry& ExtendedCancelled(std::string name) {
        extendedValues_.push_back(-2);
        return ExtendedName(std::move(name));
    }
    Entry& ExtendedBoolean(std::string name) {
        extendedBooleans_.push_back(std::move(name));
        return *this;
    }
    Entry& NoPadBeforeExtended() { return padBeforeExtended_ = false, *this; }
    Entry& HeldError(int error) { return heldError_ = error, *this; }  // in the count of strings held

    std::string Bytes() const {
        const std::string names = "kel|test entry";
        std::string out;
        Put16(out, wide_ ? 01036 : 0432);
        for (size_t size : {names.size() + 1, booleans_.size(), numbers_.size(), offsets_.size(), table_.size()}) {
            Put16(out, static_cast<int>(size));
        }
        out += names + '\0' + booleans_;
        if (out.size() % 2) out += '\0';
        for (int number : numbers_) {
            Put16(out, number);
            if (wide_) Put16(out, number >> 16);
        }
        for (int offset : offsets_) Put16(out, offset);
        out += table_;
        if (extendedNames_.empty() && extendedBooleans_.empty()) return out;

        if (table_.size() % 2 && padBeforeExtended_) out += '\0';
        // The names: the booleans', then the strings', after the values.
        std::string nameTable;
        std::vector<int> nameOffsets;
        for (const std::vector<std::string>* list : {&extendedBooleans_, &extendedNames_}) {
            for (const std::string& name : *list) nameOffsets.push_back(Add(nameTable, name));
        }
        Put16(out, static_cast<int>(extendedBooleans_.size()));
        Put16(out, 0);
        Put16(out, static_cast<int>(extendedNames_.size()));
        Put16(out, held_ + static_cast<int>(nameOffsets.size()) + heldError_);
        Put16(out, static_cast<int>(extendedTable_.size() + nameTable.size()));
        out += std::string(extendedBooleans_.size(), '\1');
        if (extendedBooleans_.size() % 2) out += '\0';
        for (int offset : extendedValues_) Put16(out, offset);
        for (int offset : nameOffsets) Put16(out, offset);
        return out + extendedTable_ + nameTable;
    }

private:
    static int Add(std::string& table, const std::string& value) {
        int offset = static_cast<int>(table.size());
        table += value + '\0';
        return offset;
    }
    Entry& ExtendedName(std::string name) {
        extendedNames_.push_back(std::move(name));
        return *this;
    }

    bool wide_ = false, padBeforeExtended_ = true;
    std::string booleans_, table_, extendedTable_;
    std::vector<int> numbers_, offsets_, extendedValues_;
    std::vector<std::string> extendedNames_, extendedBooleans_;
    int held_ = 0, heldError_ = 0;
};

std::string Cut(std::string bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

std::string Poke16(std::string bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    return bytes;
}

// --- The table of capabilities ---------------------------------------------------------

TEST(TerminfoCapabilities, EveryRowNamesNcursesCapabilityAtItsIndex) {
    for (const StandardCapability& row : kStandardCapabilities) {
        const char* const* names = row.kind == CapabilityKind::Boolean  ? boolnames
                                   : row.kind == CapabilityKind::Number ? numnames
                                                                        : strnames;
        int count = row.kind == CapabilityKind::Boolean  ? BOOLCOUNT
                    : row.kind == CapabilityKind::Number ? NUMCOUNT
                                                         : STRCOUNT;
        ASSERT_LT(row.index, count) << row.name;
        EXPECT_EQ(row.name, names[row.index]);
    }
}

// --- The parser's edges -------------------------------------------------------------------

const std::string kPlain = Entry().Colours(256).String(13, "civ").Cancelled(16).Bytes();
// An odd string table ("ab" and its NUL), a pad, the extended section.
const std::string kWithExtended =
    Entry().Colours(8).String(13, "ab").ExtendedBoolean("AX").Extended("Se", "reset").Extended("Ss", "shape").Bytes();

// Where kPlain's numbers end: the header, the names and their pad, 14 numbers.
constexpr size_t kPlainNumbersEnd = 12 + 16 + 14 * 2;

struct ParseCase {
    const char* label;
    std::string bytes;
    TerminfoRead read;
    // When an entry: colors, civis, cnorm, Ss and Se.
    int colours = -1;
    std::string civis = "", cnorm = "", ss = "", se = "";
};

const ParseCase kParseCases[] = {
    {"16-bit numbers; a cancelled string is not there", kPlain, TerminfoRead::Entry, 256, "civ"},
    {"32-bit numbers", Entry().Wide().Colours(0x1000000).String(16, "norm").Bytes(), TerminfoRead::Entry, 0x1000000, "",
     "norm"},
    {"a 16-bit number is signed", Entry().Colours(0x8000).Bytes(), TerminfoRead::Entry, -32768},
    {"a number past the count is absent", Entry().Numbers({1, 2}).Bytes(), TerminfoRead::Entry, -1},
    {"an absent string, and one past the count", Entry().String(16, "n").Bytes(), TerminfoRead::Entry, -1, "", "n"},
    {"a string without its NUL is absent", Entry().String(16, "n").Offset(13, 2).TableEnd("xy").Bytes(),
     TerminfoRead::Entry, -1, "", "n"},
    {"an empty string", Entry().String(13, "").Bytes(), TerminfoRead::Entry},
    {"an odd string table, a pad, the extended strings", kWithExtended, TerminfoRead::Entry, 8, "ab", "", "shape",
     "reset"},
    {"a cancelled extended value: the names start after the values there are",
     Entry().ExtendedCancelled("Se").Extended("Ss", "shape").Bytes(), TerminfoRead::Entry, -1, "", "", "shape"},
    {"the first extended string of a name", Entry().Extended("Ss", "one").Extended("Ss", "two").Bytes(),
     TerminfoRead::Entry, -1, "", "", "one"},
    {"a trailing piece too short for an extended header", kPlain + std::string(9, '\x7F'), TerminfoRead::Entry, 256,
     "civ"},
    {"only a header", "\x1a\x01"s + std::string(10, '\0'), TerminfoRead::Entry},

    {"no pad before the extended header", Entry().String(13, "ab").Extended("Ss", "x").NoPadBeforeExtended().Bytes(),
     TerminfoRead::NotEntry},
    {"another magic", Poke16(kPlain, 0, 0433), TerminfoRead::NotEntry},
    {"nothing", "", TerminfoRead::NotEntry},
    {"a header cut short", kPlain.substr(0, 11), TerminfoRead::NotEntry},
    {"a negative count", Poke16(kPlain, 6, 0x8000), TerminfoRead::NotEntry},
    {"cut in the booleans", Cut(Entry().Booleans("\1\1\1").Bytes(), 12 + 15 + 2), TerminfoRead::NotEntry},
    {"cut in the numbers", Cut(kPlain, kPlainNumbersEnd - 1), TerminfoRead::NotEntry},
    {"cut in the string table", Cut(kPlain, kPlain.size() - 1), TerminfoRead::NotEntry},
    {"cut in the extended table", Cut(kWithExtended, kWithExtended.size() - 1), TerminfoRead::NotEntry},
    {"extended names past ncurses' limit", kPlain + "\0\0\x20\x4E\0\0\0\0\0\0"s, TerminfoRead::NotEntry},

    {"a negative extended count", kPlain + "\0\0\0\x80\0\0\0\0\0\0"s, TerminfoRead::Doubtful},
    {"a string offset past the table", Entry().Offset(13, 40).TableEnd("ab\0"s).Bytes(), TerminfoRead::Doubtful},
    {"a string offset at the table's end", Entry().Offset(13, 3).TableEnd("ab\0"s).Bytes(), TerminfoRead::Doubtful},
    {"more strings than ncurses knows", Entry().Offset(414, -1).Bytes(), TerminfoRead::Doubtful},
    {"more numbers than ncurses knows", Entry().Numbers(std::vector<int>(40, 1)).Bytes(), TerminfoRead::Doubtful},
    {"a name field longer than ncurses keeps", Poke16(kPlain, 2, 513), TerminfoRead::Doubtful},
    {"a string table without offsets", Entry().TableEnd("ab").Bytes(), TerminfoRead::Doubtful},
    {"the count of extended strings held is wrong", Entry().Extended("Ss", "x").HeldError(1).Bytes(),
     TerminfoRead::Doubtful},
    // The name offset of Ss, the last offset before the table ("x", "Ss" and their NULs),
    // pointing past the names.
    {"an extended name past the table", Poke16(Entry().Extended("Ss", "x").Bytes(), 12 + 16 + 10 + 2, 3),
     TerminfoRead::Doubtful},
};

TEST(TerminfoFileParse, ReadsWhatNcursesReadsAndRefusesTheRest) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.label);
        TerminfoFile entry;
        ASSERT_EQ(entry.Parse(c.bytes), c.read);
        EXPECT_EQ(kel_test::DifferenceFromNcurses(c.bytes, entry, c.read), "");
        if (c.read != TerminfoRead::Entry) continue;
        EXPECT_EQ(entry.Number(13), c.colours);
        EXPECT_EQ(entry.String(13), c.civis);
        EXPECT_EQ(entry.String(16), c.cnorm);
        EXPECT_EQ(entry.ExtendedString("Ss"), c.ss);
        EXPECT_EQ(entry.ExtendedString("Se"), c.se);
        EXPECT_EQ(entry.ExtendedString("AX"), "");  // a boolean's name is no string's
        EXPECT_EQ(entry.String(STRCOUNT), "");
    }
}

// --- The two readings side by side -----------------------------------------------------------

void ExpectSame(const TerminalInfo& file, const TerminalInfo& ncurses) {
    EXPECT_EQ(file.name, ncurses.name);
    EXPECT_EQ(file.known, ncurses.known);
    EXPECT_EQ(file.colours, ncurses.colours);
    EXPECT_EQ(file.mouse, ncurses.mouse);
    EXPECT_EQ(file.cursorShapes, ncurses.cursorShapes);
    EXPECT_EQ(file.cursorShapeReset, ncurses.cursorShapeReset);
    EXPECT_EQ(file.hideCursor, ncurses.hideCursor);
    EXPECT_EQ(file.showCursor, ncurses.showCursor);
    EXPECT_EQ(file.enterAlternateScreen, ncurses.enterAlternateScreen);
    EXPECT_EQ(file.leaveAlternateScreen, ncurses.leaveAlternateScreen);
    EXPECT_EQ(file.keypadOff, ncurses.keypadOff);
    EXPECT_EQ(file.lineDrawingOn, ncurses.lineDrawingOn);
    EXPECT_EQ(file.lineDrawingOff, ncurses.lineDrawingOff);
    EXPECT_EQ(file.acsc, ncurses.acsc);
    EXPECT_EQ(file.enableLineDrawing, ncurses.enableLineDrawing);
    EXPECT_EQ(file.keys, ncurses.keys);
}

std::vector<std::string> FolderNames(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* folder = opendir(path.c_str())) {
        while (const dirent* item = readdir(folder)) {
            std::string name = item->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The variables both searches read, put back after each test. HOME stays unset unless a test
// sets it: ncurses reads it once in a process (and the search tests keep it at one value).
class TerminfoEnvironment : public testing::Test {
protected:
    static constexpr const char* kVariables[] = {"TERM", "TERMINFO", "TERMINFO_DIRS", "HOME", "CC"};

    void SetUp() override {
        for (const char* variable : kVariables) {
            if (const char* value = std::getenv(variable)) saved_.emplace_back(variable, value);
            unsetenv(variable);
        }
    }
    void TearDown() override {
        for (const char* variable : kVariables) unsetenv(variable);
        for (const auto& [variable, value] : saved_) setenv(variable.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// ncurses-base alone brings some forty entries, ncurses-term some thousands; each folder is
// searched first (TERMINFO) so that both read the same file.
TEST_F(TerminfoEnvironment, EveryEntryOnThisMachineReadsAsNcursesReadsIt) {
    if (!TerminfoFilesReadable()) GTEST_SKIP() << "built without ncurses' folders: ncurses reads every entry";
    int compared = 0;
    for (const std::string folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        setenv("TERMINFO", folder.c_str(), 1);
        for (const std::string& letter : FolderNames(folder)) {
            if (letter.size() != 1) continue;
            for (const std::string& name : FolderNames(folder + "/" + letter)) {
                if (name[0] != letter[0]) continue;
                SCOPED_TRACE(folder + "/" + letter + "/" + name);
                std::optional<TerminalInfo> file = ReadTerminalInfoFromFile(name);
                TerminalInfo ncurses = ReadTerminalInfoByNcurses(name, -1);
                // Only a generic or a hard-copy terminal, which setupterm refuses, is left to it.
                ASSERT_EQ(file.has_value(), ncurses.known);
                if (!file) continue;
                ExpectSame(*file, ncurses);
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 30);
}

// --- The search ------------------------------------------------------------------------------

// What stands at a path of a search case's tree.
const std::string kFolder = "<folder>", kDanglingLink = "<dangling link>", kFifo = "<fifo>";

std::string Marked(int colours) {
    return Entry().Colours(colours).String(13, "\x1b[?25l").String(16, "\x1b[?25h").Bytes();
}

struct SearchCase {
    const char* label;
    // Paths in the case's folder, or in the tree for those that start with "~/"; their bytes.
    std::vector<std::pair<std::string, std::string>> files;
    // Variables besides TERM; "%" stands for the case's folder.
    std::vector<std::pair<const char*, std::string>> environment;
    std::string term;
    int colours;             // the entry found, by its colours; 0: none, the record of an unknown terminal
    bool fromFile;           // the file reader answers, else it leaves the answer to ncurses
    bool ncursesToo = true;  // ncurses read alone gives the same
};

const std::string kTerm = "kel-test";
const std::string kAt = "k/" + kTerm;

const SearchCase kSearchCases[] = {
    {"TERMINFO first",
     {{"a/" + kAt, Marked(11)}, {"~/home/.terminfo/" + kAt, Marked(12)}, {"b/" + kAt, Marked(13)}},
     {{"TERMINFO", "%/a"}, {"TERMINFO_DIRS", "%/b"}},
     kTerm,
     11,
     true},
    {"then HOME's .terminfo",
     {{"~/home/.terminfo/" + kAt, Marked(12)}, {"b/" + kAt, Marked(13)}},
     {{"TERMINFO", "%/a"}, {"TERMINFO_DIRS", "%/b"}},
     kTerm,
     12,
     true},
    {"HOME splits at a colon as well",
     {{"~/split/" + kAt, Marked(27)}, {"b/" + kAt, Marked(13)}},
     {{"TERMINFO_DIRS", "%/b"}},
     kTerm,
     27,
     true},
    {"then each folder of TERMINFO_DIRS, an empty item the default folder",
     {{"c/" + kAt, Marked(13)}},
     {{"TERMINFO_DIRS", "%/b::%/c"}},
     kTerm,
     13,
     true},
    {"TERMINFO as a list", {{"b/" + kAt, Marked(14)}}, {{"TERMINFO", "%/a:%/b"}}, kTerm, 14, true},
    {"the compiled folders last", {}, {{"TERMINFO", "%/a"}, {"TERMINFO_DIRS", "%/b"}}, "xterm", 8, true},
    {"a folder in the entry's place lets the search go on",
     {{"a/" + kAt, kFolder}, {"b/" + kAt, Marked(15)}},
     {{"TERMINFO", "%/a"}, {"TERMINFO_DIRS", "%/b"}},
     kTerm,
     15,
     true},
    {"so does a link to nothing",
     {{"a/" + kAt, kDanglingLink}, {"b/" + kAt, Marked(16)}},
     {{"TERMINFO", "%/a"}, {"TERMINFO_DIRS", "%/b"}},
     kTerm,
     16,
     true},
    // ncurses would wait on it for a writer.
    {"and a FIFO, without waiting",
     {{"a/" + kAt, kFifo}, {"b/" + kAt, Marked(17)}},
     {{"TERMINFO", "%/a"}, {"TERMINFO_DIRS", "%/b"}},
     kTerm,
     17,
     true,
     false},
    {"and a file that ncurses refuses",
     {{"a/" + kAt, Poke16(Marked(1), 0, 0433)}, {"b/" + kAt, Marked(18)}},
     {{"TERMINFO", "%/a"}, {"TERMINFO_DIRS", "%/b"}},
     kTerm,
     18,
     true},
    {"an empty file is ncurses' to read",
     {{"a/" + kAt, ""}, {"b/" + kAt, Marked(19)}},
     {{"TERMINFO", "%/a"}, {"TERMINFO_DIRS", "%/b"}},
     kTerm,
     19,
     false},
    {"so is a file that ncurses reads in a way of its own",
     {{"a/" + kAt, Entry().Colours(20).Offset(13, 40).Bytes()}, {"b/" + kAt, Marked(21)}},
     {{"TERMINFO", "%/a"}, {"TERMINFO_DIRS", "%/b"}},
     kTerm,
     20,
     false},
    {"a file larger than the buffer on the stack and than what ncurses reads",
     {{"a/" + kAt, Marked(22) + std::string(40000, '\0')}},
     {{"TERMINFO", "%/a"}},
     kTerm,
     22,
     true},
    {"a TERM that no folder holds", {}, {{"TERMINFO", "%/a"}}, "kel-no-such-terminal", 0, false},
    {"a TERM with a slash never becomes a path",
     {{"a/" + kTerm, Marked(23)}},
     {{"TERMINFO", "%/a"}},
     "/" + kTerm,
     0,
     false},
    {"nor one with a colon", {{"a/k/kel:test", Marked(24)}}, {{"TERMINFO", "%/a"}}, "kel:test", 0, false},
    {"nor ..", {}, {{"TERMINFO", "%/a"}}, "..", 0, false},
    {"nor an empty TERM", {}, {{"TERMINFO", "%/a"}}, "", 0, false},
    {"nor one longer than ncurses takes", {}, {{"TERMINFO", "%/a"}}, std::string(513, 'k'), 0, false},
    {"a one-character CC is ncurses' to apply",
     {{"a/" + kAt, Marked(25)}},
     {{"TERMINFO", "%/a"}, {"CC", "x"}},
     kTerm,
     25,
     false},
    {"a folder list that holds an entry itself is ncurses'",
     {{"b/" + kAt, Marked(26)}},
     {{"TERMINFO_DIRS", "hex:00:%/b"}},
     kTerm,
     26,
     false},
    {"a generic terminal is refused",
     {{"a/" + kAt, Entry().Booleans(std::string(6, '\0') + '\1').Bytes()}},
     {{"TERMINFO", "%/a"}},
     kTerm,
     0,
     false},
    {"so is a hard-copy one",
     {{"a/" + kAt, Entry().Booleans(std::string(7, '\0') + '\1').Bytes()}},
     {{"TERMINFO", "%/a"}},
     kTerm,
     0,
     false},
};

class TerminfoSearch : public TerminfoEnvironment {
protected:
    // One tree and one HOME in it for the whole process: ncurses keeps the first HOME it reads.
    // HOME holds a colon, after which ncurses splits "$HOME/.terminfo" too.
    // Each case has a folder of its own: ncurses keeps the folders it found for as long as the
    // variables naming them stay the same (within a second).
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/kel_terminfo_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        tree_ = new std::string(pattern);
    }
    static void TearDownTestSuite() {
        Clear();
        rmdir(tree_->c_str());
        delete tree_;
    }
    static void Clear() {
        std::string command = "rm -rf '" + *tree_ + "'/*";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void Make(const std::string& full, const std::string& bytes) {
        std::string command = "mkdir -p \"$(dirname '" + full + "')\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
        if (bytes == kFolder) {
            ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
        } else if (bytes == kDanglingLink) {
            ASSERT_EQ(symlink("nothing-here", full.c_str()), 0);
        } else if (bytes == kFifo) {
            ASSERT_EQ(mkfifo(full.c_str(), 0644), 0);
        } else {
            std::ofstream(full, std::ios::binary) << bytes;
        }
    }
    static std::string Replace(std::string value, const std::string& folder) {
        for (size_t at = value.find('%'); at != std::string::npos; at = value.find('%', at + folder.size())) {
            value.replace(at, 1, folder);
        }
        return value;
    }

    static std::string* tree_;
};

std::string* TerminfoSearch::tree_ = nullptr;

TEST_F(TerminfoSearch, FindsTheEntryNcursesFindsOrLeavesItToNcurses) {
    if (!TerminfoFilesReadable()) GTEST_SKIP() << "built without ncurses' folders: ncurses reads every entry";
    int number = 0;
    for (const SearchCase& c : kSearchCases) {
        SCOPED_TRACE(c.label);
        Clear();
        std::string folder = *tree_ + "/" + std::to_string(++number);
        for (const auto& [path, bytes] : c.files) {
            Make(path.starts_with("~/") ? *tree_ + path.substr(1) : folder + "/" + path, bytes);
        }
        for (const char* variable : kVariables) unsetenv(variable);
        setenv("HOME", (*tree_ + "/split:" + *tree_ + "/home").c_str(), 1);
        setenv("TERM", c.term.c_str(), 1);
        for (const auto& [variable, value] : c.environment) setenv(variable, Replace(value, folder).c_str(), 1);

        std::optional<TerminalInfo> file = ReadTerminalInfoFromFile(c.term);
        EXPECT_EQ(file.has_value(), c.fromFile);
        TerminalInfo info = ReadTerminalInfo(-1);
        EXPECT_EQ(info.known, c.colours != 0);
        if (c.colours != 0) {
            EXPECT_EQ(info.colours, c.colours);
        }
        if (file) ExpectSame(*file, info);
        if (c.ncursesToo) ExpectSame(info, ReadTerminalInfoByNcurses(c.term, -1));
    }
}

}  // namespace
}  // namespace platform::host
