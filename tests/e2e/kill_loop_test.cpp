// kill -9 at random moments of settings saves: KELVARIN.DAT is always one whole record, the
// old one or a new one, and no temporary file outlives the saves after the kill; on both ways
// of saving, a new file renamed over the old one and the old one written in place (a folder
// the saving user may not write). The rounds are KEL_KILL_ROUNDS (300 by default;
// tools/kill_loop.sh runs thousands).
#include <dirent.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

constexpr int kRecordSize = 476;

struct Record {
    bool valid = false;
    int dates = -1;  // the four batch dates, when they are alike
};

int Word(const std::string& bytes, int offset) {
    return static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8;
}

// A valid record whose four batch dates (daily, weekly, monthly, weekday) agree.
Record ReadRecord(const e2e::TempDir& folder) {
    std::string bytes = folder.Read("KELVARIN.DAT");
    Record record;
    if (bytes.size() != kRecordSize || static_cast<uint8_t>(bytes[0]) != 21) return record;
    unsigned sum = 0;
    for (int i = 2; i < kRecordSize; ++i) sum += static_cast<uint8_t>(bytes[i]);
    if (static_cast<uint8_t>(sum) != static_cast<uint8_t>(bytes[1])) return record;
    int daily = Word(bytes, 2);
    if (Word(bytes, 4) != daily || Word(bytes, 6) != daily || Word(bytes, 10) != daily) return record;
    record.valid = true;
    record.dates = daily;
    return record;
}

std::vector<std::string> Temporaries(const e2e::TempDir& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.Path().c_str())) {
        while (struct dirent* entry = readdir(dir))
            if (std::strncmp(entry->d_name, ".KELVARIN.DAT.", 14) == 0) names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

// Who saves: this user, or (uid >= 0) another one, with one group.
struct Saver {
    int uid = -1, gid = -1;
};

// Runs the save loop on folder; killAfterUs < 0: `saves` saves and the exit, else SIGKILL
// after that many microseconds. The wait status.
int RunSaves(const e2e::TempDir& folder, int saves, long killAfterUs, Saver saver) {
    std::string program = e2e::BinPath("kel_save_loop");
    std::string count = std::to_string(saves);
    pid_t child = fork();
    if (child == 0) {
        if (saver.gid >= 0) {
            gid_t group = static_cast<gid_t>(saver.gid);
            if (setgroups(1, &group) != 0 || setgid(group) != 0) _exit(126);
        }
        if (saver.uid >= 0 && setuid(static_cast<uid_t>(saver.uid)) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), folder.Path().c_str(), count.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (killAfterUs >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

bool EndedWell(int status) {
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

enum class SavePath { Rename, InPlace };

class KillLoop : public testing::TestWithParam<SavePath> {};

TEST_P(KillLoop, AKilledSaveLeavesTheOldRecordOrTheNewAndNoTemporaryOutlivesTheNextSaves) {
    if (!e2e::ProgramBuilt("kel_save_loop")) GTEST_SKIP() << "kel_save_loop not built";
    int rounds = 300;
    if (const char* wanted = std::getenv("KEL_KILL_ROUNDS")) rounds = std::atoi(wanted);
    e2e::TempDir folder;
    // A first record to start from (the load of a missing file would show a notice).
    std::string first(kRecordSize, '\0');
    first[0] = 21;
    unsigned sum = 0;
    for (int offset = 15; offset < 57; ++offset) {
        static const uint8_t kColours[42] = {11, 1,  14, 7, 8,  15, 6,  0, 0,  15, 8,  7,  8,  15,
                                             4,  14, 7,  8, 8,  7,  7,  8, 14, 4,  7,  8,  14, 15,
                                             4,  14, 15, 4, 15, 0,  10, 0, 3,  14, 14, 13, 14, 4};
        first[offset] = static_cast<char>(kColours[offset - 15]);
        sum += kColours[offset - 15];
    }
    first[1] = static_cast<char>(sum);
    folder.Write("KELVARIN.DAT", first);
    ASSERT_TRUE(ReadRecord(folder).valid);
    // In place: the folder takes no new file from the saver, whose KELVARIN.DAT is.
    Saver saver;
    bool inPlace = GetParam() == SavePath::InPlace;
    if (inPlace && geteuid() == 0) {
        saver = Saver{1001, 2000};
        ASSERT_EQ(chown(folder.File("KELVARIN.DAT").c_str(), 1001, 2000), 0);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    } else if (inPlace) {
        ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
    }

    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Up to 8 ms: the start of the program and some tens of saves, so that every step of a
    // save (the lock, the read, the temporary's creation, write, flush and rename) is hit.
    std::uniform_int_distribution<long> moment(0, 8000);
    int killedMidway = 0, invalid = 0, wentBack = 0, leftOver = 0, badEnds = 0;
    int dates = ReadRecord(folder).dates;
    for (int round = 0; round < rounds; ++round) {
        int status = RunSaves(folder, 0, moment(random), saver);
        if (!EndedWell(status)) ++badEnds;
        if (!Temporaries(folder).empty()) ++killedMidway;
        Record after = ReadRecord(folder);
        if (!after.valid) {
            ++invalid;
            ADD_FAILURE() << "round " << round << ": KELVARIN.DAT is no whole record";
            break;
        }
        // Old (no save got through) or new (one or more saves got through): never older.
        if (static_cast<uint16_t>(after.dates - dates) > 0x7FFF) ++wentBack;
        dates = after.dates;
        // The next two saves clear what the killed one left.
        if (!EndedWell(RunSaves(folder, 2, -1, saver))) ++badEnds;
        if (!Temporaries(folder).empty()) ++leftOver;
        Record saved = ReadRecord(folder);
        if (!saved.valid || saved.dates != static_cast<uint16_t>(dates + 2)) ++wentBack;
        dates = saved.dates;
    }
    if (inPlace) chmod(folder.Path().c_str(), 0755);
    std::printf(
        "kill loop (%s): %d rounds, %d killed with a temporary file left, %d invalid records, "
        "%d records older than before, %d temporaries after two saves, %d other ends\n",
        inPlace ? "in place" : "renamed", rounds, killedMidway, invalid, wentBack, leftOver, badEnds);
    EXPECT_EQ(invalid, 0);
    EXPECT_EQ(wentBack, 0);
    EXPECT_EQ(leftOver, 0);
    EXPECT_EQ(badEnds, 0);
    if (inPlace) {
        EXPECT_EQ(killedMidway, 0);  // no temporary is ever made
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, KillLoop, testing::Values(SavePath::Rename, SavePath::InPlace),
                         [](const testing::TestParamInfo<SavePath>& info) {
                             return info.param == SavePath::Rename ? "Renamed" : "InPlace";
                         });

}  // namespace
