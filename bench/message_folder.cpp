#include "bench/message_folder.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr const char* kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
long DaysFromCivil(CivilDate date) {
    int y = date.year - (date.month <= 2 ? 1 : 0);
    long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

CivilDate CivilFromDays(long z) {
    z += 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

// A message name's two characters of a field: digits, or "$$" for "any" (0).
void Field(char* at, int value) {
    if (value == 0) {
        at[0] = at[1] = '$';
        return;
    }
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

std::string MessageName(int month, int day, int year) {
    char name[] = "MM-DD-YY.APT";
    Field(name + 0, month);
    Field(name + 3, day);
    if (year == 0) {
        name[6] = name[7] = '$';
    } else {
        name[6] = static_cast<char>('0' + year / 10 % 10);
        name[7] = static_cast<char>('0' + year % 10);
    }
    return name;
}

struct Recurring {
    int month, day, year;  // 0 = any
};

// The plan's recurring dates: every day N of a month, every month, whole years, then fixed
// days of the year, in that order, as many as asked for (at most 100).
std::vector<Recurring> RecurringDates(int count, CivilDate today) {
    std::vector<Recurring> dates;
    for (int day = 1; day <= 31; ++day) dates.push_back({0, day, 0});
    for (int month = 1; month <= 12; ++month) dates.push_back({month, 0, 0});
    for (int year = today.year - 10; year < today.year + 10; ++year) dates.push_back({0, 0, year});
    for (int i = 0; i < 37; ++i) dates.push_back({1 + i % 12, 1 + (i / 12) * 7 + (i % 12) % 7, 0});
    if (count < static_cast<int>(dates.size())) dates.resize(count);
    return dates;
}

CivilDate DatedFile(const FolderPlan& plan, CivilDate today, int index) {
    int first = plan.futureOnly ? 1 : -(plan.datedFiles / 2);
    return AddDays(today, first + index);
}

int WriteSmallFile(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return -1;
    ssize_t done = write(fd, text.data(), text.size());
    int saved = errno;
    close(fd);
    errno = saved;
    return done == static_cast<ssize_t>(text.size()) ? 0 : -1;
}

}  // namespace

CivilDate LocalToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CivilDate AddDays(CivilDate date, int days) { return CivilFromDays(DaysFromCivil(date) + days); }

int WriteMessageFolder(const std::string& folder, const FolderPlan& plan, CivilDate today) {
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    int written = 0;
    for (int i = 0; i < plan.datedFiles; ++i) {
        CivilDate date = DatedFile(plan, today, i);
        std::string name = MessageName(date.month, date.day, date.year);
        if (WriteSmallFile(folder + "/" + name, "Appointment on " + name + "\n") != 0) return -1;
        ++written;
    }
    for (const Recurring& r : RecurringDates(plan.recurringFiles, today)) {
        std::string name = MessageName(r.month, r.day, r.year);
        if (WriteSmallFile(folder + "/" + name, "Recurring " + name + "\n") != 0) return -1;
        ++written;
    }
    for (int i = 0; i < plan.unrelatedFiles; ++i) {
        char name[32];
        if (i < 50) {
            // Passes the ??-??-??.APT pattern, fails the name grammar.
            std::snprintf(name, sizeof name, "AB-%02d-%02d.APT", i % 25 + 1, i / 25 + 20);
        } else {
            std::snprintf(name, sizeof name, "NOTE%04d.TXT", i);
        }
        if (WriteSmallFile(folder + "/" + name, "not a message\n") != 0) return -1;
        ++written;
    }
    return written;
}

int WriteRemindFile(const std::string& path, const FolderPlan& plan, CivilDate today) {
    std::string text;
    char line[96];
    for (int i = 0; i < plan.datedFiles; ++i) {
        CivilDate d = DatedFile(plan, today, i);
        std::snprintf(line, sizeof line, "REM %d %s %d MSG Appointment %d\n", d.day, kMonthAbbreviations[d.month - 1],
                      d.year, i);
        text += line;
    }
    for (const Recurring& r : RecurringDates(plan.recurringFiles, today)) {
        char when[32] = "";
        int at = 0;
        if (r.day) at += std::snprintf(when + at, sizeof when - at, " %d", r.day);
        if (r.month) at += std::snprintf(when + at, sizeof when - at, " %s", kMonthAbbreviations[r.month - 1]);
        if (r.year) at += std::snprintf(when + at, sizeof when - at, " %d", r.year);
        std::snprintf(line, sizeof line, "REM%s MSG Recurring%s\n", when, when);
        text += line;
    }
    return WriteSmallFile(path, text);
}

std::string MakeTempFolder(const char* purpose) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kel-" + purpose + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return "";
    return buffer.data();
}

void RemoveTree(const std::string& folder) {
    if (folder.empty() || folder == "/") return;
    auto remove = [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); };
    if (nftw(folder.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS) != 0)
        std::fprintf(stderr, "could not remove %s\n", folder.c_str());
}

}  // namespace bench
