/*
 * Runs the dialogs' drive and directory functions against a simulated PC: listing drives, testing
 * a diskette, the A:/B: prompt of a one-floppy machine, sorted directory listings, and the outcome
 * of a typed search spec. A test sets up hardware and files, calls the function and compares its
 * answer, the PC's state and the screens logged as keys were taken. Keys for a message box must be
 * queued before the call, because the box is answered inside it. A listing record starts empty, is
 * filled by one read and is then released by the test.
 */
#include "dialogs/drives.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "critical_error/critical_error.h"
#include "help/message_box.h"
#include "platform/platform.h"
#include "platform/sim/sim_pc.h"
#include "tests/dialogs/dialog_layers.h"
#include "tests/support/screen_log.h"

namespace {

using screens_test::InstallLogged;
using screens_test::LoggingKeyboard;

class Drives : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLogged(pc, keyboard);
        ResetDialogLayers();
        pc.SetCurrentDirectory("C:\\KELVARIN");
    }
    // Keys arrive after the box has opened (its opening animation takes a few ticks).
    void KeysLater(std::initializer_list<uint16_t> codes) {
        // The first key comes 41 ticks from now and each next one a tick later, so a list suits a
        // single box: a second box would drop the keys that arrived while it was opening.
        uint32_t tick = pc.Ticks() + 40;
        for (uint16_t code : codes) pc.PushKeyAt(++tick, code);
    }
    // Cut by count, so the check does not depend on a NUL after the last letter.
    std::string Letters(const DriveList& list) { return std::string(list.letters, list.count); }
    // The text of the box a key was taken in (the message boxes' row 11).
    std::string BoxText(int shot) { return keyboard.shots.at(shot).Row(11); }

    sim::Pc pc;
    // Takes pc in its initializer and so must stay declared after it: members are built in the
    // order of declaration and destroyed in reverse.
    LoggingKeyboard keyboard{pc};
};

// The list's current is an index into the letters found, while DriveSystem numbers the drives with
// A: as 0. In the list ABCE with E: current the index is 3 but the drive number is 4, because D:
// is absent.
TEST_F(Drives, DriveListOnOneAndTwoFloppyMachines) {
    pc.SetDrive('E', sim::DriveKind::Fixed);
    DriveList list;
    ListDrives(list);
    EXPECT_EQ(Letters(list), "CE");
    EXPECT_EQ(list.current, 0);

    pc.SetFloppyCount(1);  // one drive serves as A: and B:; the byte says which it is now
    ListDrives(list);
    EXPECT_EQ(pc.SingleFloppy(), 0);  // FFh, never set, becomes A:
    EXPECT_EQ(Letters(list), "ACE");
    EXPECT_EQ(list.current, 1);
    pc.SetSingleFloppy(1);
    ListDrives(list);
    EXPECT_EQ(Letters(list), "BCE");

    pc.SetFloppyCount(2);
    pc.SetCurrentDirectory("E:\\");
    ListDrives(list);
    EXPECT_EQ(Letters(list), "ABCE");
    EXPECT_EQ(list.current, 3);
    EXPECT_EQ(DriveSystem().CurrentDrive(), 4);  // the current drive is left as it was
}

// One drive and what TestDriveReady must make of it. The statuses are the results of successive
// verify calls; the answer is 0 when the drive is ready, 53 when it does not exist, and otherwise
// the status of the last try. A fixed disk is ready without a verify.
struct ReadyCase {
    const char* what;
    int floppies;
    char drive;
    std::vector<uint8_t> statuses;  // of the unit tested
    int unit;
    int answer;
    int verifies;
};

