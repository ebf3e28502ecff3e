#pragma once
// Screen rows read back as UTF-8 hold one character per column, of 1 to 4 bytes each.
#include <string>
#include <string_view>

// Columns column .. column + length - 1 (1-based) of a row read as UTF-8.
inline std::string Utf8Columns(std::string_view row, int column, int length) {
    std::string out;
    int at = 1;
    for (size_t i = 0; i < row.size();) {
        size_t size = 1;
        unsigned char lead = static_cast<unsigned char>(row[i]);
        if (lead >= 0xF0)
            size = 4;
        else if (lead >= 0xE0)
            size = 3;
        else if (lead >= 0xC0)
            size = 2;
        if (at >= column && at < column + length) out += row.substr(i, size);
        i += size;
        ++at;
    }
    return out;
}
