#pragma once
// Folders of message files for the benchmarks, and the same reminders written as a remind
// file, so that the scan and remind read one set of appointments.
#include <string>

namespace bench {

struct CivilDate {
    int year = 1970, month = 1, day = 1;
};

// The host's local date now.
CivilDate LocalToday();
// The date `days` days after (negative: before) `date`.
CivilDate AddDays(CivilDate date, int days);

struct FolderPlan {
    int datedFiles = 1000;      // one file a day, half of them before today, the rest from today on
    int recurringFiles = 100;   // "$" names: every day of a month, every month, every year, ...
    int unrelatedFiles = 1000;  // other files, 50 of them with names the pattern lets through
    int futureOnly = 0;         // 1: every dated file lies after today (nothing is due)
};

// Makes the folder (which must not hold message files yet) and fills it; the number of files
// written, or -1 with errno set.
int WriteMessageFolder(const std::string& folder, const FolderPlan& plan, CivilDate today);

// The same dated and recurring reminders as remind(1) lines; 0 or -1 with errno set.
int WriteRemindFile(const std::string& path, const FolderPlan& plan, CivilDate today);

// A fresh folder under $TMPDIR (or /tmp) named for what it holds; empty on failure.
std::string MakeTempFolder(const char* purpose);
// Removes the folder and everything in it.
void RemoveTree(const std::string& folder);

}  // namespace bench
