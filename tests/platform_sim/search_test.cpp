// Find First / Find Next by the DOS rules, and the file calls' classic errors.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/sim/sim_pc.h"

namespace {

using platform::kAttrArchive;
using platform::kAttrHidden;
using platform::kAttrReadOnly;
using platform::kAttrSystem;

// Every name the search finds, in order, separated by blanks; or "error N".
std::string Found(const char* pattern, uint16_t mask) {
    // FindNext gets nothing but data, so the same object has to be handed from FindFirst to each
    // FindNext.
    platform::FindData data;
    int error = DirSearch().FindFirst(pattern, mask, data);
    // Only an error of the first call is put into the text. After that a nonzero result of
    // FindNext just ends the list.
    if (error) return "error " + std::to_string(error);
    std::string names = data.name;
    while (DirSearch().FindNext(data) == 0) names += std::string(" ") + data.name;
    return names;
}

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc.Install();
        // Searches list entries in the order they are added here, not by name, so the expected
        // strings in the tests depend on the order of these calls. SUB, for example, comes between
        // SYSTEM.DAT and RO.TXT.
        pc.AddFile("C:\\T\\README.TXT", "text");
        pc.AddFile("C:\\T\\README", "");
        pc.AddFile("C:\\T\\A.B", "");
        pc.AddFile("C:\\T\\AB.TXT", "");
        pc.AddFile("C:\\T\\ABC.TX", "");
        pc.AddFile("C:\\T\\HIDDEN.SYS", "", kAttrHidden);
        pc.AddFile("C:\\T\\SYSTEM.DAT", "", kAttrSystem | kAttrArchive);
        pc.AddDirectory("C:\\T\\SUB");
        pc.AddFile("C:\\T\\RO.TXT", "", kAttrReadOnly);
        pc.AddFile("C:\\T\\LONGNAME.DOC", "");
    }
    sim::Pc pc;
};

TEST_F(SearchTest, WildcardsAndAttributeMasks) {
    // The mask adds kinds of entries to the ordinary files: 0x02 brings the hidden ones, 0x10 the
    // directories with "." and "..", and 0x27 both hidden and system files. RO.TXT appears even
    // with mask 0, so a read-only file needs no bit.
    const struct {
        const char* pattern;
        uint16_t mask;
        const char* expected;
    } cases[] = {
        {"C:\\T\\*.*", 0x00, "README.TXT README A.B AB.TXT ABC.TX RO.TXT LONGNAME.DOC"},
        {"C:\\T\\*.*", 0x10, ". .. README.TXT README A.B AB.TXT ABC.TX SUB RO.TXT LONGNAME.DOC"},
        {"C:\\T\\*.*", 0x27, "README.TXT README A.B AB.TXT ABC.TX HIDDEN.SYS SYSTEM.DAT RO.TXT LONGNAME.DOC"},
        {"C:\\T\\*.*", 0x02, "README.TXT README A.B AB.TXT ABC.TX HIDDEN.SYS RO.TXT LONGNAME.DOC"},
        {"C:\\T\\*", 0x00, "README"},  // '*' alone leaves the extension blank
        {"C:\\T\\*", 0x10, ". .. README SUB"},
        {"C:\\T\\*.", 0x00, "README"},
        {"C:\\T\\A?.*", 0x00, "A.B AB.TXT"},  // '?' also matches a missing character
        {"C:\\T\\?????.TXT", 0x00, "AB.TXT RO.TXT"},
        {"C:\\T\\*.TX?", 0x00, "README.TXT AB.TXT ABC.TX RO.TXT"},
        {"C:\\T\\A*B.*", 0x00, "A.B AB.TXT ABC.TX"},        // nothing counts after the '*'
        {"C:\\T\\LONGNAMEXYZ.DOCX", 0x00, "LONGNAME.DOC"},  // DOS keeps 8 + 3 characters
        {"c:\\t\\readme.txt", 0x00, "README.TXT"},
        {"C:/T/README", 0x00, "README"},
        {"C:\\T\\HIDDEN.SYS", 0x00, "error 2"},
        {"C:\\T\\HIDDEN.SYS", 0x02, "HIDDEN.SYS"},
        {"C:\\T\\SUB", 0x00, "error 2"},
        {"C:\\T\\SUB", 0x10, "SUB"},
        {"C:\\T\\NOFILE.TXT", 0x27, "error 2"},
        {"C:\\T\\*.XYZ", 0x27, "error 18"},
        {"C:\\NODIR\\*.*", 0x27, "error 3"},
        {"Q:\\*.*", 0x27, "error 3"},
        {"C:\\T\\SUB\\*.*", 0x10, ". .."},
        {"C:\\T\\SUB\\*.*", 0x00, "error 18"},
    };
    // The errors tell three cases apart: 2 for a plain name that is not found, 18 for a wildcard
    // pattern without a match, and 3 for a directory or drive that does not exist. An entry the
    // mask leaves out counts as not found, as HIDDEN.SYS with mask 0 shows.
    for (const auto& c : cases) EXPECT_EQ(Found(c.pattern, c.mask), c.expected) << c.pattern << " mask " << c.mask;
}

