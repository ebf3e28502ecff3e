#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "help/help_topics.h"
#include "help/settings_notices.h"
#include "platform/program_folder.h"
#include "platform/sim/sim_pc.h"
#include "settings/settings.h"
#include "tests/help/help_layers.h"

namespace {

const char* const kDatPath = "C:\\KELVARIN\\KELVARIN.DAT";
const char* const kTempPath = "C:\\KELVARIN\\KELVARIN.$00";

std::string BytesOf(const SettingsRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A record as the program would have saved it, with a correct checksum.
std::string GoodFile(SettingsRecord record) {
    record.checksum = SettingsChecksum(record);
    return BytesOf(record);
}

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        pc = std::make_unique<sim::Pc>();
        pc->Install();
        pc->AddDirectory("C:\\KELVARIN");
        SetProgramPath("C:\\KELVARIN\\KEL_MAIN.EXE");
        ResetHelpLayers();
    }

    // Runs the load or save with one Enter to come for a notice, and tells which topic's
    // notice took it (nullptr: none was shown). The key is due far enough ahead that only a
    // wait for input reaches it, not the opening animation of the box.
    template <typename Operation>
    HelpTopic NoticeOf(Operation operation) {
        session::help.currentHelpTopic = nullptr;
        pc->PushKeyAt(pc->Ticks() + kKeyDelay, sim::kKeyEnter);
        operation();
        bool noticeShown = !pc->MouseEventsLeft() && !pc->KeysLeft();
        if (!noticeShown) {
            pc->AdvanceTicks(kKeyDelay);
            pc->Keyboard().ClearBuffer();
        }
        return noticeShown ? session::help.currentHelpTopic : nullptr;
    }
    static constexpr uint32_t kKeyDelay = 100;

    std::unique_ptr<sim::Pc> pc;
};

TEST_F(SettingsFileTest, DefaultsHaveChecksum108AndAreWrittenAsOneRecord) {
    EXPECT_EQ(SettingsChecksum(SettingsRecord{}), 108);
    EXPECT_EQ(NoticeOf(SaveSettingsShowingErrors), nullptr);
    std::string file = pc->FileContents(kDatPath);
    ASSERT_EQ(file.size(), 476u);
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 21);
    EXPECT_EQ(static_cast<uint8_t>(file[1]), 0x6C);
    EXPECT_EQ(file.substr(2), BytesOf(SettingsRecord{}).substr(2));
    // An ordinary file, not read-only.
    EXPECT_EQ(pc->FileAttributes(kDatPath) & platform::kAttrReadOnly, 0);
    EXPECT_FALSE(pc->FileExists(kTempPath));
}

TEST_F(SettingsFileTest, LoadReportsEachBadFileAndKeepsWhatThePartSays) {
    SettingsRecord changed;
    changed.dailyDate = 0x9271;
    changed.colours.windowFg = 3;
    changed.colours.messageWindowFg = 2;
    std::string good = GoodFile(changed);

    std::string badChecksum = good;
    badChecksum[15 + 1] ^= 0x01;  // one colour byte altered, the checksum left as it was
    std::string version20 = good;
    version20[0] = 20;

    struct Case {
        const char* name;
        bool present;
        std::string contents;
        Topic expected;
        bool noticeExpected;
        bool loaded;  // the file's values are in use afterwards
    };
    const Case cases[] = {
        {"good file", true, good, Topic::UnrecognizedError, false, true},
        {"477 bytes", true, good + "x", Topic::UnrecognizedError, false, true},
        {"475 bytes", true, good.substr(0, 475), Topic::ErrorInKelvarinDat, true, false},
        {"empty", true, "", Topic::ErrorInKelvarinDat, true, false},
        {"version 20", true, version20, Topic::IncorrectVersion, true, false},
        {"bad checksum", true, badChecksum, Topic::ErrorInKelvarinDat, true, true},
        {"missing", false, "", Topic::KelvarinDatMissing, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.present) pc->AddFile(kDatPath, c.contents);
        HelpTopic shown = NoticeOf(LoadSettingsShowingErrors);
        EXPECT_EQ(shown, c.noticeExpected ? TopicOf(c.expected) : nullptr);
        EXPECT_EQ(session::settings.dailyDate, c.loaded ? 0x9271 : 0);
        EXPECT_EQ(session::settings.colours.windowFg, c.loaded ? 3 : 7);
        // The working copies follow only a file whose version was accepted.
        EXPECT_EQ(session::colours.messageBox.windowFg, c.loaded ? 2 : 15);
        EXPECT_EQ(pc->OpenHandles(), 0);
    }
}

