#pragma once
// The measure the entry file reader is held to: ncurses' own reader of an entry's bytes (the
// one its setupterm, tic and infocmp use) over the same bytes.
#include <cstring>
#include <string>
#include <string_view>

#include "platform/host/terminfo_file.h"

// The reader and the record it fills are ncurses' internals, declared for its own tools.
#define NCURSES_INTERNALS 1
#include <term_entry.h>
#undef NCURSES_INTERNALS

namespace kel_test {

// What tigetstr gives of a string: an absent or a cancelled one reads as empty here.
inline std::string NcursesString(const char* value) {
    return value == nullptr || value == reinterpret_cast<const char*>(-1) ? "" : value;
}

// The first difference between ncurses' reading of bytes and the reader's (which found read):
// what ncurses refuses the reader must not take as an entry, nor refuse what ncurses reads;
// an entry reads alike, capability by capability. Empty when they agree.
inline std::string DifferenceFromNcurses(std::string_view bytes, const platform::host::TerminfoFile& entry,
                                         platform::host::TerminfoRead read) {
    using platform::host::TerminfoRead;
    if (read == TerminfoRead::Doubtful) return {};
    std::string copy(bytes.substr(0, platform::host::kTerminfoReadLimit));
    TERMTYPE2 ncurses;
    std::memset(&ncurses, 0, sizeof ncurses);
    // 1: an entry, 0: none (TGETENT_YES and TGETENT_NO, which no header exports).
    int found = _nc_read_termtype(&ncurses, copy.data(), static_cast<int>(copy.size()));
    std::string difference;
    if (read == TerminfoRead::NotEntry) {
        if (found != 0) difference = "ncurses reads an entry";
    } else if (found != 1) {
        difference = "ncurses reads no entry";
    } else {
        for (int i = 0; i < BOOLCOUNT && difference.empty(); ++i) {
            if (entry.Boolean(i) != (ncurses.Booleans[i] == 1)) difference = std::string("boolean ") + boolnames[i];
        }
        for (int i = 0; i < NUMCOUNT && difference.empty(); ++i) {
            if (entry.Number(i) != ncurses.Numbers[i]) difference = std::string("number ") + numnames[i];
        }
        for (int i = 0; i < STRCOUNT && difference.empty(); ++i) {
            if (entry.String(i) != NcursesString(ncurses.Strings[i])) difference = std::string("string ") + strnames[i];
        }
        // tigetstr's search of the extended strings: the first of a name.
        int names = ncurses.ext_Booleans + ncurses.ext_Numbers;
        for (int i = 0; i < ncurses.ext_Strings && difference.empty(); ++i) {
            const char* name = ncurses.ext_Names[names + i];
            int first = 0;
            while (std::strcmp(ncurses.ext_Names[names + first], name) != 0) ++first;
            if (entry.ExtendedString(name) != NcursesString(ncurses.Strings[STRCOUNT + first])) {
                difference = std::string("extended string ") + name;
            }
        }
    }
    _nc_free_termtype2(&ncurses);
    return difference;
}

}  // namespace kel_test
