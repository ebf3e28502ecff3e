#pragma once
#include <cstdint>

namespace platform {

struct SystemDate {
    int year = 1980;  // full year
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int weekday = 2;  // 0 = Sunday
};

class Calendar {
public:
    virtual ~Calendar() = default;
    virtual SystemDate GetDate() = 0;  // DOS 2Ah
    // DOS 38h date format code: 0 MDY, 1 DMY, 2 YMD; -1 when it cannot be read.
    virtual int CountryDateFormat() = 0;
};

}  // namespace platform