TEST_F(SettingsFileTest, BadFilesAreRewrittenWholeAtTheNextSave) {
    SettingsRecord changed;
    changed.colours.titleFg = 9;
    std::string badChecksum = GoodFile(changed);
    badChecksum[1] ^= 0x55;
    pc->AddFile(kDatPath, badChecksum);
    NoticeOf(LoadSettingsShowingErrors);
    EXPECT_EQ(NoticeOf(SaveSettingsShowingErrors), nullptr);
    EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(changed));

    std::string version20 = GoodFile(changed);
    version20[0] = 20;
    SetUp();
    pc->AddFile(kDatPath, version20);
    NoticeOf(LoadSettingsShowingErrors);
    SaveSettingsShowingErrors();
    EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(SettingsRecord{}));
}

TEST_F(SettingsFileTest, TwoSavesInARowGiveIdenticalFiles) {
    session::settings.weeklyDate = 0x9271;
    std::strcpy(session::settings.viewerName, "LIST.COM");
    SaveSettingsShowingErrors();
    std::string first = pc->FileContents(kDatPath);
    SaveSettingsShowingErrors();
    EXPECT_EQ(pc->FileContents(kDatPath), first);
    EXPECT_EQ(first, GoodFile(session::settings));
}

TEST_F(SettingsFileTest, ReservedBytesAndBytesAfterANulAreWrittenBackAsLoaded) {
    SettingsRecord odd;
    odd.reserved8 = 0xBEEF;
    odd.colours.reservedColours[1] = 0x5A;
    odd.reserved250[31] = 0xA5;
    odd.spare = 0x77;
    odd.searchFirst = 1;
    std::memcpy(odd.editorName, "ED\0old tail", 11);
    std::string file = GoodFile(odd);
    pc->AddFile(kDatPath, file);
    EXPECT_EQ(NoticeOf(LoadSettingsShowingErrors), nullptr);
    SaveSettingsShowingErrors();
    EXPECT_EQ(pc->FileContents(kDatPath), file);
}

TEST_F(SettingsFileTest, AStringFieldWithoutItsNulIsReadOnlyToItsEnd) {
    SettingsRecord full;
    std::memset(full.editorName, 'E', sizeof full.editorName);
    std::memset(full.editorOptions, 'o', sizeof full.editorOptions);
    std::memset(full.reserved250, 'r', sizeof full.reserved250);
    std::memset(full.viewerName, 'V', sizeof full.viewerName);
    std::memset(full.viewerOptions, 'p', sizeof full.viewerOptions);
    full.spare = 's';
    std::string file = GoodFile(full);
    pc->AddFile(kDatPath, file);
    EXPECT_EQ(NoticeOf(LoadSettingsShowingErrors), nullptr);

    EXPECT_EQ(FieldText(session::settings.editorName), std::string(128, 'E'));
    EXPECT_EQ(FieldText(session::settings.editorOptions), std::string(63, 'o'));
    EXPECT_EQ(FieldText(session::settings.viewerName), std::string(128, 'V'));
    EXPECT_EQ(FieldText(session::settings.viewerOptions), std::string(63, 'p'));

    char small[10];
    EXPECT_EQ(CopyFieldText(session::settings.viewerOptions, small, sizeof small), 9u);
    EXPECT_STREQ(small, "ppppppppp");
    char room[kProgramNameMax + 1];
    EXPECT_EQ(CopyFieldText(session::settings.editorName, room, sizeof room), 128u);
    EXPECT_EQ(std::string(room), std::string(128, 'E'));

    // The bytes themselves stay as they were loaded.
    SaveSettingsShowingErrors();
    EXPECT_EQ(pc->FileContents(kDatPath), file);
}

