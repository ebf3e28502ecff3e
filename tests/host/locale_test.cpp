// Taking the locale from the environment: the character set and the date order come out as
// setlocale(LC_ALL, "") makes them, whichever variables are set, and whether or not a
// category names a locale that cannot be loaded; only a name that says UTF-8 is taken at its
// word for the character set.
#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host.h"

namespace {

constexpr const char* kVariables[] = {"LC_ALL", "LANG", "LC_CTYPE", "LC_TIME", "LC_PAPER", "LC_MESSAGES", "LC_NUMERIC"};

struct LocaleCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;
};

// C.UTF-8 is on every Debian system; xx_XX.UTF-8 is on none.
const LocaleCase kLocaleCases[] = {
    {"nothing set", {}},
    {"LANG alone", {{"LANG", "C.UTF-8"}}},
    {"LC_ALL over a LANG that does not load", {{"LC_ALL", "C.UTF-8"}, {"LANG", "xx_XX.UTF-8"}}},
    {"an empty LC_ALL is not set", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}},
    {"another category that does not load", {{"LANG", "C.UTF-8"}, {"LC_PAPER", "xx_XX.UTF-8"}}},
    {"the date order's category that does not load", {{"LANG", "C.UTF-8"}, {"LC_TIME", "xx_XX.UTF-8"}}},
    {"the character set's category that does not load", {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "xx_XX.UTF-8"}}},
    {"only the character set's category loads", {{"LANG", "xx_XX.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}}},
    {"other categories in C, POSIX or the same locale",
     {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "POSIX"}, {"LC_NUMERIC", "C"}, {"LC_PAPER", "C.UTF-8"}}},
    {"the date order from a category of its own", {{"LANG", "C"}, {"LC_TIME", "C.UTF-8"}}},
};

class TakeLocaleTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* variable : kVariables) {
            const char* value = std::getenv(variable);
            if (value) saved_.emplace_back(variable, value);
        }
    }
    void TearDown() override {
        Clear();
        for (const auto& [variable, value] : saved_) setenv(variable.c_str(), value.c_str(), 1);
        std::setlocale(LC_ALL, "C");
    }
    static void Clear() {
        for (const char* variable : kVariables) unsetenv(variable);
    }
    // What the programs read of the two categories: the character set and the date order's
    // locale.
    static std::string Taken() {
        return CharacterSet(platform::host::LocaleIsUtf8()) + " / " + std::setlocale(LC_TIME, nullptr);
    }
    static std::string CharacterSet(bool utf8) { return utf8 ? "UTF-8" : nl_langinfo(CODESET); }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(TakeLocaleTest, GivesWhatTheWholeLocaleGives) {
    for (const LocaleCase& c : kLocaleCases) {
        Clear();
        for (const auto& [variable, value] : c.environment) setenv(variable, value, 1);
        std::setlocale(LC_ALL, "C");
        std::setlocale(LC_ALL, "");
        std::string codeset = nl_langinfo(CODESET);
        std::string expected = CharacterSet(codeset == "UTF-8") + " / " + std::setlocale(LC_TIME, nullptr);
        std::setlocale(LC_ALL, "C");
        platform::host::TakeLocale();
        platform::host::TakeDateLocale();
        EXPECT_EQ(Taken(), expected) << c.what;
    }
}

// When every category names one locale, a name that says UTF-8 gives UTF-8 whether or not
// the locale is there to load (the terminal it asks for is a UTF-8 one); any other name is
// loaded, and one that cannot be gives C.
TEST_F(TakeLocaleTest, TakesANameThatSaysUtf8AtItsWord) {
    struct NameCase {
        const char* lang;
        const char* taken;
    };
    const NameCase cases[] = {
        {"xx_XX.UTF-8", "UTF-8 / C"},
        {"xx_XX.utf8", "UTF-8 / C"},
        {"xx_XX.Utf-8@euro", "UTF-8 / C"},
        {"C.UTF-8", "UTF-8 / C.UTF-8"},
        {"xx_XX.ISO-8859-1", "ANSI_X3.4-1968 / C"},
        {"xx_XX", "ANSI_X3.4-1968 / C"},
        {"xx_XX.UTF-16", "ANSI_X3.4-1968 / C"},
        {"/nowhere/xx_XX.UTF-8", "ANSI_X3.4-1968 / C"},
    };
    for (const NameCase& c : cases) {
        Clear();
        setenv("LANG", c.lang, 1);
        std::setlocale(LC_ALL, "C");
        platform::host::TakeLocale();
        platform::host::TakeDateLocale();
        EXPECT_EQ(Taken(), c.taken) << c.lang;
    }
}

}  // namespace