// A diskette gets up to three tries. Status 0 ends them with success and status 3 ends them at
// once with answer 3; another status leads to a reset and, while tries remain, a new verify. So
// {6, 0} makes two calls and answers 0, and {6, 6, 80h} makes three and answers 80h.
TEST_F(Drives, TestDriveReadyAnswers) {
    const ReadyCase cases[] = {
        {"fixed disk", 1, 'C', {}, 0, 0, 0},
        {"no such drive", 1, 'F', {}, 0, 53, 0},
        {"diskette in", 2, 'A', {0}, 0, 0, 1},
        {"B: is unit 1 on two drives", 2, 'B', {0}, 1, 0, 1},
        {"time-out is not retried", 2, 'A', {3}, 0, 3, 1},
        {"second try reads", 2, 'A', {6, 0}, 0, 0, 2},
        {"three tries, the last status", 2, 'B', {6, 6, 0x80}, 1, 0x80, 3},
        {"one floppy as B: is unit 0", 1, 'B', {0}, 0, 0, 1},
    };
    for (const ReadyCase& c : cases) {
        // A new PC for each case keeps the scripted statuses and the counts of one case out of the
        // next.
        sim::Pc fresh;
        fresh.Install();
        fresh.SetFloppyCount(c.floppies);
        // With one floppy drive, A: and B: share unit 0. The byte is set to 1 so that B: is the
        // letter in use, and the statuses go to unit 0.
        if (c.floppies == 1 && c.drive == 'B') fresh.SetSingleFloppy(1);
        fresh.SetVerifyStatuses(c.unit, {});
        if (!c.statuses.empty()) {
            std::vector<uint8_t> s = c.statuses;
            // The statuses are passed as braced lists, whose length is fixed at compile time,
            // hence a branch for each size. The default branch reads s[2], so it needs three
            // statuses and would ignore a fourth.
            switch (s.size()) {
            case 1: fresh.SetVerifyStatuses(c.unit, {s[0]}); break;
            case 2: fresh.SetVerifyStatuses(c.unit, {s[0], s[1]}); break;
            default: fresh.SetVerifyStatuses(c.unit, {s[0], s[1], s[2]}); break;
            }
        }
        int resetsBefore = fresh.DiskResets();
        // TestDriveReady counts A: as 1, so 'C' becomes 3.
        EXPECT_EQ(TestDriveReady(c.drive - 'A' + 1), c.answer) << c.what;
        EXPECT_EQ(fresh.VerifyCalls(c.unit), c.verifies) << c.what;
        // A reset is due after each failed try, the last one included, but not after a time-out:
        // {6, 6, 80h} gives 3, {6, 0} gives 1 and {3} gives 0.
        int failed = 0;
        for (uint8_t s : c.statuses) failed += (s != 0 && s != 3);
        EXPECT_EQ(fresh.DiskResets() - resetsBefore, failed) << c.what;
    }
    // The PCs of the loop are gone by now, so the fixture's own PC has to be installed again
    // before the next call.
    pc.Install();
    pc.SetFloppyCount(2);
    // Error 1 on the drive map of A: is not passed on as 1 but answered as 80h, a value that a
    // failed verify can give as well.
    pc.SetDriveMapError('A', 1);
    EXPECT_EQ(TestDriveReady(1), 0x80);
}

// SelectPhantomFloppy answers 2 when there is nothing to switch (no floppy letter, the letter
// already in use, or other than one floppy drive), 1 after a confirmed prompt, 3 after Esc, and 0
// when it switches without a prompt because the second argument is 0. Answers 1 and 0 come with a
// changed byte; after 3 the byte is as before.
TEST_F(Drives, PhantomFloppyPromptAndItsCancel) {
    pc.SetFloppyCount(1);
    EXPECT_EQ(SelectPhantomFloppy('c', 1), 2);
    EXPECT_EQ(SelectPhantomFloppy('a', 1), 2);  // FFh counts as A:
    EXPECT_EQ(pc.SingleFloppy(), 0);

    // The prompt has a help topic of its own while it waits, so the caller's topic is kept here to
    // check that it is back even after Esc.
    HelpTopic caller = session::help.currentHelpTopic;
    KeysLater({sim::kKeyEsc});
    EXPECT_EQ(SelectPhantomFloppy('b', 1), 3);
    EXPECT_EQ(pc.SingleFloppy(), 0);
    EXPECT_NE(BoxText(0).find("Insert diskette for drive B:"), std::string::npos);
    EXPECT_NE(keyboard.shots[0].Row(16).find("Help"), std::string::npos);  // the phantom topic is current
    EXPECT_EQ(session::help.currentHelpTopic, caller);

    KeysLater({sim::kKeyEnter});
    EXPECT_EQ(SelectPhantomFloppy('B', 1), 1);
    EXPECT_EQ(pc.SingleFloppy(), 1);
    EXPECT_EQ(SelectPhantomFloppy('A', 0), 0);  // no prompt
    EXPECT_EQ(pc.SingleFloppy(), 0);

    pc.SetFloppyCount(2);
    EXPECT_EQ(SelectPhantomFloppy('B', 1), 2);

    // No floppy drive at all (the equipment word's bit 0 clear): no prompt, nothing changed.
    pc.SetFloppyCount(0);
    // The log still holds the screens of the earlier prompts, which would fail the check that no
    // box opened.
    keyboard.shots.clear();
    EXPECT_EQ(SelectPhantomFloppy('B', 1), 2);
    EXPECT_TRUE(keyboard.shots.empty());
    EXPECT_EQ(pc.SingleFloppy(), 0);
}