TEST_F(SettingsFileTest, AReadOnlyFileIsLeftUnchanged) {
    SettingsRecord old;
    old.dailyDate = 0x9021;
    std::string file = GoodFile(old);
    pc->AddFile(kDatPath, file, platform::kAttrReadOnly);
    session::settings.dailyDate = 0x9271;
    EXPECT_EQ(NoticeOf(SaveSettingsShowingErrors), TopicOf(Topic::CannotSaveParameters));
    EXPECT_EQ(pc->FileContents(kDatPath), file);
    EXPECT_FALSE(pc->FileExists(kTempPath));
    EXPECT_EQ(pc->OpenHandles(), 0);
}

TEST_F(SettingsFileTest, AReadOnlyFileRefusesTheSaveEvenWithNothingChanged) {
    std::string file = GoodFile(SettingsRecord{});
    pc->AddFile(kDatPath, file, platform::kAttrReadOnly);
    ASSERT_EQ(NoticeOf(LoadSettings), nullptr);
    EXPECT_EQ(NoticeOf(SaveSettingsShowingErrors), TopicOf(Topic::CannotSaveParameters));
    EXPECT_EQ(pc->FileContents(kDatPath), file);
    EXPECT_EQ(pc->OpenHandles(), 0);
}

TEST_F(SettingsFileTest, AFullDiskKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
    SettingsRecord old;
    old.monthlyDate = 0x9021;
    std::string file = GoodFile(old);
    pc->AddFile(kDatPath, file);
    session::settings.monthlyDate = 0x9271;
    pc->SetFreeBytes('C', 100);
    HelpTopic shown = NoticeOf(SaveSettingsShowingErrors);
    EXPECT_TRUE(shown == TopicOf(Topic::NoRoomToSave) || shown == TopicOf(Topic::ErrorInKelvarinDat));
    EXPECT_EQ(pc->FileContents(kDatPath), file);
    EXPECT_FALSE(pc->FileExists(kTempPath));
    EXPECT_EQ(pc->OpenHandles(), 0);

    // With room again the next save goes through.
    pc->SetFreeBytes('C', 1 << 20);
    EXPECT_EQ(NoticeOf(SaveSettingsShowingErrors), nullptr);
    EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(session::settings));
}

TEST_F(SettingsFileTest, ASaveThatFailsAtAnyStepKeepsTheOldFileWhole) {
    SettingsRecord old;
    old.weekdayDate = 0x9021;
    const std::string file = GoodFile(old);
    // failError is what the file system gives; DOS's own 5 (access denied) counts as 13.
    const struct {
        const char* name;
        sim::FsCall call;
        int failError;
        Topic topic;
        int count = 1;
    } cases[] = {
        {"create: disk full", sim::FsCall::Create, 28, Topic::NoRoomToSave},
        {"create: folder not writable", sim::FsCall::Create, 13, Topic::CannotSaveParameters},
        {"write: nothing written", sim::FsCall::Write, 28, Topic::ErrorInKelvarinDat},
        {"commit: disk full", sim::FsCall::Commit, 28, Topic::NoRoomToSave},
        // The first close is of the old file, opened only to see that it may be written, the
        // second of the file read for the merge.
        {"close: disk full", sim::FsCall::Close, 28, Topic::NoRoomToSave, 3},
        {"rename: DOS access denied", sim::FsCall::Rename, 5, Topic::CannotSaveParameters},
        {"rename: another error", sim::FsCall::Rename, 31, Topic::UnrecognizedError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pc->AddFile(kDatPath, file);
        EXPECT_EQ(NoticeOf(LoadSettings), nullptr);
        session::settings.weekdayDate = 0x9271;
        sim::CriticalFault fault;
        fault.drive = 'C';
        fault.call = c.call;
        fault.failError = c.failError;
        fault.count = c.count;
        pc->ArmCriticalError(fault);
        EXPECT_EQ(NoticeOf(SaveSettingsShowingErrors), TopicOf(c.topic));
        EXPECT_EQ(pc->FileContents(kDatPath), file);
        EXPECT_FALSE(pc->FileExists(kTempPath));
        EXPECT_EQ(pc->OpenHandles(), 0);
    }

    // The new record is on the disk before it takes the old one's place.
    SetUp();
    pc->AddFile(kDatPath, file);
    EXPECT_EQ(NoticeOf(LoadSettings), nullptr);
    session::settings.weekdayDate = 0x9271;
    int commits = pc->Commits();
    EXPECT_EQ(NoticeOf(SaveSettingsShowingErrors), nullptr);
    EXPECT_EQ(pc->Commits(), commits + 1);
    EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(session::settings));
}