TEST_F(SearchTest, TheVolumeLabelOnlyWithItsBit) {
    // The label has 12 characters but is reported like a file name, 8 + 3 with a dot, so the final
    // K is lost.
    pc.SetVolumeLabel('C', "KELVARINDISK");
    // With 0x08 alone the label is the only result and no file is listed. 0x3F holds that bit
    // among others and lists the label first; 0x37 is the same mask without it.
    EXPECT_EQ(Found("C:\\*.*", 0x08), "KELVARIN.DIS");
    EXPECT_EQ(Found("C:\\*.*", 0x3F), "KELVARIN.DIS COMMAND.COM KELVARIN T");
    EXPECT_EQ(Found("C:\\*.*", 0x37), "COMMAND.COM KELVARIN T");
}

TEST_F(SearchTest, EntriesCarryDateSizeAndAttributes) {
    pc.AddFile("C:\\T\\DATED.APT", "12345", kAttrReadOnly, sim::PackDate(1992, 12, 31), sim::PackTime(23, 59, 58));
    platform::FindData data;
    ASSERT_EQ(DirSearch().FindFirst("C:\\T\\DATED.APT", 0, data), 0);
    EXPECT_EQ(data.size, 5u);
    // The year is counted from 1980, so 1992 is stored as 12. The time keeps seconds in steps of
    // two, so 58 becomes 29.
    EXPECT_EQ(data.date, (12 << 9) | (12 << 5) | 31);
    EXPECT_EQ(data.time, (23 << 11) | (59 << 5) | 29);
    EXPECT_EQ(data.attributes, kAttrReadOnly);
    // Asking again after the end must give 18 again, neither starting over nor failing in another
    // way.
    EXPECT_EQ(DirSearch().FindNext(data), 18);
    EXPECT_EQ(DirSearch().FindNext(data), 18);
}

// A names-first search finds what FindFirst finds, without the details, which ReadDetails
// gives for one name as FindFirst would.
TEST_F(SearchTest, NamesFirstAndTheDetailsOfOneName) {
    pc.AddFile("C:\\T\\DATED.APT", "12345", kAttrReadOnly | kAttrHidden, sim::PackDate(1992, 12, 31));
    // The added file is hidden, so only mask 0x27 lists it. That pass also compares the attributes
    // of a file that is both hidden and read-only.
    for (uint16_t mask : {0x00, 0x10, 0x27}) {
        SCOPED_TRACE(mask);
        // Both searches run in step, each with its own FindData, so neither may disturb the
        // position of the other.
        platform::FindData full, named;
        int a = DirSearch().FindFirst("C:\\T\\*.*", mask, full);
        int b = DirSearch().FindFirstName("C:\\T\\*.*", mask, named);
        while (a == 0 && b == 0) {
            EXPECT_STREQ(named.name, full.name);
            // A names-first search leaves the read-only bit out, and size, date and time stay zero
            // until ReadDetails is asked. The other attribute bits have to be right already.
            EXPECT_EQ(named.attributes, full.attributes & ~kAttrReadOnly);
            EXPECT_EQ(named.size + named.date + named.time, 0u);
            a = DirSearch().FindNext(full);
            b = DirSearch().FindNext(named);
        }
        // The loop stops as soon as either search ends. Finding 18 in both proves that they ended
        // at the same step and neither had a name left.
        EXPECT_EQ(a, 18);
        EXPECT_EQ(b, 18);
    }
    platform::FindData data;
    // ReadDetails takes no mask and finds the hidden file all the same. It also accepts lower case
    // and gives back the name as stored.
    ASSERT_EQ(DirSearch().ReadDetails("c:\\t\\dated.apt", data), 0);
    EXPECT_STREQ(data.name, "DATED.APT");
    EXPECT_EQ(data.size, 5u);
    EXPECT_EQ(data.date, (12 << 9) | (12 << 5) | 31);
    EXPECT_EQ(data.attributes, kAttrReadOnly | kAttrHidden);
    EXPECT_EQ(DirSearch().ReadDetails("C:\\T\\NOFILE.TXT", data), 2);
    EXPECT_EQ(DirSearch().ReadDetails("C:\\NODIR\\A.TXT", data), 3);
}

