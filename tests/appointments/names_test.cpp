// The message-name grammar, composing names back from records, the date key and the order the
// exchange sort leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appointments/appointments_state.h"
#include "appointments/names.h"

namespace {

// Checks how message names become records, how records turn back into names, and how a catalogue
// is sorted by date. Parsing fills a record with small year, month and day codes, and the sort
// orders records by one number made from them. Composing writes into a single global buffer, so a
// test reads or copies the text before the next compose. For sorting, a plain exchange sort serves
// as the model, and the real sort must give the same order even among records with equal keys.
struct NameCase {
    const char* name;
    NameClass expected;
    int year, month, day;
    const char* composed;  // what the record composes back to (nullptr for Invalid)
    uint32_t key;
};

// A year is stored as its distance from 1990, with 92 to 99 read as 1992 to 1999 and 00 to 91 as
// 2000 to 2091, so 93 becomes 3 and 91 becomes 101. Code 0 is thereby free to mean "any". The key
// is (12*year+month)*31+day: 07-04-00 gives (12*10+7)*31+4 = 3941. The 1980 and 1979 lines expect
// keys above 32767, which a signed 16-bit number could not hold.
const NameCase kNameCases[] = {
    {"12-25-92.APT", NameClass::SpecificDate, 2, 12, 25, "12-25-92.APT", (12 * 2 + 12) * 31 + 25},
    {"07-04-00.APT", NameClass::SpecificDate, 10, 7, 4, "07-04-00.APT", (12 * 10 + 7) * 31 + 4},
    {"01-01-91.APT", NameClass::SpecificDate, 101, 1, 1, "01-01-91.APT", (12 * 101 + 1) * 31 + 1},
    {"01-01-92.APT", NameClass::SpecificDate, 2, 1, 1, "01-01-92.APT", (12 * 2 + 1) * 31 + 1},
    {"03-15-93.APT", NameClass::SpecificDate, 3, 3, 15, "03-15-93.APT", (12 * 3 + 3) * 31 + 15},
    {"$$-15-$$.APT", NameClass::MultiDate, 0, 0, 15, "$$-15-$$.APT", 15},
    {"$$-$$-$$.APT", NameClass::MultiDate, 0, 0, 0, "$$-$$-$$.APT", 0},
    {"$$-$$-93.APT", NameClass::MultiDate, 3, 0, 0, "$$-$$-93.APT", 1116},
    {"03-$$-$$.APT", NameClass::MultiDate, 0, 3, 0, "03-$$-$$.APT", 93},
    // A "$" in one character of a pair makes the whole field "any".
    {"1$-05-93.APT", NameClass::MultiDate, 3, 0, 5, "$$-05-93.APT", 1121},
    {"12-3$-9$.APT", NameClass::MultiDate, 0, 12, 0, "12-$$-$$.APT", 372},
    // Out-of-range months and days that the grammar still accepts.
    {"13-01-93.APT", NameClass::SpecificDate, 3, 13, 1, "13-01-93.APT", (12 * 3 + 13) * 31 + 1},
    {"19-39-93.APT", NameClass::SpecificDate, 3, 19, 39, "19-39-93.APT", (12 * 3 + 19) * 31 + 39},
    {"01-34-$$.APT", NameClass::MultiDate, 0, 1, 34, "01-34-$$.APT", 65},
    // "00" reads back as "any".
    {"00-00-93.APT", NameClass::SpecificDate, 3, 0, 0, "$$-$$-93.APT", 1116},
    {"00-15-93.APT", NameClass::SpecificDate, 3, 0, 15, "$$-15-93.APT", 1131},
    {"01-01-80.APT", NameClass::SpecificDate, 90, 1, 1, "01-01-80.APT", 33512},
    {"12-31-79.APT", NameClass::SpecificDate, 89, 12, 31, "12-31-79.APT", 33511},
    {"20-01-93.APT", NameClass::Invalid, 0, 0, 0, nullptr, 0},
    {"12-40-93.APT", NameClass::Invalid, 0, 0, 0, nullptr, 0},
    {"12-3A-93.APT", NameClass::Invalid, 0, 0, 0, nullptr, 0},
    {"A2-01-93.APT", NameClass::Invalid, 0, 0, 0, nullptr, 0},
    {"12-01-9X.APT", NameClass::Invalid, 0, 0, 0, nullptr, 0},
    // The DOS pattern lets a shorter year through: position 7 is the dot.
    {"12-25-9.APT", NameClass::Invalid, 0, 0, 0, nullptr, 0},
    {"12-25-", NameClass::Invalid, 0, 0, 0, nullptr, 0},
    // The year is checked first: a bad year hides a good month.
    {"1$-05-9?.APT", NameClass::Invalid, 0, 0, 0, nullptr, 0},
};

// The round trip can change a name: a field of 0 is written as "$$" whatever put the 0 there, so
// 00-15-93 is parsed as a specific date yet composes to $$-15-93.
TEST(AppointmentNames, ParseComposeAndKey) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        AppointmentEntry entry;
        entry.year = 0xEE;  // left alone for an invalid name
        NameClass got = ParseAppointmentName(c.name, 1234, 0x21, entry);
        ASSERT_EQ(got, c.expected);
        if (c.expected == NameClass::Invalid) {
            EXPECT_EQ(entry.year, 0xEE);
            // A rejected name leaves no record to compose or to make a key from.
            continue;
        }
        EXPECT_EQ(entry.year, c.year);
        EXPECT_EQ(entry.month, c.month);
        EXPECT_EQ(entry.day, c.day);
        EXPECT_EQ(entry.attributes, 0x21);
        EXPECT_EQ(entry.size, 1234u);
        EXPECT_EQ(DateKey(entry), c.key);
        // The return value is the record's attribute byte; the name itself goes to the shared
        // template checked next.
        EXPECT_EQ(ComposeAppointmentName(entry), 0x21);
        EXPECT_STREQ(appointments::state.nameTemplate, c.composed);
    }
}