TEST_F(SettingsFileTest, AFailedOpenOnLoadIsReportedAsItsCLibraryNumber) {
    // A missing folder is "file or path not found"; DOS's access denied (5) is 13.
    SetProgramPath("C:\\NOWHERE\\KEL_MAIN.EXE");
    EXPECT_EQ(NoticeOf(LoadSettingsShowingErrors), TopicOf(Topic::KelvarinDatMissing));

    SetUp();
    pc->AddFile(kDatPath, GoodFile(SettingsRecord{}));
    sim::CriticalFault fault;
    fault.drive = 'C';
    fault.call = sim::FsCall::Open;
    fault.failError = 5;
    pc->ArmCriticalError(fault);
    EXPECT_EQ(NoticeOf(LoadSettingsShowingErrors), TopicOf(Topic::CannotSaveParameters));
}

TEST_F(SettingsFileTest, NoFreeHandleIsReportedOnLoadAndSave) {
    pc->AddFile(kDatPath, GoodFile(SettingsRecord{}));
    pc->SetMaxOpenFiles(0);
    EXPECT_EQ(NoticeOf(LoadSettingsShowingErrors), TopicOf(Topic::TooManyOpenFiles));
    EXPECT_EQ(NoticeOf(SaveSettingsShowingErrors), TopicOf(Topic::TooManyOpenFiles));
    EXPECT_FALSE(pc->FileExists(kTempPath));
}

TEST_F(SettingsFileTest, ErrorNumbersChooseTheirTopics) {
    const struct {
        int error;
        Topic topic;
    } cases[] = {
        {2, Topic::KelvarinDatMissing},    {9, Topic::ErrorInKelvarinDat}, {22, Topic::ErrorInKelvarinDat},
        {13, Topic::CannotSaveParameters}, {24, Topic::TooManyOpenFiles},  {28, Topic::NoRoomToSave},
        {86, Topic::IncorrectVersion},     {4, Topic::UnrecognizedError},  {31, Topic::UnrecognizedError},
    };
    for (const auto& c : cases) EXPECT_EQ(NoticeOf([&] { ReportSettingsError(c.error); }), TopicOf(c.topic)) << c.error;
}

// Another run (a login) saves while this one is open: this run's save writes what it changed
// since it loaded, over the file as the other run left it.
TEST_F(SettingsFileTest, ASaveWritesOnlyWhatThisRunChangedOverTheFileAsItIsNow) {
    using Change = void (*)(SettingsRecord&);
    const struct {
        const char* name;
        Change change;
    } fields[] = {
        {"daily date", [](SettingsRecord& r) { r.dailyDate = 0x9271; }},
        {"weekly date", [](SettingsRecord& r) { r.weeklyDate = 0x9272; }},
        {"monthly date", [](SettingsRecord& r) { r.monthlyDate = 0x9273; }},
        {"weekday date", [](SettingsRecord& r) { r.weekdayDate = 0x9274; }},
        {"last search", [](SettingsRecord& r) { r.lastSearchDate = 0x9275; }},
        {"a colour", [](SettingsRecord& r) { r.colours.titleBg = 2; }},
        {"another colour", [](SettingsRecord& r) { r.colours.helpExitFg = 3; }},
        {"editor", [](SettingsRecord& r) { std::strcpy(r.editorName, "EDIT"); }},
        {"editor options", [](SettingsRecord& r) { std::strcpy(r.editorOptions, "/B"); }},
        {"viewer", [](SettingsRecord& r) { std::strcpy(r.viewerName, "LESS"); }},
        {"viewer options", [](SettingsRecord& r) { std::strcpy(r.viewerOptions, "-N"); }},
    };
    SettingsRecord start;
    start.dailyDate = 0x9021;
    start.lastSearchDate = 0x9021;
    for (const auto& mine : fields) {
        for (const auto& theirs : fields) {
            if (&mine == &theirs) continue;
            SCOPED_TRACE(std::string("this run: ") + mine.name + ", the other: " + theirs.name);
            SetUp();
            pc->AddFile(kDatPath, GoodFile(start));
            ASSERT_EQ(NoticeOf(LoadSettings), nullptr);
            mine.change(session::settings);
            SettingsRecord other = start;
            other.searchFirst = 1;     // no screen changes it: always the file's
            other.reserved250[0] = 7;  // nor the reserved bytes
            theirs.change(other);
            pc->AddFile(kDatPath, GoodFile(other));

            EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
            SettingsRecord expected = other;
            mine.change(expected);
            EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(expected));
            EXPECT_FALSE(pc->FileExists(kTempPath));
        }
    }
}

