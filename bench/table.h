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

// Every row times both sides as whole processes; where the same work was also timed inside a
// running process, that figure stands in a column of its own.
inline const char* TableHeader() {
    return "| # | Figure | KELVARIN MANAGER | Peer | Ratio | In-process: ours; ratio | Target | Met |\n"
           "|---|---|---|---|---|---|---|---|\n";
}
inline void PrintTableHeader() { std::fputs(TableHeader(), stdout); }

struct Row {
    const char* figure = "";
    std::string what, ours, peer;
    std::string ratio;      // empty: no ratio for this row
    std::string inProcess;  // empty: no in-process figure for this row
    std::string target;
    int met = -1;  // 1 yes, 0 no, -1 no target for this row
};

inline void PrintRow(const Row& row) {
    std::printf("| %s | %s%s | %s | %s | %s | %s | %s | %s |\n", row.figure, row.what.c_str(), RowLabel().c_str(),
                row.ours.c_str(), row.peer.c_str(), row.ratio.c_str(), row.inProcess.c_str(), row.target.c_str(),
                row.met < 0 ? "" : (row.met ? "yes" : "**no**"));
    std::fflush(stdout);
}

// ratio < 0: no ratio for this row; met: 1 yes, 0 no, -1 no target for this row.
inline Row PlainRow(const char* figure, const std::string& what, const std::string& ours, const std::string& peer,
                    double ratio, const std::string& target, int met) {
    Row row{figure, what, ours, peer, "", "", target, met};
    if (ratio >= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", ratio);
        row.ratio = text;
    }
    return row;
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
    if (f.medianRatio < 0) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f / %.2f", f.minRatio, f.medianRatio);
    return text;
}

// A row of a paired figure: the ratio column shows min / median of the pair ratios; met
// compares the median with the limit (limit < 0: no target).
inline Row PairRow(const char* figure, const std::string& what, const std::string& ours, const std::string& peer,
                   const PairFigure& f, double limit, const std::string& target) {
    std::string failed = f.failures ? " (" + std::to_string(f.failures) + " failed)" : "";
    int met = limit < 0 || f.medianRatio < 0 ? -1 : f.medianRatio <= limit;
    return Row{figure, what, ours + failed, peer, RatioText(f), "", target, met};
}

inline std::string Format(const char* format, double value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace bench
