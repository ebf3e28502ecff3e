// kel_main as the end-to-end tests run it when they set the date: the same program, with a
// calendar that answers the date of KEL_TEST_TODAY ("YYYY-MM-DD", anything after it is not
// read) instead of the machine's. Nothing outside the process is faked or shared, so tests
// running side by side cannot meet each other's clock; the country order is still the host's.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/startup.h"
#include "main/usage.h"
#include "platform/host/host.h"
#include "platform/platform.h"

namespace {

class TestCalendar : public platform::Calendar {
public:
    TestCalendar(platform::Calendar& host, platform::SystemDate date) : host_(host), date_(date) {}
    platform::SystemDate GetDate() override { return date_; }
    platform::SystemTime GetDateAndTime() override {
        platform::SystemTime now = host_.GetDateAndTime();
        now.date = date_;
        return now;
    }
    int CountryDateFormat() override { return host_.CountryDateFormat(); }

private:
    platform::Calendar& host_;
    platform::SystemDate date_;
};

bool ParseDate(const char* text, platform::SystemDate& date) {
    int year = 0, month = 0, day = 0;
    if (!text || std::sscanf(text, "%4d-%2d-%2d", &year, &month, &day) != 3) return false;
    using namespace std::chrono;
    year_month_day ymd{std::chrono::year{year}, std::chrono::month{unsigned(month)}, std::chrono::day{unsigned(day)}};
    if (!ymd.ok()) return false;
    date = {year, month, day, int(weekday{sys_days{ymd}}.c_encoding())};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    if (MainUsage(argc, argv, out) == 0) platform::host::ExitWithText(out, {}, 0);
    platform::host::StartMainProgram(argc, argv);
    platform::SystemDate today;
    if (ParseDate(std::getenv("KEL_TEST_TODAY"), today)) {
        static TestCalendar calendar(*platform::Current().calendar, today);
        platform::Current().calendar = &calendar;
    }
    return KelMain(argc, argv);
}
