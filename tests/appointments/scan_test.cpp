// The appointment scan on the simulated PC: what goes where in both modes, the catalogue
// order, the limits of one memory block, and the repair of the lists and the focus.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "appointments/message_windows.h"
#include "appointments/scan.h"
#include "platform/program_folder.h"
#include "platform/sim/sim_pc.h"
#include "settings/dates.h"
#include "tests/appointments/appointment_layers.h"

namespace {

const char* const kDirectory = "C:\\KELVARIN\\";

// A smaller setup than the windows need: no mouse, no settings and no program files. The directory
// holds just what a test puts there, so the scan results can be compared in full.
class ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc.Install();
        ResetAppointmentLayers();
        SetProgramPath("C:\\KELVARIN\\KEL_MAIN.EXE");
        SetToday(1993, 3, 15);
    }
    // The blocks belong to the simulated PC, which is destroyed after this, so they are given back
    // first.
    void TearDown() override { ReleaseCatalogues(); }

    // Setting the clock is not enough: the scan works with the date that ReadToday has taken from
    // it.
    void SetToday(int year, int month, int day) {
        pc.SetDate(year, month, day);
        ReadToday();
    }
    void AddMessage(const std::string& name, uint8_t attributes = platform::kAttrArchive, int size = 5) {
        pc.AddFile(kDirectory + name, std::string(size, 'x'), attributes);
    }
    void AddMessages(const std::vector<std::string>& names) {
        for (const std::string& name : names) AddMessage(name);
    }

    // Turns the records back into names, in catalogue order. ComposeAppointmentName writes into
    // one shared template, so each name is copied out before the next overwrites it. The name is
    // built from the date parts, so this suits only files whose names compose back to themselves.
    static std::vector<std::string> Names(const AppointmentCatalogue& catalogue) {
        std::vector<std::string> names;
        for (int i = 0; i < catalogue.Count(); ++i) {
            ComposeAppointmentName(catalogue.Records()[i]);
            names.push_back(appointments::state.nameTemplate);
        }
        return names;
    }
    using Names_ = std::vector<std::string>;

    sim::Pc pc;
};

// Today's, belated, future and recurring messages of 15 March 1993, in directory order.
const std::vector<std::string> kMarchDirectory = {
    "03-15-93.APT", "03-16-93.APT", "03-14-93.APT", "$$-15-$$.APT", "12-31-92.APT", "$$-16-$$.APT",
    "03-$$-$$.APT", "$$-$$-93.APT", "04-$$-$$.APT", "$$-$$-$$.APT", "README.TXT",   "03-15-93.BAK",
};

// Left out are 03-16-93, which is still to come, $$-16-$$ and 04-$$-$$, which do not match the
// day, and the two files with other extensions. Today's message goes to its own record and not
// into a catalogue.
TEST_F(ScanTest, SearchModeKeepsWhatIsDueToday) {
    AddMessages(kMarchDirectory);
    pc.SetFileAttributes("C:\\KELVARIN\\03-15-93.APT", platform::kAttrReadOnly | platform::kAttrArchive);

    ASSERT_EQ(ScanAppointments(ScanMode::Search), 2);

    ASSERT_TRUE(appointments::state.todaysMessage.Exists());
    EXPECT_STREQ(appointments::state.todaysMessage.name, "03-15-93.APT");
    EXPECT_EQ(appointments::state.todaysMessage.size, 5u);
    EXPECT_EQ(appointments::state.todaysMessage.date, sim::PackDate(1993, 3, 15));
    EXPECT_EQ(appointments::state.todaysMessage.attributes, platform::kAttrReadOnly | platform::kAttrArchive);
    EXPECT_EQ(Names(appointments::state.specificDateCatalogue), (Names_{"12-31-92.APT", "03-14-93.APT"}));
    // The order is by year, then month, then day, with $$ before any number. That puts $$-$$-93
    // last, although its month and day are open, and $$-15-$$ before 03-$$-$$.
    EXPECT_EQ(Names(appointments::state.multiDateCatalogue),
              (Names_{"$$-$$-$$.APT", "$$-15-$$.APT", "03-$$-$$.APT", "$$-$$-93.APT"}));
    // The lists see the catalogues, and the focus starts on today's line.
    EXPECT_EQ(appointments::state.specificDateList.data, appointments::state.specificDateCatalogue.block.address);
    EXPECT_EQ(appointments::state.specificDateList.lastIndex, 1);
    EXPECT_EQ(appointments::state.multiDateList.lastIndex, 3);
    EXPECT_EQ(appointments::state.messagesFocus, 0);
    // Each block was shrunk to what it holds: two and four records of 24 bytes.
    EXPECT_EQ(appointments::state.specificDateCatalogue.block.size, 48u);
    EXPECT_EQ(appointments::state.multiDateCatalogue.block.size, 96u);
    EXPECT_EQ(pc.BlocksHeld(), 2);
}