TEST_F(SettingsFileTest, AFileOnDiskThatIsNotAValidRecordGetsThisRunsWholeRecord) {
    SettingsRecord start;
    start.weeklyDate = 0x9021;
    SettingsRecord other = start;
    other.monthlyDate = 0x9100;
    std::string good = GoodFile(other);
    std::string wrongVersion = good;
    wrongVersion[0] = 20;
    std::string badChecksum = good;
    badChecksum[1] ^= 1;
    const struct {
        const char* name;
        const char* contents;  // nullptr: the file is gone
        std::string bytes;
    } cases[] = {
        {"missing", nullptr, ""},
        {"short", "", good.substr(0, 475)},
        {"wrong version", "", wrongVersion},
        {"bad checksum", "", badChecksum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pc->AddFile(kDatPath, GoodFile(start));
        ASSERT_EQ(NoticeOf(LoadSettings), nullptr);
        session::settings.dailyDate = 0x9271;
        if (c.contents) {
            pc->AddFile(kDatPath, c.bytes);
        } else {
            pc->RemoveFile(kDatPath);
        }
        EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
        EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(session::settings));
    }
}

TEST_F(SettingsFileTest, NothingIsWrittenWhenTheFileAlreadyHoldsTheRecord) {
    SettingsRecord start;
    start.dailyDate = 0x9021;
    pc->AddFile(kDatPath, GoodFile(start));
    ASSERT_EQ(NoticeOf(LoadSettings), nullptr);
    int commits = pc->Commits();
    EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
    // A change the other run already made is no change either.
    session::settings.dailyDate = 0x9271;
    SettingsRecord other = start;
    other.dailyDate = 0x9271;
    pc->AddFile(kDatPath, GoodFile(other));
    EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
    EXPECT_EQ(pc->Commits(), commits);
    // Only the save with a change to merge takes the lock: with nothing changed and a whole
    // record on disk there is nothing to decide.
    EXPECT_EQ(pc->FolderLocksTaken(), 1);
    EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(other));

    // A file longer than the record is written again as the record alone.
    pc->AddFile(kDatPath, GoodFile(other) + "x");
    EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
    EXPECT_EQ(pc->Commits(), commits + 1);
    EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(other));
}

TEST_F(SettingsFileTest, ASaveGoesOnWithoutTheLockAndRemovesLeftoversOnlyWithIt) {
    const char* const kLeftover = "C:\\KELVARIN\\KELVARIN.$07";
    pc->AddFile(kDatPath, GoodFile(SettingsRecord{}));
    pc->AddFile(kLeftover, "left by a killed save");
    ASSERT_EQ(NoticeOf(LoadSettings), nullptr);
    pc->HoldFolderLockElsewhere(true);
    session::settings.dailyDate = 0x9271;
    EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
    EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(session::settings));
    EXPECT_TRUE(pc->FileExists(kLeftover));  // it may be another save's, still writing

    pc->HoldFolderLockElsewhere(false);
    session::settings.dailyDate = 0x9272;
    EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
    EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(session::settings));
    EXPECT_FALSE(pc->FileExists(kLeftover));
    EXPECT_EQ(pc->OpenHandles(), 0);
}

