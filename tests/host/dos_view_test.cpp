/*
 * Pins down the DOS view that programs get of a Unix host: paths in both directions, argument
 * words, file wildcards, error numbers and date order. Most tests walk a table of inputs and
 * expected answers, so a new rule is usually one more row. The program folder is the one setting
 * that outlasts a call, and it changes what DosToHost and HostWord return. The test that sets it
 * therefore resets it before it ends.
 */
#include "platform/host/dos_view.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform::host {
namespace {

TEST(DosView, PathsBothWays) {
    struct Case {
        const char* dos;
        const char* host;
    };
    // The drive letter counts in either case, and both kinds of slash separate names. A path
    // without a drive or a leading slash stays relative, and so does C:KELVARIN.DAT. File names
    // keep their case.
    const Case cases[] = {
        {"C:\\home\\ann\\k", "/home/ann/k"}, {"c:/home/ann", "/home/ann"},      {"\\usr\\bin\\less", "/usr/bin/less"},
        {"/usr/bin/less", "/usr/bin/less"},  {"sub\\FILE.TXT", "sub/FILE.TXT"}, {"C:", ""},
        {"C:KELVARIN.DAT", "KELVARIN.DAT"},
    };
    for (const Case& c : cases) {
        // A fresh string each round, so that a result left from the row before cannot pass for
        // this one.
        std::string host;
        ASSERT_TRUE(DosToHost(c.dos, host)) << c.dos;
        EXPECT_EQ(host, c.host) << c.dos;
    }
    std::string host;
    EXPECT_FALSE(DosToHost("A:\\FILE", host));  // no other drive exists
    EXPECT_FALSE(DosToHost("d:x", host));

    EXPECT_EQ(HostToDos("/home/ann/k", "/tmp"), "C:\\home\\ann\\k");
    EXPECT_EQ(HostToDos("/", "/tmp"), "C:\\");
    // A relative path is taken from the folder in the second argument: k is cancelled by "..", "."
    // is dropped, and /home/ann/m/n remains.
    EXPECT_EQ(HostToDos("k/../m/./n", "/home/ann"), "C:\\home\\ann\\m\\n");
    // Three steps up from two names: going above the root stays at the root.
    EXPECT_EQ(NormalizeHostPath("/a/b/../../.."), "/");
}

TEST(DosView, TheProgramFolderComesBackAsItsRealPathWhateverItsNamesHold) {
    // The folder's own name holds a backslash, which in DOS form looks just like a separator. Only
    // by knowing the folder can the translation keep we\ird as one name.
    SetProgramFolder("/home/ann/we\\ird dir");
    struct Case {
        const char* dos;
        const char* host;
    };
    const Case cases[] = {
        {"C:\\home\\ann\\we\\ird dir\\KELVARIN.DAT", "/home/ann/we\\ird dir/KELVARIN.DAT"},
        {"c:\\home\\ann\\we\\ird dir/KEL_MAIN.EXE", "/home/ann/we\\ird dir/KEL_MAIN.EXE"},
        {"\\home\\ann\\we\\ird dir", "/home/ann/we\\ird dir"},
        {"C:\\home\\ann\\we\\ird dir\\sub\\X", "/home/ann/we\\ird dir/sub/X"},
        // Other paths keep the ordinary view, also those that merely begin alike.
        {"C:\\home\\ann\\we\\ird directory\\X", "/home/ann/we/ird directory/X"},
        {"C:\\home\\ann\\we\\X", "/home/ann/we/X"},
    };
    for (const Case& c : cases) {
        std::string host;
        ASSERT_TRUE(DosToHost(c.dos, host)) << c.dos;
        EXPECT_EQ(host, c.host) << c.dos;
    }
    EXPECT_EQ(HostWord("C:\\home\\ann\\we\\ird dir\\03-15-93.APT"), "/home/ann/we\\ird dir/03-15-93.APT");
    // From here the same path is read the ordinary way again, and we\ird splits into we/ird.
    SetProgramFolder("");
    std::string host;
    ASSERT_TRUE(DosToHost("C:\\home\\ann\\we\\ird dir\\KELVARIN.DAT", host));
    EXPECT_EQ(host, "/home/ann/we/ird dir/KELVARIN.DAT");
}

TEST(DosView, ArgumentWords) {
    EXPECT_EQ(SplitWords("  -a   -b\tc "), (std::vector<std::string>{"-a", "-b", "c"}));
    EXPECT_TRUE(SplitWords("   ").empty());
    EXPECT_EQ(HostWord("C:\\home\\ann\\03-15-93.APT"), "/home/ann/03-15-93.APT");
    EXPECT_EQ(HostWord("c:/tmp"), "/tmp");
    EXPECT_EQ(HostWord("+G"), "+G");
    EXPECT_EQ(HostWord("C:"), "C:");  // not an absolute path: left alone
    // DosToHost refuses this drive, but HostWord hands back unchanged whatever it does not
    // translate, since a word need not be a path.
    EXPECT_EQ(HostWord("A:\\x"), "A:\\x");
}

TEST(DosView, WildcardsOnHostNames) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "KELVARIN.DAT", true},
        {"*.*", "README", true},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*.*", ".profile", true},
        {"*.APT", "03-15-93.APT", true},
        {"*.APT", "03-15-93.apt", false},
        {"*.APT", "03-15-93.APT.BAK", false},
        {"?\?-?\?-?\?.APT", "$$-15-$$.APT", true},
        {"?\?-?\?-?\?.APT", "3-15-93.APT", false},
        {"FILE?.TXT", "FILE.TXT", true},
        {"FILE?.TXT", "FILE1.TXT", true},
        {"FILE?.TXT", "FILE12.TXT", false},
        {"*", "README", true},
        {"*", "README.md", false},
        {"A*Z.*", "ABC.x", true},
        {"*.BAK", "a.long.name.BAK", true},
        {"a.long.*", "a.long.name", true},
        {"longer-than-eight.text", "longer-than-eight.text", true},
        {"DAILY.BAT", "DAILY.BAT", true},
        {"DAILY.BAT", "DAILY.BA", false},
        {"ABC.", "ABC", true},
        {"ABC.", "ABC.", true},
        {"A.??", "A.b.", false},
        // The message pattern: its shorter names, a dot where a "?" stands, and near misses.
        {"?\?-?\?-?\?.APT", "12-25-93.APT", true},
        {"?\?-?\?-?\?.APT", "12-25-9.APT", true},
        {"?\?-?\?-?\?.APT", "12-25-.APT", true},
        {"?\?-?\?-?\?.APT", "12-25.APT", false},
        {"?\?-?\?-?\?.APT", "12-25-9..APT", true},
        {"?\?-?\?-?\?.APT", "12.25.93.APT", false},
        {"?\?-?\?-?\?.APT", "12-25-93XAPT", false},
        {"?\?-?\?-?\?.APT", "12-25-93X.APT", false},
        {"?\?-?\?-?\?.APT", "12-25-93.APTX", false},
        {"?\?-?\?-?\?.APT", "12-25-93.APT.APT", false},
        {"?\?-?\?-?\?.APT", ".APT", false},
        {"?\?-?\?-?\?.APT", "..", false},
        {"?\?-?\?-?\?.APT", "", false},
    };
    // A search takes its pattern apart once and refuses most names early: the same answers.
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
        EXPECT_EQ(DosPattern(c.pattern).Matches(c.name), c.matches) << c.pattern << " / " << c.name;
    }
}