// A record ready for ReadDirectoryBlock: no block yet, last at -1 for no entries, and the entry
// size and attributes that make it a listing of directories.
DirectoryBlock DirectoryListing() {
    return DirectoryBlock{MemoryBlock{}, -1, kDirectoryEntrySize, kDirectoryListAttributes};
}
DirectoryBlock FileListing() { return DirectoryBlock{MemoryBlock{}, -1, kFileEntrySize, kFileListAttributes}; }

// last is the index of the last entry and not a count, so an empty listing, with last at -1, gives
// no names.
std::vector<std::string> Names(const DirectoryBlock& record) {
    std::vector<std::string> names;
    for (int i = 0; i <= record.last; ++i) names.push_back(EntryName(record, i));
    return names;
}

// Directory names come out in upper case and file names in lower case. The entry "." is left out
// and ".." is kept.
TEST_F(Drives, ListingsAreSortedAndCased) {
    pc.AddDirectory("C:\\KELVARIN\\ZETA");
    pc.AddDirectory("C:\\KELVARIN\\ALPHA");
    pc.AddFile("C:\\KELVARIN\\SECRET.SYS", "x", platform::kAttrHidden | platform::kAttrSystem,
               sim::PackDate(2026, 2, 7), sim::PackTime(9, 5, 0));
    pc.AddFile("C:\\KELVARIN\\B.TXT", "hello", platform::kAttrReadOnly);
    DirectoryBlock dirs = DirectoryListing();
    ASSERT_EQ(ReadDirectoryBlock(dirs, "*.*"), 0);
    EXPECT_EQ(Names(dirs), (std::vector<std::string>{"..", "ALPHA", "ZETA"}));
    EXPECT_EQ(dirs.block.size, 48u);  // 3 x 13 bytes in whole paragraphs

    DirectoryBlock files = FileListing();
    ASSERT_EQ(ReadDirectoryBlock(files, "*.*"), 0);
    // The order is that of the lower-case names: '_' (5Fh) sorts before 'v' (76h), so kel_main.exe
    // comes before kelvarin.exe. Compared in upper case, 'V' (56h) would put them the other way
    // round.
    EXPECT_EQ(Names(files), (std::vector<std::string>{"b.txt", "kel_main.exe", "kelvarin.exe", "secret.sys"}));
    // Index 3 is the place after sorting, although this file was added before B.TXT: size, date,
    // time and attributes have to move with the name.
    FileEntryInfo secret = EntryInfo(files, 3);
    EXPECT_EQ(secret.size, 1u);
    EXPECT_EQ(secret.date, sim::PackDate(2026, 2, 7));
    EXPECT_EQ(secret.time, sim::PackTime(9, 5, 0));
    EXPECT_EQ(secret.attributes, platform::kAttrHidden | platform::kAttrSystem);
    EXPECT_EQ(EntryInfo(files, 0).size, 5u);

    // A search without a match is a success with an empty listing, not a failure.
    DirectoryBlock none = FileListing();
    ASSERT_EQ(ReadDirectoryBlock(none, "*.BAS"), 0);
    EXPECT_EQ(none.last, -1);
    EXPECT_EQ(none.block.address, nullptr);
    ReleaseDirectoryBlock(dirs);
    ReleaseDirectoryBlock(files);
    // The empty listing was not released, so a count of 0 also proves that it holds no block.
    EXPECT_EQ(pc.BlocksHeld(), 0);
}

