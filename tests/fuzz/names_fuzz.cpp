// Any name the directory search could report: the search's early refusal of names that cannot
// be messages answers as the full pattern match does, and what parses composes back to a name
// that parses to the same record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "appointments/appointments_state.h"
#include "appointments/names.h"
#include "platform/host/dos_view.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool SameRecord(const AppointmentEntry& a, const AppointmentEntry& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.attributes == b.attributes && a.size == b.size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first five bytes are the file's size and attributes, the rest its name.
    if (size < 5) return 0;
    uint32_t fileSize;
    std::memcpy(&fileSize, data, sizeof fileSize);
    uint8_t attributes = data[4];
    std::string name(reinterpret_cast<const char*>(data + 5), size - 5);
    name = name.c_str();  // the search reports a C string

    static const platform::host::DosPattern messages("?\?-?\?-?\?.APT");
    FUZZ_CHECK(messages.Matches(name) == platform::host::MatchesDosPattern("?\?-?\?-?\?.APT", name));

    AppointmentEntry entry;
    NameClass parsed = ParseAppointmentName(name.c_str(), fileSize, attributes, entry);
    if (parsed == NameClass::Invalid) return 0;
    FUZZ_CHECK(entry.size == fileSize && entry.attributes == attributes);
    FUZZ_CHECK(entry.month <= 19 && entry.day <= 39);

    FUZZ_CHECK(ComposeAppointmentName(entry) == attributes);
    FUZZ_CHECK(std::strlen(appointments::state.nameTemplate) == static_cast<size_t>(kAppointmentNameLength));
    std::string composed = appointments::state.nameTemplate;
    AppointmentEntry again;
    FUZZ_CHECK(ParseAppointmentName(composed.c_str(), fileSize, attributes, again) != NameClass::Invalid);
    FUZZ_CHECK(SameRecord(entry, again));
    FUZZ_CHECK(DateKey(entry) == DateKey(again));
    return 0;
}