// A run that stays open saves more than once (each settings screen, each viewer start): what
// it saved is its base from then on, so that a later save of it writes only what it changed
// since, and never puts back a value over a newer one that another run saved in between.
TEST_F(SettingsFileTest, ARunThatSavesAgainNeverPutsBackWhatItSavedBefore) {
    using Change = void (*)(SettingsRecord&, int);
    const struct {
        const char* name;
        Change change;  // to a value of its own for each run (1, 2, 3)
    } fields[] = {
        {"daily date", [](SettingsRecord& r, int v) { r.dailyDate = static_cast<uint16_t>(0x9270 + v); }},
        {"weekday date", [](SettingsRecord& r, int v) { r.weekdayDate = static_cast<uint16_t>(0x9270 + v); }},
        {"last search", [](SettingsRecord& r, int v) { r.lastSearchDate = static_cast<uint16_t>(0x9270 + v); }},
        {"a colour", [](SettingsRecord& r, int v) { r.colours.titleBg = static_cast<uint8_t>(v); }},
        {"another colour", [](SettingsRecord& r, int v) { r.colours.menuHotKeyFg = static_cast<uint8_t>(v); }},
        {"viewer", [](SettingsRecord& r, int v) { r.viewerName[0] = static_cast<char>('0' + v); }},
        {"editor options", [](SettingsRecord& r, int v) { r.editorOptions[0] = static_cast<char>('0' + v); }},
    };
    for (const auto& mine : fields) {
        for (const auto& theirs : fields) {
            SCOPED_TRACE(std::string("this run: ") + mine.name + ", then the other: " + theirs.name);
            SetUp();
            pc->AddFile(kDatPath, GoodFile(SettingsRecord{}));
            ASSERT_EQ(NoticeOf(LoadSettings), nullptr);
            mine.change(session::settings, 1);
            ASSERT_EQ(NoticeOf(SaveSettings), nullptr);
            // The other run saves its change over what this one wrote.
            SettingsRecord other = SettingsRecord{};
            mine.change(other, 1);
            theirs.change(other, 2);
            pc->AddFile(kDatPath, GoodFile(other));
            // This run saves again with nothing new: the other's change stays.
            EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
            EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(other));
            // And a new change of its own goes over it.
            mine.change(session::settings, 3);
            EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
            SettingsRecord expected = other;
            mine.change(expected, 3);
            EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(expected));
        }
    }
}

// Without the lock another save may write between this one's read and its rename: the save
// reads again before it renames, and merges again when the file has changed.
TEST_F(SettingsFileTest, AChangeSavedWhileThisSaveWritesIsKeptEvenWithoutTheLock) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "with the lock" : "without the lock");
        SetUp();
        pc->AddFile(kDatPath, GoodFile(SettingsRecord{}));
        ASSERT_EQ(NoticeOf(LoadSettings), nullptr);
        pc->HoldFolderLockElsewhere(!locked);
        session::settings.weeklyDate = 0x9271;
        SettingsRecord other;
        other.dailyDate = 0x9271;
        pc->BeforeNextCall(sim::FsCall::Commit, [&] { pc->AddFile(kDatPath, GoodFile(other)); });
        EXPECT_EQ(NoticeOf(SaveSettings), nullptr);
        SettingsRecord expected = other;
        expected.weeklyDate = 0x9271;
        EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(expected));
        EXPECT_FALSE(pc->FileExists(kTempPath));
        EXPECT_FALSE(pc->FileExists("C:\\KELVARIN\\KELVARIN.$01"));
        EXPECT_EQ(pc->OpenHandles(), 0);
    }
}