// The last two digits are the code plus 90, modulo 100: 9 gives 99, 10 gives 00 and 23 gives 13.
// Code 0 is the exception and gives "$$".
TEST(AppointmentNames, ComposedYears) {
    // Year codes as the make-file dialog and the catalogues hand them over.
    const struct {
        int year;
        const char* name;
    } cases[] = {{0, "04-$$-$$.APT"},  {2, "04-$$-92.APT"},  {9, "04-$$-99.APT"},  {10, "04-$$-00.APT"},
                 {23, "04-$$-13.APT"}, {99, "04-$$-89.APT"}, {101, "04-$$-91.APT"}};
    for (const auto& c : cases) {
        AppointmentEntry entry;
        entry.year = static_cast<uint8_t>(c.year);
        // The day is left at its default of 0, so it comes out as "$$" in all these names.
        entry.month = 4;
        ComposeAppointmentName(entry);
        EXPECT_STREQ(appointments::state.nameTemplate, c.name) << c.year;
    }
}

TEST(AppointmentNames, SearchPatternKeepsTheFixedPositions) {
    AppointmentEntry entry;
    entry.year = 3;
    entry.month = 3;
    entry.day = 15;
    ComposeAppointmentName(entry);
    // Works on the name already in the template, so a compose has to come first. Digits become
    // question marks, while the dashes, the dot and the extension stay.
    MakeSearchPattern();
    EXPECT_STREQ(appointments::state.nameTemplate, "?\?-?\?-?\?.APT");
}

std::vector<std::string> SortedNames(const std::vector<const char*>& found) {
    std::vector<AppointmentEntry> records;
    for (const char* name : found) {
        AppointmentEntry entry;
        EXPECT_NE(ParseAppointmentName(name, 0, 0, entry), NameClass::Invalid) << name;
        records.push_back(entry);
    }
    // The second argument is the index of the last record, not the count, so the list must have at
    // least one entry: size 0 would wrap to 65535.
    SortCatalogue(records.data(), static_cast<uint16_t>(records.size() - 1));
    std::vector<std::string> names;
    for (const AppointmentEntry& entry : records) {
        ComposeAppointmentName(entry);
        // Copied into a string at once, because the next compose overwrites the template.
        names.push_back(appointments::state.nameTemplate);
    }
    return names;
}

// The exchange sort as written out plainly: the order for equal keys is what it makes of the
// found order.
void PlainExchangeSort(std::vector<AppointmentEntry>& records) {
    // Written as i + 1 < size because size - 1 would wrap round for an empty list.
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        for (size_t j = i + 1; j < records.size(); ++j) {
            // Equal keys are not exchanged with each other, yet a later exchange can carry one
            // past the other. With keys 31a, 31b, 5 the first pass swaps 31a with 5 and leaves 5,
            // 31b, 31a. A stable sort would keep 31a first and so fail the comparison.
            if (DateKey(records[j]) < DateKey(records[i])) std::swap(records[i], records[j]);
        }
    }
}

TEST(AppointmentNames, SortOrder) {
    // Equal keys (31) end in the reverse of their directory order here.
    EXPECT_EQ(SortedNames({"$$-31-$$.APT", "01-$$-$$.APT", "$$-05-$$.APT"}),
              (std::vector<std::string>{"$$-05-$$.APT", "01-$$-$$.APT", "$$-31-$$.APT"}));
    EXPECT_EQ(SortedNames({"01-01-80.APT", "12-31-79.APT", "01-01-93.APT"}),
              (std::vector<std::string>{"01-01-93.APT", "12-31-79.APT", "01-01-80.APT"}));
    EXPECT_EQ(SortedNames({"$$-$$-93.APT", "03-$$-$$.APT", "$$-$$-$$.APT", "$$-15-$$.APT"}),
              (std::vector<std::string>{"$$-$$-$$.APT", "$$-15-$$.APT", "03-$$-$$.APT", "$$-$$-93.APT"}));
}

