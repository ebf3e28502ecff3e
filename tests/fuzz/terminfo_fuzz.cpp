// Any bytes as a terminfo entry file: the reader reads nothing outside them, every string it
// gives lies inside them and ends at its NUL, and it reads them as ncurses' own reader does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/host/terminfo_file.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/ncurses_entry.h"

namespace {

using platform::host::TerminfoFile;
using platform::host::TerminfoRead;

void CheckInside(std::string_view value, std::string_view bytes) {
    if (value.empty()) return;
    FUZZ_CHECK(value.data() >= bytes.data() && value.data() + value.size() < bytes.data() + bytes.size());
    FUZZ_CHECK(value.find('\0') == std::string_view::npos && value.data()[value.size()] == '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TerminfoFile entry;
    TerminfoRead read = entry.Parse(bytes);
    // Whatever it found, a look-up stays inside the bytes.
    for (int i = -1; i <= STRCOUNT; ++i) CheckInside(entry.String(i), bytes);
    for (int i = -1; i <= BOOLCOUNT; ++i) (void)entry.Boolean(i);
    for (int i = -1; i <= NUMCOUNT; ++i) (void)entry.Number(i);
    for (const char* name : {"Ss", "Se", ""}) CheckInside(entry.ExtendedString(name), bytes);

    std::string difference = kel_test::DifferenceFromNcurses(bytes, entry, read);
    if (!difference.empty()) std::fprintf(stderr, "not as ncurses reads it: %s\n", difference.c_str());
    FUZZ_CHECK(difference.empty());
    return 0;
}
