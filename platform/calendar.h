#pragma once
#include <cstdint>

namespace platform {

struct SystemDate {
    int year = 1980;  // full year
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int weekday = 2;  // 0 = Sunday
};

// The local date and the time of day, read together (no midnight between them).
struct SystemTime {
    SystemDate date;
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

class Calendar {
public:
    virtual ~Calendar() = default;
    virtual SystemDate GetDate() = 0;  // DOS 2Ah
    // DOS 2Ah and 2Ch: for a record of when something happened.
    virtual SystemTime GetDateAndTime() = 0;
    // DOS 38h date format code: 0 MDY, 1 DMY, 2 YMD; -1 when it cannot be read.
    virtual int CountryDateFormat() = 0;
};

}  // namespace platform
