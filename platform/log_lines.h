#pragma once
// How a log kept by AppendToLog is cut short, the same for the host and the simulated PC.
#include <string_view>

namespace platform {

// The last keepLines lines of text once it holds more than trimAfter lines; otherwise false
// and text is left as it is. A last line without its newline counts as a line.
[[nodiscard]] bool TrimmedLog(std::string_view text, int keepLines, int trimAfter, std::string_view& kept);

}  // namespace platform
