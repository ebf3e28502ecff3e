/*
 * Counts the lines of a text and, past the limit, hands back a view of its tail that shares the
 * caller's memory.
 */
#include "platform/log_lines.h"

#include <algorithm>

namespace platform {

bool TrimmedLog(std::string_view text, int keepLines, int trimAfter, std::string_view& kept) {
    long lines = std::count(text.begin(), text.end(), '\n');
    if (!text.empty() && text.back() != '\n') ++lines;  // an unfinished last line
    if (lines <= trimAfter) return false;
    if (keepLines <= 0) {
        kept = text.substr(text.size());
        return true;
    }
    size_t from = 0;
    for (long dropped = 0; dropped < lines - keepLines; ++dropped) from = text.find('\n', from) + 1;
    kept = text.substr(from);
    return true;
}

}  // namespace platform
