// Taking the locale from the environment: the character set and the date order come out as
// setlocale(LC_ALL, "") makes them, whichever variables are set, and whether or not a
// category names a locale that cannot be loaded.
#include <gtest/gtest.h>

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
    // The two categories the programs read, as names.
    static std::string Taken() {
        return std::string(std::setlocale(LC_CTYPE, nullptr)) + " / " + std::setlocale(LC_TIME, nullptr);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(TakeLocaleTest, GivesWhatTheWholeLocaleGives) {
    for (const LocaleCase& c : kLocaleCases) {
        Clear();
        for (const auto& [variable, value] : c.environment) setenv(variable, value, 1);
        std::setlocale(LC_ALL, "C");
        std::setlocale(LC_ALL, "");
        std::string expected = Taken();
        std::setlocale(LC_ALL, "C");
        platform::host::TakeLocale();
        platform::host::TakeDateLocale();
        EXPECT_EQ(Taken(), expected) << c.what;
    }
}

}  // namespace