TEST(AppointmentNames, SortMatchesThePlainExchangeSortOnManyEqualKeys) {
    // Few distinct keys and the size field as the record's identity: every exchange shows.
    std::vector<AppointmentEntry> records;
    // A fixed seed gives the same records on each run; the unsigned multiplication below wraps by
    // definition.
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        AppointmentEntry entry;
        // Three years, two months and three days allow just 18 different keys for 3000 records.
        // The values come from the upper bits, since the low bits of such a generator repeat
        // quickly.
        entry.year = static_cast<uint8_t>(2 + (seed >> 16) % 3);
        entry.month = static_cast<uint8_t>(1 + (seed >> 20) % 2);
        entry.day = static_cast<uint8_t>(1 + (seed >> 24) % 3);
        entry.size = i;
        records.push_back(entry);
    }
    std::vector<AppointmentEntry> expected = records;
    PlainExchangeSort(expected);
    SortCatalogue(records.data(), static_cast<uint16_t>(records.size() - 1));
    for (size_t i = 0; i < records.size(); ++i) ASSERT_EQ(records[i].size, expected[i].size) << i;
}

// Only the date is set. The codes must fit a byte, 0 to 255, or the casts cut them.
AppointmentEntry Dated(int year, int month, int day) {
    AppointmentEntry entry;
    entry.year = static_cast<uint8_t>(year);
    entry.month = static_cast<uint8_t>(month);
    entry.day = static_cast<uint8_t>(day);
    return entry;
}

// The i-th of a run of consecutive days from 1 January 1993.
AppointmentEntry DayOfRun(uint32_t i) { return Dated(3 + static_cast<int>(i / 372), 1 + i / 31 % 12, 1 + i % 31); }

struct SortCase {
    const char* what;
    // At least 1 and at most 65536, as the sort takes the last index in 16 bits.
    uint32_t count;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // count passed in.
    AppointmentEntry (*record)(uint32_t i, uint32_t count);
};

// Months of 31 days and years of 372 make the keys of a run consecutive: record 0 has
// (12*3+1)*31+1 = 1148 and record i has 1148+i. The shuffle uses each day once, because 7919 is
// prime and divides none of the counts. 01-34-93 gives 37*31+34 = 1181, the same as 02-03-93 with
// 38*31+3.
const SortCase kSortCases[] = {
    // All keys differ.
    {"one a day, in order", 4095, [](uint32_t i, uint32_t) { return DayOfRun(i); }},
    {"one a day, newest first", 4095, [](uint32_t i, uint32_t n) { return DayOfRun(n - 1 - i); }},
    {"one a day, shuffled", 4095, [](uint32_t i, uint32_t n) { return DayOfRun(i * 7919u % n); }},
    {"a full catalogue of 8,190", 8190, [](uint32_t i, uint32_t n) { return DayOfRun(i * 7919u % n); }},
    {"two records the wrong way round", 2, [](uint32_t i, uint32_t) { return DayOfRun(1 - i); }},
    {"the fields' extremes", 4,
     [](uint32_t i, uint32_t) {
         // Their keys are 103020, 0, 94860 and 628. Two of them exceed 65535, so a key cut to 16
         // bits would sort wrongly.
         const AppointmentEntry extremes[] = {Dated(255, 255, 255), Dated(0, 0, 0), Dated(255, 0, 0), Dated(0, 19, 39)};
         return extremes[i];
     }},
    // Equal keys: 01-34-93 and 02-03-93 share theirs, and so do a "$$" field and a 0.
    {"one a day and a second name for one of the days", 1000,
     [](uint32_t i, uint32_t n) { return i == n / 2 ? Dated(3, 1, 34) : DayOfRun((i * 7919u + 13) % n); }},
    {"one a day with a date given twice at both ends", 1000,
     [](uint32_t i, uint32_t n) { return i == 0 || i == n - 1 ? DayOfRun(500) : DayOfRun(i * 7919u % n); }},
    {"every record the same day", 300, [](uint32_t, uint32_t) { return Dated(3, 2, 3); }},
    {"recurring names, any month beside month 0", 200,
     [](uint32_t i, uint32_t) { return Dated(i % 2 ? 0 : 3, 0, static_cast<int>(i % 7)); }},
};

TEST(AppointmentNames, SortMatchesThePlainExchangeSortWithAndWithoutEqualKeys) {
    for (const SortCase& c : kSortCases) {
        std::vector<AppointmentEntry> records;
        for (uint32_t i = 0; i < c.count; ++i) {
            AppointmentEntry entry = c.record(i, c.count);
            entry.size = i;  // the record's identity: every exchange shows
            records.push_back(entry);
        }
        std::vector<AppointmentEntry> expected = records;
        PlainExchangeSort(expected);
        SortCatalogue(records.data(), static_cast<uint16_t>(records.size() - 1));
        // Comparing sizes, which hold the original positions, also catches a wrong order among
        // equal keys, which comparing dates would miss.
        for (size_t i = 0; i < records.size(); ++i)
            ASSERT_EQ(records[i].size, expected[i].size) << c.what << ", record " << i;
    }
}

}  // namespace