// A DOS subdirectory has the entries "." and ".." even when it is otherwise empty; dropping the
// first leaves one entry.
TEST_F(Drives, OnlyDotAndDotDotGiveOneEntry) {
    pc.AddDirectory("C:\\KELVARIN\\EMPTY");
    pc.SetCurrentDirectory("C:\\KELVARIN\\EMPTY");
    DirectoryBlock dirs = DirectoryListing();
    ASSERT_EQ(ReadDirectoryBlock(dirs, "*.*"), 0);
    EXPECT_EQ(Names(dirs), std::vector<std::string>{".."});
    ReleaseDirectoryBlock(dirs);
}

// 65,520 bytes hold 2,730 file entries or 5,040 directory entries exactly.
TEST_F(Drives, ListingsThatFitExactlyAndOneMore) {
    // fits is the number of entries that fill the block to the last byte: 65,520 / 24 for files
    // and 65,520 / 13 for directories.
    struct Case {
        bool directories;
        int fits;
    };
    for (Case c : {Case{false, 2730}, Case{true, 5040}}) {
        for (int extra = 0; extra <= 1; ++extra) {
            sim::Pc fresh;
            fresh.Install();
            // 5,000 paragraphs are 80,000 bytes, more than a full block, so the extra entry fails
            // on the block's limit and not for want of memory.
            fresh.SetFreeParagraphs(5000);
            fresh.SetDrive('D', sim::DriveKind::Fixed);
            // The root has no "..", so the names added below are the whole listing; in a
            // subdirectory ".." would take one of the places.
            fresh.SetCurrentDirectory("D:\\");
            char name[32];
            for (int i = 0; i < c.fits + extra; ++i) {
                std::snprintf(name, sizeof name, "D:\\N%07d.X", i);
                if (c.directories)
                    fresh.AddDirectory(name);
                else
                    fresh.AddFile(name, "");
            }
            DirectoryBlock record = c.directories ? DirectoryListing() : FileListing();
            int answer = ReadDirectoryBlock(record, "*.*");
            // One entry too many fails the whole read with -1; a shortened listing is not passed
            // off as a success.
            EXPECT_EQ(answer, extra ? -1 : 0) << (c.directories ? "directories " : "files ") << c.fits + extra;
            if (!extra) {
                EXPECT_EQ(record.last, c.fits - 1);
            }
            ReleaseDirectoryBlock(record);
        }
    }
}

// A listing that fits is read whole, whatever is skipped after the entry that filled its
// block: room is asked for by the entries kept, not before the filters, which would report a
// full block for a listing with room to spare.
TEST_F(Drives, SkippedEntriesAfterAFullDirectoryListing) {
    // A DOS search for directories returns plain files as well, so the reader itself has to drop
    // LAST.TXT, which it meets when the block is already full.
    sim::Pc fresh;
    fresh.Install();
    fresh.SetFreeParagraphs(5000);
    fresh.AddDirectory("C:\\FULL");
    fresh.SetCurrentDirectory("C:\\FULL");
    char name[32];
    for (int i = 0; i < 5039; ++i) {  // with "..": 5,040 entries, the whole block
        std::snprintf(name, sizeof name, "C:\\FULL\\N%07d.X", i);
        fresh.AddDirectory(name);
    }
    fresh.AddFile("C:\\FULL\\LAST.TXT", "");  // found last, and no directory
    DirectoryBlock record = DirectoryListing();
    EXPECT_EQ(ReadDirectoryBlock(record, "*.*"), 0);
    EXPECT_EQ(record.last, 5039);
    EXPECT_STREQ(EntryName(record, 0), "..");
    ReleaseDirectoryBlock(record);
}

// Want of memory gives the same -1 as a listing with too many entries, so the answer alone does
// not tell them apart.
TEST_F(Drives, NoMemoryForAListing) {
    pc.SetFreeParagraphs(0);
    DirectoryBlock files = FileListing();
    EXPECT_EQ(ReadDirectoryBlock(files, "*.*"), -1);
}

