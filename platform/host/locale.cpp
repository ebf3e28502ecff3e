#include "platform/host/locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::host {

namespace {

// The locale name a category takes from the environment, looked up as setlocale does.
std::string_view LocaleNameOf(const char* category) {
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

bool IsUtf8Codeset(const char* codeset) {
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Whether a locale name asks for UTF-8: its character set (after the '.', up to an '@')
// compared as setlocale compares them, without case and with only letters and digits.
bool NameAsksForUtf8(std::string_view name) {
    size_t dot = name.find('.');
    if (dot == std::string_view::npos || name.find('/') != std::string_view::npos) return false;
    std::string_view codeset = name.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string normal;
    for (char c : codeset) {
        if (c >= 'A' && c <= 'Z')
            normal += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            normal += c;
    }
    return normal == "utf8";
}

}  // namespace

TakenLocale TakeLocale() {
    TakenLocale taken;
    std::string_view dates = LocaleNameOf("LC_TIME");
    taken.datesFromEnvironment = dates != "C" && dates != "POSIX";
    if (NameAsksForUtf8(LocaleNameOf("LC_CTYPE"))) {
        taken.utf8 = true;
    } else {
        // A locale that cannot be loaded leaves the C locale's character set.
        taken.utf8 = std::setlocale(LC_CTYPE, "") && IsUtf8Codeset(nl_langinfo(CODESET));
    }
    return taken;
}

}  // namespace platform::host