// The ten messages split into four and six, with no regard to the date. The one of 15 March is in
// the left catalogue, and today's record stays empty.
TEST_F(ScanTest, AppointmentsModeKeepsEveryMessage) {
    AddMessages(kMarchDirectory);
    appointments::state.messagesFocus = 0;

    ASSERT_EQ(ScanAppointments(ScanMode::Appointments), 2);

    EXPECT_FALSE(appointments::state.todaysMessage.Exists());
    EXPECT_EQ(Names(appointments::state.specificDateCatalogue),
              (Names_{"12-31-92.APT", "03-14-93.APT", "03-15-93.APT", "03-16-93.APT"}));
    EXPECT_EQ(Names(appointments::state.multiDateCatalogue),
              (Names_{"$$-$$-$$.APT", "$$-15-$$.APT", "$$-16-$$.APT", "03-$$-$$.APT", "04-$$-$$.APT", "$$-$$-93.APT"}));
    EXPECT_EQ(appointments::state.messagesFocus, 1);  // no today's line in this mode
}

// An empty catalogue is marked by kCatalogueEmpty in lastIndex, since an index of 0 would already
// mean one record.
TEST_F(ScanTest, NothingFoundHoldsNoMemory) {
    pc.AddFile("C:\\KELVARIN\\README.TXT", "x");
    EXPECT_EQ(ScanAppointments(ScanMode::Search), 0);
    EXPECT_EQ(ScanAppointments(ScanMode::Appointments), 0);
    EXPECT_EQ(pc.BlocksHeld(), 0);
    EXPECT_EQ(appointments::state.specificDateCatalogue.lastIndex, kCatalogueEmpty);
    EXPECT_EQ(appointments::state.multiDateCatalogue.lastIndex, kCatalogueEmpty);
}

// Today's message alone is enough for the result 2, and it needs no block. The focus, set to the
// empty right list, comes back to today's line.
TEST_F(ScanTest, OnlyTodaysMessage) {
    AddMessages({"03-15-93.APT", "03-16-93.APT", "$$-16-$$.APT"});
    appointments::state.messagesFocus = 2;
    ASSERT_EQ(ScanAppointments(ScanMode::Search), 2);
    EXPECT_TRUE(appointments::state.todaysMessage.Exists());
    EXPECT_EQ(appointments::state.specificDateCatalogue.lastIndex, kCatalogueEmpty);
    EXPECT_EQ(appointments::state.multiDateCatalogue.lastIndex, kCatalogueEmpty);
    EXPECT_EQ(appointments::state.messagesFocus, 0);
    EXPECT_EQ(pc.BlocksHeld(), 0);
}

TEST_F(ScanTest, HiddenAndReadOnlyFilesAreListedWithTheirAttributes) {
    AddMessage("03-01-93.APT", platform::kAttrHidden | platform::kAttrReadOnly);
    AddMessage("03-02-93.APT", platform::kAttrSystem);
    ASSERT_EQ(ScanAppointments(ScanMode::Search), 2);
    ASSERT_EQ(appointments::state.specificDateCatalogue.Count(), 2);
    // The attributes are compared only after CompleteRecord has been run on each record.
    for (int i = 0; i < 2; ++i) CompleteRecord(appointments::state.specificDateCatalogue.Records()[i]);
    EXPECT_EQ(appointments::state.specificDateCatalogue.Records()[0].attributes,
              platform::kAttrHidden | platform::kAttrReadOnly);
    EXPECT_EQ(appointments::state.specificDateCatalogue.Records()[1].attributes, platform::kAttrSystem);
}