// A directory listing of names as long as the host's: kept whole, sorted, and the block
// shrunk to the entries and the names.
class LongNames : public platform::DirectorySearch {
public:
    std::vector<platform::FindData> entries;
    size_t next = 0;
    // Neither the pattern nor the attributes filter anything here. The directory listing still
    // comes out without files, because the reader drops them, while the file listing keeps ".."
    // and the directory it is handed.
    int FindFirst(const char*, uint16_t, platform::FindData& found) override {
        next = 0;
        return FindNext(found);
    }
    // 18 is the DOS error for no more files and ends a listing. The position is kept in the
    // object, so it serves searches one after another, not two at once.
    int FindNext(platform::FindData& found) override {
        if (next >= entries.size()) return 18;
        found = entries[next++];
        return 0;
    }
    int FindFirstName(const char* pattern, uint16_t attributes, platform::FindData& found) override {
        return FindFirst(pattern, attributes, found);
    }
    int ReadDetails(const char*, platform::FindData&) override { return 2; }
    // The entries are handed out in the order of these calls, so a sorted result is the reader's
    // work. snprintf cuts a name that is longer than the field and still ends it with a NUL.
    void Add(const char* name, uint8_t attributes, uint32_t size = 0) {
        platform::FindData data;
        std::snprintf(data.name, sizeof data.name, "%s", name);
        data.attributes = attributes;
        data.size = size;
        entries.push_back(data);
    }
};

TEST_F(Drives, LongNamesAreKeptWhole) {
    LongNames search;
    search.Add(".", platform::kAttrDirectory);
    search.Add("..", platform::kAttrDirectory);
    search.Add("python-argcomplete-check-easy-install-script", platform::kAttrArchive, 7);
    search.Add("less", platform::kAttrArchive, 3);
    search.Add("lessecho", platform::kAttrArchive, 4);
    search.Add("a-name-of-exactly-13", platform::kAttrArchive, 5);
    search.Add("Documents and Settings", platform::kAttrDirectory);
    // The PC's other services stay as they are; only the search is replaced. It is installed by
    // address, so the object must live as long as listings are read.
    platform::Services services = pc.Services();
    services.search = &search;
    platform::Install(services);

    DirectoryBlock files = FileListing();
    ASSERT_EQ(ReadDirectoryBlock(files, "*"), 0);
    // Long names do not widen the entries: they take extra room in the block, which the size check
    // below adds up.
    EXPECT_EQ(files.entrySize, kFileEntrySize);
    // The simulated PC folds to lower case; the host would leave the names as they are.
    std::vector<std::string> expected{"..",
                                      "a-name-of-exactly-13",
                                      "documents and settings",
                                      "less",
                                      "lessecho",
                                      "python-argcomplete-check-easy-install-script"};
    EXPECT_EQ(Names(files), expected);
    EXPECT_EQ(EntryInfo(files, 5).size, 7u);
    EXPECT_EQ(EntryInfo(files, 3).size, 3u);
    // sizeof counts each NUL: 21 + 23 + 45 = 89 bytes. Names that fit in their entry, such as
    // lessecho, add nothing. With 24-byte entries that makes 6 x 24 + 89 = 233 bytes, or 240 in
    // whole paragraphs.
    uint32_t longNames = sizeof "a-name-of-exactly-13" + sizeof "documents and settings" +
                         sizeof "python-argcomplete-check-easy-install-script";
    EXPECT_EQ(files.block.size, (6 * kFileEntrySize + longNames + 15) / 16 * 16);

    DirectoryBlock dirs = DirectoryListing();
    ASSERT_EQ(ReadDirectoryBlock(dirs, "*"), 0);
    EXPECT_EQ(Names(dirs), (std::vector<std::string>{"..", "DOCUMENTS AND SETTINGS"}));
    ReleaseDirectoryBlock(files);
    ReleaseDirectoryBlock(dirs);
}

// A typed spec and its outcome. For a file that is found the answer is 0, plus 1 if it is hidden
// and 2 if it is read-only. 4 means that the spec named a directory or drive, now current; 8 that
// nothing was found; 10h that it held a wildcard, so 18h is a wildcard without a match; 40h is a
// drive error.
struct SpecCase {
    const char* spec;
    int answer;
    const char* pattern;    // after the call
    const char* chosen;     // after the call
    const char* directory;  // current afterwards
    const char* notice;     // the box's text, or nullptr when none is shown
};