TEST_F(SearchTest, RelativePatternsUseTheCurrentDirectory) {
    ASSERT_EQ(DriveSystem().ChangeDirectory("T\\SUB"), 0);
    EXPECT_EQ(Found("..\\A*.*", 0), "A.B AB.TXT ABC.TX");
    char directory[80];
    // Drive 0 means the current drive. The answer has neither the drive letter nor a leading
    // backslash, while ExpandPath gives a full path in upper case and does not need the file to
    // exist.
    ASSERT_EQ(DriveSystem().GetCurrentDirectory(0, directory, sizeof directory), 0);
    EXPECT_STREQ(directory, "T\\SUB");
    char full[80];
    ASSERT_EQ(DriveSystem().ExpandPath("..\\x.txt", full, sizeof full), 0);
    EXPECT_STREQ(full, "C:\\T\\X.TXT");
    ASSERT_EQ(DriveSystem().ExpandPath("\\", full, sizeof full), 0);
    EXPECT_STREQ(full, "C:\\");
    // An unknown drive is 15 here, whereas a search on it gives 3. A path that names a file is no
    // directory and gives 3 too.
    EXPECT_EQ(DriveSystem().ExpandPath("Q:X", full, sizeof full), 15);
    EXPECT_EQ(DriveSystem().ChangeDirectory("C:\\NODIR"), 3);
    EXPECT_EQ(DriveSystem().ChangeDirectory("C:\\T\\README.TXT"), 3);
    // The two failed changes must leave the current directory where it was.
    EXPECT_EQ(pc.CurrentDirectory('C'), "C:\\T\\SUB");
}