// Which date a name is due on in Search mode.
struct DueCase {
    int year, month, day;
    const char* name;
    // Worked out from the scan's state, not from its return value, which is compared separately.
    const char* where;  // "today", "belated", "multi" or "none"
};

// A day past the end of its month counts on into the next when the month is given: 31 days of
// January and 3 more make 01-34 the 3rd of February. With the year given as well, 01-34-93 is in
// no list on that day and belated from the 4th. The 29th of February does not move to March in
// 1993. Recurring names do not become belated: $$-$$-92 is simply gone in 1993. Year 99 lies
// before year 00, so 12-31-99 is belated on 1 January 2000.
const DueCase kDueCases[] = {
    {1992, 2, 29, "$$-29-$$.APT", "multi"},  {1993, 3, 29, "$$-29-$$.APT", "multi"},
    {1993, 3, 1, "$$-29-$$.APT", "none"},    {1992, 2, 29, "02-29-$$.APT", "multi"},
    {1993, 3, 29, "02-29-$$.APT", "none"},   {1993, 1, 31, "$$-31-$$.APT", "multi"},
    {1993, 4, 30, "$$-31-$$.APT", "none"},   {1993, 2, 3, "01-34-$$.APT", "multi"},
    {1994, 2, 3, "01-34-$$.APT", "multi"},   {1993, 1, 3, "01-34-$$.APT", "none"},
    {1993, 2, 3, "01-34-93.APT", "none"},    {1993, 2, 4, "01-34-93.APT", "belated"},
    {1993, 2, 2, "01-34-93.APT", "none"},    {2000, 7, 4, "07-04-00.APT", "today"},
    {2000, 7, 5, "07-04-00.APT", "belated"}, {1999, 12, 31, "07-04-00.APT", "none"},
    {2000, 1, 1, "12-31-99.APT", "belated"}, {1993, 3, 15, "00-00-93.APT", "belated"},
    {1993, 3, 15, "$$-$$-92.APT", "none"},   {1993, 3, 15, "03-15-$$.APT", "multi"},
};

// One file is on the disk at a time, so it can be in one place at most, and the order of the
// checks below does not matter. The scan must return 2 when it is found anywhere and 0 otherwise.
TEST_F(ScanTest, WhatIsDueOnWhichDate) {
    for (const DueCase& c : kDueCases) {
        SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        AddMessage(c.name);
        SetToday(c.year, c.month, c.day);
        int result = ScanAppointments(ScanMode::Search);
        std::string where = appointments::state.todaysMessage.Exists()               ? "today"
                            : appointments::state.specificDateCatalogue.Count() == 1 ? "belated"
                            : appointments::state.multiDateCatalogue.Count() == 1    ? "multi"
                                                                                     : "none";
        EXPECT_EQ(where, c.where);
        EXPECT_EQ(result, where == "none" ? 0 : 2);
        // Otherwise the next case would find this file as well as its own.
        pc.RemoveFile(std::string(kDirectory) + c.name);
    }
}

// Counts the month fastest, then the day, then the year, so the names do not repeat below 80,000.
// For example 8190 gives month 8190 % 20 = 10, day 409 % 40 = 9 and year 10, which is
// 10-09-10.APT.
std::string SpecificName(int i) {
    // 20 months (00..19) x 40 days x 100 years of well-formed names.
    char name[24];
    std::snprintf(name, sizeof name, "%02d-%02d-%02d.APT", i % 20, (i / 20) % 40, (i / 800) % 100);
    return name;
}