TEST_F(Drives, ApplySearchSpecResults) {
    pc.AddDirectory("C:\\KELVARIN\\TOOLS");
    pc.AddFile("C:\\KELVARIN\\TOOLS\\VIEW.EXE", "MZ", platform::kAttrReadOnly);
    pc.AddFile("C:\\KELVARIN\\TOOLS\\GHOST.COM", "MZ", platform::kAttrHidden);
    pc.AddFile("C:\\KELVARIN\\TOOLS\\BOTH.COM", "MZ", platform::kAttrHidden | platform::kAttrReadOnly);
    pc.AddFile("C:\\KELVARIN\\README.TXT", "hi");
    const SpecCase cases[] = {
        {"Z:", 0x40, "*.*", "", "C:\\KELVARIN", "Drive doesn't exist"},
        {"*.TXT", 0x10, "*.TXT", "", "C:\\KELVARIN", nullptr},
        {"*.doc", 0x18, "*.DOC", "", "C:\\KELVARIN", nullptr},
        {"A*", 0x18, "A*", "", "C:\\KELVARIN", nullptr},
        {"*.TEXT", 0x18, "*.TEX", "", "C:\\KELVARIN", nullptr},
        {"tools", 4, "*.*", "", "C:\\KELVARIN\\TOOLS", nullptr},
        {"..", 4, "*.*", "", "C:\\", nullptr},
        {"tools\\view.exe", 2, "*.*", "C:\\KELVARIN\\TOOLS\\VIEW.EXE", "C:\\KELVARIN\\TOOLS", nullptr},
        {"TOOLS\\GHOST.COM", 1, "*.*", "C:\\KELVARIN\\TOOLS\\GHOST.COM", "C:\\KELVARIN\\TOOLS", nullptr},
        {"TOOLS\\BOTH.COM", 3, "*.*", "C:\\KELVARIN\\TOOLS\\BOTH.COM", "C:\\KELVARIN\\TOOLS", nullptr},
        {"README.TXT", 0, "*.*", "C:\\KELVARIN\\README.TXT", "C:\\KELVARIN", nullptr},
        {"NOTHERE.EXE", 8, "*.*", "", "C:\\KELVARIN", nullptr},
        {"NODIR\\X.EXE", 8, "*.*", "", "C:\\KELVARIN", "Directory doesn't exist"},
        {"C:\\", 4, "*.*", "", "C:\\", nullptr},
    };
    // The cases share one PC and a spec with a directory in it changes the current one, so each
    // case starts again from the same directory with an empty log.
    for (const SpecCase& c : cases) {
        pc.SetCurrentDirectory("C:\\KELVARIN");
        keyboard.shots.clear();
        if (c.notice) KeysLater({sim::kKeyEnter});
        char spec[kSpecMax + 1];
        std::snprintf(spec, sizeof spec, "%s", c.spec);
        // A spec without a wildcard has to leave this pattern alone. One with a wildcard replaces
        // it, in upper case and with the extension cut to three characters, so *.TEXT becomes
        // *.TEX.
        char pattern[kSpecMax + 1] = "*.*";
        char chosen[kSpecMax + 1] = "";
        EXPECT_EQ(ApplySearchSpec(spec, pattern, chosen), c.answer) << c.spec;
        EXPECT_STREQ(pattern, c.pattern) << c.spec;
        EXPECT_STREQ(chosen, c.chosen) << c.spec;
        EXPECT_EQ(pc.CurrentDirectory('C'), c.directory) << c.spec;
        // Drive 2 is C:, which must be current again even after the attempt at Z:.
        EXPECT_EQ(DriveSystem().CurrentDrive(), 2) << c.spec;
        if (c.notice) {
            ASSERT_EQ(keyboard.shots.size(), 1u) << c.spec;
            EXPECT_NE(BoxText(0).find(c.notice), std::string::npos) << c.spec;
        } else {
            EXPECT_TRUE(keyboard.shots.empty()) << c.spec;
        }
    }
}