TEST_F(SearchTest, FileCallsGiveTheClassicErrors) {
    int handle = -1;
    // These are the numbers of the C library: 2 for no such file, 13 for access denied, 9 for a
    // bad handle, 24 for too many open files. Error 3, path not found, is kept apart from 2 so
    // that a caller can tell a wrong folder from a wrong name.
    EXPECT_EQ(FileSystem().Open("C:\\T\\NONE.TXT", platform::OpenMode::Read, handle), 2);
    EXPECT_EQ(FileSystem().Open("C:\\NODIR\\X.TXT", platform::OpenMode::Read, handle), 3);
    EXPECT_EQ(FileSystem().Open("C:\\T\\RO.TXT", platform::OpenMode::Write, handle), 13);
    EXPECT_EQ(FileSystem().Open("C:\\T\\SUB", platform::OpenMode::Read, handle), 13);
    EXPECT_EQ(FileSystem().Create("C:\\T\\RO.TXT", handle), 13);
    EXPECT_EQ(FileSystem().Create("C:\\NODIR\\X.TXT", handle), 3);
    EXPECT_EQ(FileSystem().Delete("C:\\T\\RO.TXT"), 13);
    EXPECT_EQ(FileSystem().Delete("C:\\T\\NONE.TXT"), 2);
    EXPECT_EQ(FileSystem().Read(99, nullptr, 0, handle), 9);
    EXPECT_EQ(FileSystem().Close(99), 9);

    // With room for one handle the second open fails with 24 while the first stays usable. That
    // handle was opened for reading, so a write through it gives 13.
    pc.SetMaxOpenFiles(1);
    int first = -1;
    ASSERT_EQ(FileSystem().Open("C:\\T\\README.TXT", platform::OpenMode::Read, first), 0);
    EXPECT_EQ(FileSystem().Open("C:\\T\\AB.TXT", platform::OpenMode::Read, handle), 24);
    char buffer[16];
    int done = 0;
    EXPECT_EQ(FileSystem().Write(first, "x", 1, done), 13);
    ASSERT_EQ(FileSystem().Read(first, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "text");
    EXPECT_EQ(FileSystem().Close(first), 0);
    EXPECT_EQ(pc.OpenHandles(), 0);
}

TEST_F(SearchTest, WritesStopAtAFullDisk) {
    pc.SetFreeBytes('C', 10);
    int handle = -1;
    ASSERT_EQ(FileSystem().Create("C:\\T\\NEW.DAT", handle), 0);
    int done = 0;
    // Of the 10 free bytes the first write takes 7, and the second gets only 3 of its 6 in. It
    // still returns 0, so a caller must compare done with the count it asked for; 28 comes only
    // when nothing at all fits.
    EXPECT_EQ(FileSystem().Write(handle, "0123456", 7, done), 0);
    EXPECT_EQ(done, 7);
    EXPECT_EQ(FileSystem().Write(handle, "789ABC", 6, done), 0);  // a short write
    EXPECT_EQ(done, 3);
    EXPECT_EQ(FileSystem().Write(handle, "D", 1, done), 28);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(FileSystem().Close(handle), 0);
    EXPECT_EQ(pc.FileContents("C:\\T\\NEW.DAT"), "0123456789");
    EXPECT_EQ(FileSystem().Delete("C:\\T\\NEW.DAT"), 0);
    // Deleting the file gives all 10 bytes back.
    EXPECT_EQ(pc.FreeBytes('C'), 10u);
}

TEST_F(SearchTest, RenameReplacesTheTargetUnlessItIsReadOnly) {
    pc.AddFile("C:\\T\\KELVARIN.$$$", "new");
    pc.AddFile("C:\\T\\KELVARIN.DAT", "old");
    EXPECT_EQ(FileSystem().Rename("C:\\T\\KELVARIN.$$$", "C:\\T\\KELVARIN.DAT"), 0);
    EXPECT_EQ(pc.FileContents("C:\\T\\KELVARIN.DAT"), "new");
    EXPECT_FALSE(pc.FileExists("C:\\T\\KELVARIN.$$$"));
    // The refused renames must leave AB.TXT in place, because the last one moves it into another
    // directory.
    EXPECT_EQ(FileSystem().Rename("C:\\T\\AB.TXT", "C:\\T\\RO.TXT"), 13);
    EXPECT_EQ(FileSystem().Rename("C:\\T\\NONE.TXT", "C:\\T\\X.TXT"), 2);
    EXPECT_EQ(FileSystem().Rename("C:\\T\\AB.TXT", "C:\\NODIR\\X.TXT"), 3);
    EXPECT_EQ(FileSystem().Rename("C:\\T\\AB.TXT", "C:\\T\\SUB\\AB2.TXT"), 0);
    EXPECT_TRUE(pc.FileExists("C:\\T\\SUB\\AB2.TXT"));
}

TEST_F(SearchTest, CreateTruncatesAndWritingNothingCutsAtThePosition) {
    int handle = -1;
    ASSERT_EQ(FileSystem().Create("C:\\T\\README.TXT", handle), 0);
    int done = 0;
    ASSERT_EQ(FileSystem().Write(handle, "abcdef", 6, done), 0);
    ASSERT_EQ(FileSystem().Commit(handle), 0);
    ASSERT_EQ(FileSystem().Close(handle), 0);
    EXPECT_EQ(pc.FileContents("C:\\T\\README.TXT"), "abcdef");
    // The written file carries the archive bit and no other attribute.
    EXPECT_EQ(pc.FileAttributes("C:\\T\\README.TXT"), kAttrArchive);
    ASSERT_EQ(FileSystem().Open("C:\\T\\README.TXT", platform::OpenMode::ReadWrite, handle), 0);
    char two[2];
    // Reading two bytes puts the position at 2. The write of length 0 is not a no-op: it cuts the
    // file there, so "abcdef" becomes "ab".
    ASSERT_EQ(FileSystem().Read(handle, two, 2, done), 0);
    ASSERT_EQ(FileSystem().Write(handle, "", 0, done), 0);
    ASSERT_EQ(FileSystem().Close(handle), 0);
    EXPECT_EQ(pc.FileContents("C:\\T\\README.TXT"), "ab");
}

TEST(Drives, FloppiesPhantomDriveAndVerify) {
    sim::Pc pc;
    pc.Install();
    // In the equipment word bit 0 tells whether there is a floppy drive, and bits 6 and 7 hold
    // their number less one. So one drive gives 0x01 and two give 0x41.
    EXPECT_EQ(DriveSystem().EquipmentWord() & 0xC1, 0x00);
    int answer = -1;
    // Drives count from 1 here, with A as 1 and C as 3. The answer is 0 for a removable drive and
    // 1 for a fixed one; a drive that does not exist gives 15.
    EXPECT_EQ(DriveSystem().IsRemovable(1, answer), 15);
    ASSERT_EQ(DriveSystem().IsRemovable(3, answer), 0);
    EXPECT_EQ(answer, 1);

    pc.SetFloppyCount(1);
    EXPECT_EQ(DriveSystem().EquipmentWord() & 0xC1, 0x01);
    // With a single floppy drive B is still valid, because it stands for the same drive as A.
    ASSERT_EQ(DriveSystem().IsRemovable(2, answer), 0);
    EXPECT_EQ(answer, 0);
    int map = -1;
    // The map gives the letter the shared drive goes by at the moment, 1 for A or 2 for B, and 0
    // for a drive that has only one letter. The single-floppy byte switches between the two.
    ASSERT_EQ(DriveSystem().LogicalDriveMap(2, map), 0);
    EXPECT_EQ(map, 1);
    DriveSystem().SetSingleFloppyByte(1);
    ASSERT_EQ(DriveSystem().LogicalDriveMap(1, map), 0);
    EXPECT_EQ(map, 2);
    ASSERT_EQ(DriveSystem().LogicalDriveMap(3, map), 0);
    EXPECT_EQ(map, 0);

    pc.AddFile("A:\\DISK.TXT", "");
    EXPECT_TRUE(pc.FileExists("B:\\DISK.TXT"));  // the same diskette under both letters

    // A second drive ends the sharing: B gets its own diskette, without the file, and its map
    // becomes 0.
    pc.SetFloppyCount(2);
    EXPECT_FALSE(pc.FileExists("B:\\DISK.TXT"));
    EXPECT_EQ(DriveSystem().EquipmentWord() & 0xC1, 0x41);
    ASSERT_EQ(DriveSystem().LogicalDriveMap(2, map), 0);
    EXPECT_EQ(map, 0);

    // Here drives count from 0, so 1 is B. The scripted statuses are used up in order and then
    // 0x00 follows. The call for A is not in the count of 3.
    pc.SetVerifyStatuses(1, {0x06, 0x80});
    EXPECT_EQ(DriveSystem().VerifySector(1), 0x06);
    EXPECT_EQ(DriveSystem().VerifySector(1), 0x80);
    EXPECT_EQ(DriveSystem().VerifySector(1), 0x00);
    pc.SetMediaPresent('A', false);
    EXPECT_EQ(DriveSystem().VerifySector(0), 0x80);
    EXPECT_EQ(pc.VerifyCalls(1), 3);
    DriveSystem().ResetDiskSystem();
    EXPECT_EQ(pc.DiskResets(), 1);

    // SelectDrive also counts from 0. Choosing a drive that does not exist is ignored, so C,
    // number 2, stays current.
    DriveSystem().SelectDrive(25);
    EXPECT_EQ(DriveSystem().CurrentDrive(), 2);
    DriveSystem().SelectDrive(1);
    EXPECT_EQ(DriveSystem().CurrentDrive(), 1);
}

TEST(Drives, FoldingIsAsciiOnly) {
    sim::Pc pc;
    pc.Install();
    // The byte 0x84 lies outside ASCII and must pass through both foldings unchanged.
    char text[] = "c:\\Kel\x84.apt";
    DriveSystem().FoldToUpper(text);
    EXPECT_STREQ(text, "C:\\KEL\x84.APT");
    DriveSystem().FoldToLower(text);
    EXPECT_STREQ(text, "c:\\kel\x84.apt");
}

}  // namespace
