#include "appointments/names.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "appointments/appointments_state.h"

namespace {

// The six date positions of "MM-DD-YY.APT": month, day, year.
constexpr int kMonthAt = 0;
constexpr int kDayAt = 3;
constexpr int kYearAt = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int PairValue(const char* pair) { return (pair[0] - '0') * 10 + (pair[1] - '0'); }

void WritePair(int at, char first, char second) {
    appointments::state.nameTemplate[at] = first;
    appointments::state.nameTemplate[at + 1] = second;
}

// Month and day: 0 is "any", otherwise the two digits of the value.
void WriteField(int at, int value) {
    if (value == 0) {
        WritePair(at, '$', '$');
    } else {
        WritePair(at, static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10));
    }
}

}  // namespace

void MakeSearchPattern() {
    for (int at : {kMonthAt, kDayAt, kYearAt}) WritePair(at, '?', '?');
}

NameClass ParseAppointmentName(const char* name, uint32_t size, uint8_t attributes, AppointmentEntry& entry) {
    // The DOS pattern lets "?" match a missing character, so a reported name may be shorter
    // than twelve; the date positions must still lie inside it.
    // A longer one (the host's names are not 8.3) is no message name: the record could not
    // hold it.
    size_t length = std::strlen(name);
    if (length < kYearAt + 2 || length > kAppointmentNameLength) return NameClass::Invalid;
    bool anyField = false;
    AppointmentEntry parsed;

    const char* year = name + kYearAt;
    if (year[0] == '$' || year[1] == '$') {
        parsed.year = 0;
        anyField = true;
    } else {
        if (!IsDigit(year[0]) || !IsDigit(year[1])) return NameClass::Invalid;
        int yy = PairValue(year);
        // "92".."99" are 1992..1999, "00".."91" are 2000..2091.
        parsed.year = static_cast<uint8_t>(yy < 92 ? yy + 100 - 90 : yy - 90);
    }

    const char* month = name + kMonthAt;
    if (month[0] == '$' || month[1] == '$') {
        parsed.month = 0;
        anyField = true;
    } else {
        if ((month[0] != '0' && month[0] != '1') || !IsDigit(month[1])) return NameClass::Invalid;
        parsed.month = static_cast<uint8_t>(PairValue(month));
    }

    const char* day = name + kDayAt;
    if (day[0] == '$' || day[1] == '$') {
        parsed.day = 0;
        anyField = true;
    } else {
        if (day[0] < '0' || day[0] > '3' || !IsDigit(day[1])) return NameClass::Invalid;
        parsed.day = static_cast<uint8_t>(PairValue(day));
    }

    parsed.attributes = attributes;
    parsed.size = size;
    std::memcpy(parsed.name, name, length);
    entry = parsed;
    return anyField ? NameClass::MultiDate : NameClass::SpecificDate;
}

uint8_t ComposeAppointmentName(const AppointmentEntry& entry) {
    if (entry.year == 0) {
        WritePair(kYearAt, '$', '$');
    } else if (entry.year < 10) {
        WritePair(kYearAt, '9', static_cast<char>('0' + entry.year % 10));
    } else {
        WritePair(kYearAt, static_cast<char>('0' + (entry.year - 10) / 10), static_cast<char>('0' + entry.year % 10));
    }
    WriteField(kMonthAt, entry.month);
    WriteField(kDayAt, entry.day);
    return entry.attributes;
}

uint32_t DateKey(const AppointmentEntry& entry) { return (12u * entry.year + entry.month) * 31u + entry.day; }

namespace {

// The largest key any record can have: every field at 255.
constexpr uint32_t kLargestKey = (12u * 255u + 255u) * 31u + 255u;

// True when no two of keys[0..lastIndex] are equal.
bool KeysAllDiffer(const uint32_t* keys, uint32_t lastIndex) {
    static uint64_t seen[kLargestKey / 64 + 1];
    std::memset(seen, 0, sizeof seen);
    for (uint32_t i = 0; i <= lastIndex; ++i) {
        uint64_t bit = uint64_t{1} << (keys[i] % 64);
        if (seen[keys[i] / 64] & bit) return false;
        seen[keys[i] / 64] |= bit;
    }
    return true;
}

}  // namespace

void SortCatalogue(AppointmentEntry* records, uint16_t lastIndex) {
    if (lastIndex == 0xFFFF) return;
    // The keys are worked out once and exchanged along with their records; the exchanges are
    // those of the plain exchange sort, so equal keys end in the same order.
    static uint32_t keys[0x10000];
    for (uint32_t i = 0; i <= lastIndex; ++i) keys[i] = DateKey(records[i]);
    if (KeysAllDiffer(keys, lastIndex)) {
        // Without equal keys the exchange sort's result is the one ascending order there is,
        // and any sort reaches it; a folder of one message a day takes this way.
        std::sort(records, records + lastIndex + 1,
                  [](const AppointmentEntry& a, const AppointmentEntry& b) { return DateKey(a) < DateKey(b); });
        return;
    }
    for (uint32_t i = 0; i < lastIndex; ++i) {
        uint32_t current = keys[i];
        for (uint32_t j = i + 1; j <= lastIndex; ++j) {
            if (keys[j] < current) {
                AppointmentEntry held = records[i];
                records[i] = records[j];
                records[j] = held;
                uint32_t smaller = keys[j];
                keys[j] = current;
                keys[i] = current = smaller;
            }
        }
    }
}
