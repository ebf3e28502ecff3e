// Taking the locale from the environment: the character set by LC_ALL, LC_CTYPE or LANG, the
// date order by LC_ALL, LC_TIME or LANG, each on its own, whatever the other categories name
// and whether or not they are installed; a name that says UTF-8 is taken at its word.
#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/locale.h"
#include "platform/host/system.h"

namespace {

constexpr const char* kVariables[] = {"LC_ALL",   "LANG",        "LC_CTYPE",   "LC_TIME",
                                      "LC_PAPER", "LC_MESSAGES", "LC_NUMERIC", "LOCPATH"};

struct LocaleCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* taken;  // the character set / LC_TIME's locale
};

// C.UTF-8 is on every Debian system; xx_XX and yy_YY are on none.
const LocaleCase kLocaleCases[] = {
    {"nothing set", {}, "ANSI_X3.4-1968 / C"},
    {"LANG alone", {{"LANG", "C.UTF-8"}}, "UTF-8 / C.UTF-8"},
    {"LANG that says UTF-8 and is not installed", {{"LANG", "xx_XX.UTF-8"}}, "UTF-8 / C"},
    {"LANG not installed, LC_TIME installed", {{"LANG", "xx_XX.UTF-8"}, {"LC_TIME", "C.UTF-8"}}, "UTF-8 / C.UTF-8"},
    {"LANG installed, LC_TIME not", {{"LANG", "C.UTF-8"}, {"LC_TIME", "xx_XX.UTF-8"}}, "UTF-8 / C"},
    {"LANG installed, LC_MESSAGES not", {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "xx_XX.ISO-8859-1"}}, "UTF-8 / C.UTF-8"},
    {"LANG installed, LC_PAPER not", {{"LANG", "C.UTF-8"}, {"LC_PAPER", "yy_YY.UTF-8"}}, "UTF-8 / C.UTF-8"},
    {"LC_CTYPE over LANG", {{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, "UTF-8 / C"},
    {"LC_CTYPE that is not installed and says no UTF-8",
     {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "xx_XX.ISO-8859-1"}},
     "ANSI_X3.4-1968 / C.UTF-8"},
    {"LC_CTYPE that says UTF-8 over a LANG that does not",
     {{"LANG", "xx_XX"}, {"LC_CTYPE", "yy_YY.utf8"}},
     "UTF-8 / C"},
    {"LC_ALL over both", {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}}, "ANSI_X3.4-1968 / C"},
    {"LC_ALL over a LANG that does not load", {{"LC_ALL", "C.UTF-8"}, {"LANG", "xx_XX.UTF-8"}}, "UTF-8 / C.UTF-8"},
    {"an empty LC_ALL is not set", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, "UTF-8 / C.UTF-8"},
    {"the date order from a category of its own", {{"LANG", "C"}, {"LC_TIME", "C.UTF-8"}}, "ANSI_X3.4-1968 / C.UTF-8"},
    {"a name that says UTF-8, with an '@' and in another case", {{"LANG", "xx_XX.Utf-8@euro"}}, "UTF-8 / C"},
    {"a name of another character set that is not installed", {{"LANG", "xx_XX.ISO-8859-1"}}, "ANSI_X3.4-1968 / C"},
    {"a name without a character set", {{"LANG", "xx_XX"}}, "ANSI_X3.4-1968 / C"},
    {"UTF-16 is no UTF-8", {{"LANG", "xx_XX.UTF-16"}}, "ANSI_X3.4-1968 / C"},
    {"a path is loaded, not read as a name", {{"LANG", "/nowhere/xx_XX.UTF-8"}}, "ANSI_X3.4-1968 / C"},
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

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(TakeLocaleTest, EachCategoryByItsOwnNameWhateverTheOthersName) {
    for (const LocaleCase& c : kLocaleCases) {
        Clear();
        for (const auto& [variable, value] : c.environment) setenv(variable, value, 1);
        std::setlocale(LC_ALL, "C");
        platform::host::TakenLocale locale = platform::host::TakeLocale();
        // What the programs read of the two categories: the character set, and the date order's
        // locale once the calendar has read the order.
        platform::host::HostCalendar calendar(locale);
        calendar.CountryDateFormat();
        std::string taken =
            std::string(locale.utf8 ? "UTF-8" : nl_langinfo(CODESET)) + " / " + std::setlocale(LC_TIME, nullptr);
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

// The date order's category waits for the calendar: a batch call that shows no date never
// opens its files.
TEST_F(TakeLocaleTest, TheDateOrdersCategoryIsLeftForTheFirstDate) {
    Clear();
    setenv("LANG", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C");
    platform::host::HostCalendar calendar(platform::host::TakeLocale());
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C");
    calendar.CountryDateFormat();
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C.UTF-8");
}

}  // namespace
