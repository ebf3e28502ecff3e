#pragma once
// The one table every benchmark program of this folder prints its figures into, a row each:
// what was measured, our figure, the peer's, their ratio and the target it is held to.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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
inline void PrintRow(const char* figure, const std::string& what, const std::string& ours, const std::string& peer,
                     double ratio, const std::string& target, int met) {
    char ratioText[32] = "";
    if (ratio >= 0) std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
    std::printf("| %s | %s%s | %s | %s | %s | %s | %s |\n", figure, what.c_str(), RowLabel().c_str(), ours.c_str(),
                peer.c_str(), ratioText, target.c_str(), met < 0 ? "" : (met ? "yes" : "**no**"));
    std::fflush(stdout);
}

// One figure measured in interleaved pairs: ours and the peer's run one after the other (the
// order alternating), so that a noisy machine moves both sides of each ratio alike.
struct PairFigure {
    double minRatio = -1, medianRatio = -1;
    double ours = -1, peer = -1;  // medians of each side
    int failures = 0;
};

inline double MedianOf(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ours() and peer() return a measure (seconds, bytes...) or a negative value on failure.
template <typename Ours, typename Peer>
PairFigure MeasurePairs(int pairs, Ours ours, Peer peer) {
    PairFigure figure;
    std::vector<double> ratios, a, b;
    for (int i = 0; i < pairs; ++i) {
        double x, y;
        if (i % 2 == 0) {
            x = ours();
            y = peer();
        } else {
            y = peer();
            x = ours();
        }
        if (x < 0 || y <= 0) {
            ++figure.failures;
            continue;
        }
        a.push_back(x);
        b.push_back(y);
        ratios.push_back(x / y);
    }
    if (ratios.empty()) return figure;
    figure.minRatio = *std::min_element(ratios.begin(), ratios.end());
    figure.medianRatio = MedianOf(ratios);
    figure.ours = MedianOf(a);
    figure.peer = MedianOf(b);
    return figure;
}

inline std::string RatioText(const PairFigure& f) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f / %.2f", f.minRatio, f.medianRatio);
    return text;
}

// A row of a paired figure: the ratio column shows min / median of the pair ratios; met
// compares the median with the limit.
inline void PrintPairRow(const char* figure, const std::string& what, const std::string& ours, const std::string& peer,
                         const PairFigure& f, double limit, const std::string& target) {
    char ratioText[64] = "";
    if (f.medianRatio >= 0) std::snprintf(ratioText, sizeof ratioText, "%.2f / %.2f", f.minRatio, f.medianRatio);
    std::string failed = f.failures ? " (" + std::to_string(f.failures) + " failed)" : "";
    int met = limit < 0 || f.medianRatio < 0 ? -1 : f.medianRatio <= limit;
    std::printf("| %s | %s%s | %s%s | %s | %s | %s | %s |\n", figure, what.c_str(), RowLabel().c_str(), ours.c_str(),
                failed.c_str(), peer.c_str(), ratioText, target.c_str(), met < 0 ? "" : (met ? "yes" : "**no**"));
    std::fflush(stdout);
}

inline std::string Format(const char* format, double value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace bench