// Fills the left catalogue to its limit, which must still succeed, and then goes one beyond it,
// which must return 1. The names are created with the month changing fastest, so their directory
// order is not the date order and the sort has real work to do.
TEST_F(ScanTest, OneCatalogueHoldsAtMost8190Records) {
    for (int i = 0; i < 8190; ++i) AddMessage(SpecificName(i));
    ASSERT_EQ(ScanAppointments(ScanMode::Appointments), 2);
    EXPECT_EQ(appointments::state.specificDateCatalogue.Count(), 8190);
    EXPECT_EQ(appointments::state.specificDateCatalogue.block.size, 8190u * sizeof(AppointmentEntry));
    // Compares neighbours only, which is enough to prove the whole order. Equal keys are allowed.
    for (int i = 1; i < appointments::state.specificDateCatalogue.Count(); ++i) {
        ASSERT_LE(DateKey(appointments::state.specificDateCatalogue.Records()[i - 1]),
                  DateKey(appointments::state.specificDateCatalogue.Records()[i]));
    }

    AddMessage(SpecificName(8190));
    // Would be listed if the second pass ran, so the count of 0 below shows that it did not.
    AddMessage("$$-$$-$$.APT");
    EXPECT_EQ(ScanAppointments(ScanMode::Appointments), 1);
    // The full pass ends the scan: the multi-date pass never ran, and what was taken stays
    // held until the next scan or the windows close.
    EXPECT_EQ(appointments::state.specificDateCatalogue.Count(), 8190);
    EXPECT_EQ(appointments::state.multiDateCatalogue.Count(), 0);
    EXPECT_EQ(pc.BlocksHeld(), 1);
    // The lists see nothing of the unfinished scan, nor of the released blocks.
    EXPECT_EQ(appointments::state.specificDateList.lastIndex, kCatalogueEmpty);
    EXPECT_EQ(appointments::state.specificDateList.data, nullptr);
    ReleaseCatalogues();
    EXPECT_EQ(pc.BlocksHeld(), 0);
    EXPECT_EQ(appointments::state.specificDateCatalogue.lastIndex, kCatalogueEmpty);
    EXPECT_EQ(appointments::state.multiDateList.lastIndex, kCatalogueEmpty);
}

// Memory is counted in paragraphs of 16 bytes. With five, the first pass gets 80 bytes and shrinks
// its block to the 48 that two records need. The 32 left over are enough for the single multi-date
// record of 24.
TEST_F(ScanTest, MemoryThatCannotBeHad) {
    AddMessages({"03-14-93.APT", "03-13-93.APT", "$$-15-$$.APT"});
    const struct {
        uint32_t freeParagraphs;
        int result;
    } cases[] = {
        {0, 1},  // no block for the first pass
        {3, 1},  // both belated records (48 bytes) fill the first block; nothing is left
        {5, 2},  // the first block is shrunk to three paragraphs and the second pass gets two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freeParagraphs);
        // Blocks held from the case before must go back before the free amount is set, so that
        // each case starts from the same state.
        ReleaseCatalogues();
        pc.SetFreeParagraphs(c.freeParagraphs);
        EXPECT_EQ(ScanAppointments(ScanMode::Search), c.result);
    }
    // A third belated record no longer fits three paragraphs: the catalogue is full.
    AddMessage("03-12-93.APT");
    ReleaseCatalogues();
    pc.SetFreeParagraphs(3);
    EXPECT_EQ(ScanAppointments(ScanMode::Search), 1);
    EXPECT_EQ(appointments::state.specificDateCatalogue.Count(), 2);
}

// A selection past the end falls back to the last record: 20 among five becomes 4. The top then
// moves just far enough to show the selection. The expected values come from 8 rows in Search
// mode, 20 - 7 = 13, and 12 rows in Appointments mode, 20 - 11 = 9.
TEST_F(ScanTest, SelectionAndTopAreClamped) {
    const struct {
        ScanMode mode;
        int records, selectedBefore, selected, top;
    } cases[] = {
        {ScanMode::Search, 5, 20, 4, 0}, {ScanMode::Search, 30, 20, 20, 13}, {ScanMode::Appointments, 30, 20, 20, 9},
        {ScanMode::Search, 30, 7, 7, 0}, {ScanMode::Search, 30, 8, 8, 1},    {ScanMode::Appointments, 30, 11, 11, 0},
    };
    // Thirty belated messages of 1992.
    auto belated = [](int i) {
        char name[24];
        std::snprintf(name, sizeof name, "%02d-%02d-92.APT", 1 + i % 12, 1 + i / 12);
        return std::string(name);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        // Brings the directory to the first c.records names by adding or removing only what
        // differs from the case before.
        for (int i = 0; i < 30; ++i) {
            std::string path = kDirectory + belated(i);
            if (i < c.records && !pc.FileExists(path)) AddMessage(belated(i));
            if (i >= c.records && pc.FileExists(path)) pc.RemoveFile(path);
        }
        appointments::state.specificDateList.selected = static_cast<uint16_t>(c.selectedBefore);
        // Starting from 0 makes the expected top the scan's own doing and not a value left by the
        // last case.
        appointments::state.specificDateList.top = 0;
        ASSERT_EQ(ScanAppointments(c.mode), 2);
        EXPECT_EQ(appointments::state.specificDateList.selected, c.selected);
        EXPECT_EQ(appointments::state.specificDateList.top, c.top);
    }
}