// A folder that takes no new file while KELVARIN.DAT may be written (another user's folder, or
// a file that a new one could not give its owner and group): the file is written in place.
TEST_F(SettingsFileTest, WhereNoNewFileCanBeMadeTheFileIsWrittenInPlace) {
    SettingsRecord old;
    old.monthlyDate = 0x9021;
    const std::string file = GoodFile(old);
    const struct {
        const char* name;
        std::string before;  // "": no KELVARIN.DAT
        sim::FsCall call;    // Any: no failure
        int failError;
        Topic topic;  // UnrecognizedError with noticeExpected false: saved
        bool noticeExpected;
    } cases[] = {
        {"a whole record", file, sim::FsCall::Any, 0, Topic::UnrecognizedError, false},
        {"a longer file is cut to the record", file + "tail", sim::FsCall::Any, 0, Topic::UnrecognizedError, false},
        {"no file yet: nothing can be made", "", sim::FsCall::Any, 0, Topic::CannotSaveParameters, true},
        {"write: disk full", file, sim::FsCall::Write, 28, Topic::ErrorInKelvarinDat, true},
        {"commit: disk full", file, sim::FsCall::Commit, 28, Topic::NoRoomToSave, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.before.empty()) pc->AddFile(kDatPath, c.before);
        (void)LoadSettings();
        session::settings.monthlyDate = 0x9271;
        pc->RefuseNewFiles(true);
        if (c.call != sim::FsCall::Any) {
            sim::CriticalFault fault;
            fault.drive = 'C';
            fault.call = c.call;
            fault.failError = c.failError;
            pc->ArmCriticalError(fault);
        }
        int commits = pc->Commits();
        EXPECT_EQ(NoticeOf(SaveSettingsShowingErrors), c.noticeExpected ? TopicOf(c.topic) : nullptr);
        if (!c.noticeExpected) {
            EXPECT_EQ(pc->FileContents(kDatPath), GoodFile(session::settings));
            EXPECT_EQ(pc->Commits(), commits + 1);  // on the disk before the save ends
        } else if (c.call == sim::FsCall::Write) {
            EXPECT_EQ(pc->FileContents(kDatPath), file);
        }
        EXPECT_FALSE(pc->FileExists(kTempPath));
        EXPECT_EQ(pc->OpenHandles(), 0);
    }
}

namespace {

// The critical-error dialog, answered from a list; it notes whether a file (the save's lock
// among them) was open while it asked.
struct Answers {
    std::vector<int> answers;
    size_t asked = 0;
    int openWhileAsked = 0;
    sim::Pc* pc = nullptr;
};
Answers answers;

int AnswerFromList(uint16_t, uint16_t, uint16_t) {
    answers.openWhileAsked += answers.pc->OpenHandles();
    int answer = answers.asked < answers.answers.size() ? answers.answers[answers.asked] : platform::kAnswerFail;
    ++answers.asked;
    return answer;
}

}  // namespace

// A save meets a failing device (a write-protected disk) at each of its calls: the user is
// asked once for the whole save, with no file open, Retry repeats all of it and Fail ends it
// with the notice of the error.
TEST_F(SettingsFileTest, AFailingDeviceIsAskedAboutOnceASave) {
    SettingsRecord old;
    old.weeklyDate = 0x9021;
    const std::string file = GoodFile(old);
    const struct {
        const char* name;
        std::vector<int> answers;
        int failingCalls;
        size_t expectedAsks;
        bool saved;
    } cases[] = {
        {"Fail", {platform::kAnswerFail}, 100, 1, false},
        {"Retry, then Fail", {platform::kAnswerRetry, platform::kAnswerFail}, 100, 2, false},
        {"Retry once the disk is writable", {platform::kAnswerRetry}, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pc->AddFile(kDatPath, file);
        ASSERT_EQ(NoticeOf(LoadSettings), nullptr);
        session::settings.weeklyDate = 0x9271;
        answers = Answers{c.answers, 0, 0, pc.get()};
        CriticalErrorVector().Install(AnswerFromList);
        pc->ArmCriticalError('C', c.failingCalls, 0);  // write-protected
        HelpTopic shown = NoticeOf(SaveSettingsShowingErrors);
        EXPECT_EQ(answers.asked, c.expectedAsks);
        EXPECT_EQ(answers.openWhileAsked, 0);
        EXPECT_EQ(shown, c.saved ? nullptr : TopicOf(Topic::UnrecognizedError));
        EXPECT_EQ(pc->FileContents(kDatPath), c.saved ? GoodFile(session::settings) : file);
        EXPECT_EQ(pc->OpenHandles(), 0);
        CriticalErrorVector().Install(nullptr);
    }
}

}  // namespace
