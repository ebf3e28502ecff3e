#pragma once
// The two things either program reads of the locale: the character set the screen is drawn
// in (LC_CTYPE) and the country's date order (LC_TIME). Each is taken by its own category, as
// setlocale looks its name up (LC_ALL, then the category's variable, then LANG); no other
// category is loaded, so one that names a locale that is not installed changes nothing.

namespace platform::host {

struct TakenLocale {
    bool utf8 = false;  // the screen is drawn in UTF-8
    // The environment names a date order's locale other than C: the calendar sets LC_TIME
    // from it when the order is first read (a batch call that shows no date opens no file).
    bool datesFromEnvironment = false;
};

// The character set: a name that says UTF-8 gives UTF-8 whether or not that locale is
// installed, without loading its tables (their only other use is converting to a character
// set of another kind); any other name is loaded, and one that cannot be gives C's ASCII.
TakenLocale TakeLocale();

}  // namespace platform::host