TEST(DosView, ErrnoAsClassicErrorNumbers) {
    // Several host errors share one number, and EEXIST stands on both sides because it must come
    // through unchanged.
    const std::pair<int, int> cases[] = {{ENOENT, 2},  {ENOTDIR, 3}, {EBADF, 9},   {EACCES, 13},
                                         {EPERM, 13},  {EISDIR, 13}, {EINVAL, 22}, {EMFILE, 24},
                                         {ENFILE, 24}, {ENOSPC, 28}, {EDQUOT, 28}, {EEXIST, EEXIST}};
    for (auto [error, dos] : cases) EXPECT_EQ(DosErrorOfErrno(error), dos) << error;
}

TEST(DosView, CountryDateOrderFromTheLocalesFormat) {
    // 0 is month first, 1 day first, 2 year-month-day, and -1 no recognised order, as for
    // %Y/%d/%m. %D and %F stand for whole dates, and the O in %Om is skipped.
    const std::pair<const char*, int> cases[] = {
        {"%m/%d/%y", 0}, {"%D", 0},        {"%d.%m.%Y", 1},     {"%d/%m/%y", 1}, {"%e/%m/%Y", 1},
        {"%Y-%m-%d", 2}, {"%F", 2},        {"%Y年%m月%d日", 2}, {"%y.%m.%d", 2}, {"%Ey", -1},
        {"", -1},        {"%d %Om %Y", 1}, {"%Y/%d/%m", -1},
    };
    for (auto [format, order] : cases) EXPECT_EQ(DateOrderOfFormat(format), order) << format;
}

}  // namespace
}  // namespace platform::host