// The chosen output holds 128 characters: a file whose full path is longer is not chosen.
TEST_F(Drives, ApplySearchSpecPathsAtTheNameBuffersLength) {
    // Thirteen levels of 9 characters after "C:" make 119. The first file adds 9 and reaches 128,
    // the second adds 13 and reaches 132.
    std::string deep = "C:";
    for (int level = 0; level < 13; ++level) {
        deep += "\\ABCDEFGH";
        pc.AddDirectory(deep);
    }
    pc.AddFile(deep + "\\ABCD.EXE", "MZ");      // 128 characters in all
    pc.AddFile(deep + "\\ABCDEFGH.EXE", "MZ");  // 132
    struct Case {
        const char* spec;
        int answer;
        std::string chosen;
    };
    // The second file exists but is answered like a missing one, with 8 and an empty chosen.
    const Case cases[] = {{"ABCD.EXE", 0, deep + "\\ABCD.EXE"}, {"ABCDEFGH.EXE", 8, ""}};
    for (const Case& c : cases) {
        pc.SetCurrentDirectory(deep);
        char spec[kSpecMax + 1];
        std::snprintf(spec, sizeof spec, "%s", c.spec);
        char pattern[kSpecMax + 1] = "*.*";
        char chosen[kSpecMax + 1] = "";
        EXPECT_EQ(ApplySearchSpec(spec, pattern, chosen), c.answer) << c.spec;
        EXPECT_EQ(std::string(chosen), c.chosen) << c.spec;
        EXPECT_EQ(pc.CurrentDirectory('C'), deep) << c.spec;
    }
    EXPECT_EQ((deep + "\\ABCD.EXE").size(), 128u);
}

TEST_F(Drives, ApplySearchSpecOnFloppies) {
    pc.SetFloppyCount(1);
    pc.AddFile("B:\\GAME.EXE", "MZ");  // the one drive's diskette, seen as B:
    char pattern[kSpecMax + 1] = "*.*";
    char chosen[kSpecMax + 1] = "";

    char spec[kSpecMax + 1] = "b:";
    KeysLater({sim::kKeyEsc});
    // 20h tells that the user declined the diskette; the byte and the current drive then stay as
    // they were.
    EXPECT_EQ(ApplySearchSpec(spec, pattern, chosen), 0x20);
    EXPECT_EQ(pc.SingleFloppy(), 0);
    EXPECT_EQ(DriveSystem().CurrentDrive(), 2);

    std::strcpy(spec, "B:");
    KeysLater({sim::kKeyEnter});
    EXPECT_EQ(ApplySearchSpec(spec, pattern, chosen), 4);
    EXPECT_EQ(pc.SingleFloppy(), 1);
    EXPECT_EQ(DriveSystem().CurrentDrive(), 1);

    // A diskette that cannot be read, answered with Fail.
    pc.SetFloppyCount(2);
    // The confirmed B: above became the current drive, so the test goes back to C: first.
    pc.SetCurrentDirectory("C:\\KELVARIN");
    CriticalErrorVector().Install(CriticalErrorHandler);
    pc.ArmCriticalError('A', 1, 2, sim::FsCall::ChangeDirectory);
    std::strcpy(spec, "A:\\");
    // The F key: scan code 21h in the high byte, the letter f (66h) in the low one.
    KeysLater({0x2166});
    EXPECT_EQ(ApplySearchSpec(spec, pattern, chosen), 0x40);
    EXPECT_EQ(pc.CriticalErrorsRaised(), 1);

    // A directory that is not there on a diskette that does not verify: a drive error, and
    // no "Directory doesn't exist".
    pc.SetVerifyStatuses(0, {0x80, 0x80, 0x80});
    keyboard.shots.clear();
    std::strcpy(spec, "A:\\NOWHERE");
    EXPECT_EQ(ApplySearchSpec(spec, pattern, chosen), 0x40);
    EXPECT_TRUE(keyboard.shots.empty());
    // One verify for each scripted status: the drive gets its three tries before it is reported as
    // failing.
    EXPECT_EQ(pc.VerifyCalls(0), 3);
}

}  // namespace
