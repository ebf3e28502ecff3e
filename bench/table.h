#pragma once
// The one table every benchmark program of this folder prints its figures into, a row each:
// what was measured, our figure, the peer's, their ratio and the target it is held to.
#include <cstdio>
#include <string>

namespace bench {

// Appended to the figure text of every row (which build was measured); empty for the product.
inline std::string& RowLabel() {
    static std::string label;
    return label;
}

inline void PrintTableHeader() {
    std::printf("| # | Figure | KELVARIN MANAGER | Peer | Ratio | Target | Met |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
}

// ratio < 0: no ratio for this row; met: 1 yes, 0 no, -1 no target for this row.
inline void PrintRow(const char* figure, const std::string& what, const std::string& ours,
                     const std::string& peer, double ratio, const std::string& target, int met) {
    char ratioText[32] = "";
    if (ratio >= 0) std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
    std::printf("| %s | %s%s | %s | %s | %s | %s | %s |\n", figure, what.c_str(), RowLabel().c_str(), ours.c_str(), peer.c_str(),
                ratioText, target.c_str(), met < 0 ? "" : (met ? "yes" : "**no**"));
    std::fflush(stdout);
}

inline std::string Format(const char* format, double value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace bench