// A focus on a list with entries is kept. Anything else, the buttons 3 and 4 included, goes to the
// first part that has something: today's line, the left list, then the right. In Appointments mode
// 0 does not count, even when there is a message of today.
TEST_F(ScanTest, FocusIsRepairedWhenItPointsAtNothing) {
    const struct {
        std::vector<std::string> files;
        ScanMode mode;
        int before, after;
    } cases[] = {
        {{"03-15-93.APT", "03-14-93.APT"}, ScanMode::Search, 3, 0},
        {{"03-15-93.APT", "03-14-93.APT"}, ScanMode::Search, 1, 1},
        {{"03-15-93.APT", "03-14-93.APT"}, ScanMode::Search, 2, 0},
        {{"03-14-93.APT", "$$-15-$$.APT"}, ScanMode::Search, 0, 1},
        {{"03-14-93.APT", "$$-15-$$.APT"}, ScanMode::Search, 2, 2},
        {{"$$-15-$$.APT"}, ScanMode::Appointments, 4, 2},
        {{"03-15-93.APT"}, ScanMode::Appointments, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // Everything may go here, as this fixture puts no program files in the folder.
        for (const std::string& name : pc.DirectoryNames("C:\\KELVARIN")) pc.RemoveFile(kDirectory + name);
        AddMessages(c.files);
        appointments::state.messagesFocus = c.before;
        ASSERT_EQ(ScanAppointments(c.mode), 2);
        EXPECT_EQ(appointments::state.messagesFocus, c.after);
    }
}

// The size is capped at 4,095 paragraphs, or 65,520 bytes, even when more is free; with less free,
// the whole of it is taken.
TEST_F(ScanTest, LargestBlockAndResize) {
    pc.SetFreeParagraphs(5000);
    MemoryBlock block;
    ASSERT_NE(ObtainLargestBlock(block), nullptr);
    EXPECT_EQ(block.size, 4095u * 16);  // never the 65,536 of 4,096 paragraphs
    // Sizes are rounded up to whole paragraphs: 17 bytes take two, so the block reports 32.
    EXPECT_EQ(ResizeBlock(block, 17), 0);
    EXPECT_EQ(block.size, 32u);
    ReleaseBlock(block);
    EXPECT_EQ(block.address, nullptr);
    EXPECT_EQ(block.size, 0u);
    // A released block has no address any more, and resizing it must report an error instead of
    // obtaining a new one.
    EXPECT_NE(ResizeBlock(block, 16), 0);

    pc.SetFreeParagraphs(300);
    ASSERT_NE(ObtainLargestBlock(block), nullptr);
    EXPECT_EQ(block.size, 300u * 16);
    ReleaseBlock(block);
    EXPECT_EQ(pc.BlocksHeld(), 0);

    // So much free that the first request, meant to fail, succeeds: that block goes back.
    pc.SetFreeParagraphs(0x10000);
    ASSERT_NE(ObtainLargestBlock(block), nullptr);
    EXPECT_EQ(block.size, 4095u * 16);
    // A count of 1 shows that the block from the first request was returned and only the capped
    // one is held.
    EXPECT_EQ(pc.BlocksHeld(), 1);
    ReleaseBlock(block);
    EXPECT_EQ(pc.BlocksHeld(), 0);
}

}  // namespace
