/*
 * Runs the solver over a range of levels and turns the results into a Markdown table, an optional
 * plot and an exit status. RunReport collects one row per level in rising order, which DrawPlot
 * relies on, and reports progress on stderr so that stdout carries just the table. Output starts
 * only after the last level is solved.
 */
#include "report.h"

#include <cstdio>
#include <fstream>

#include "level_target.h"

namespace {

const char* Verdict(SearchResult::Verdict v) {
    switch (v) {
        case SearchResult::Verdict::Win: return "win";
        case SearchResult::Verdict::NoWin: return "none";
        case SearchResult::Verdict::GaveUp: return "undecided";
        case SearchResult::Verdict::Broken: return "broken";
    }
    return "";
}

// Counts let-goes as well as drags; only waits are left out. A drag, a wait and a let-go make 2.
int Drags(const SearchResult& r) {
    int n = 0;
    for (const auto& pm : r.solution)
        if (pm.move.kind != Move::Kind::Wait) ++n;
    return n;
}

}  // namespace

std::string ReportTable(const std::vector<ReportRow>& rows) {
    std::string out =
        "| level | title | result | moves | first moves lost | decoy nodes | let-go points that win | timing window | "
        "positions | plays | seconds | difficulty |\n"
        "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    char buf[512];
    for (const auto& row : rows) {
        const SearchResult& r = row.result;
        std::string letGo = r.letGoPoints ? std::to_string(r.letGoWins) + "/" + std::to_string(r.letGoPoints) : "-";
        std::string timing = r.moving ? std::to_string(static_cast<int>(r.timingWindow * 100 + 0.5)) + "%" : "-";
        std::snprintf(buf, sizeof buf, "| %d | %s | %s | %d | %d/%d | %d/%d | %s | %s | %d | %d | %.2f | %.1f |\n",
                      row.level, r.title.c_str(), Verdict(r.verdict), Drags(r), r.firstMovesLost, r.firstMoves,
                      r.decoys, r.nodes, letGo.c_str(), timing.c_str(), r.states, r.plays, r.seconds, r.score);
        out += buf;
    }
    return out;
}

int RunReport(int from, int to, const SearchLimits& limits, const std::string& tableFile, const std::string& plotFile) {
    std::vector<ReportRow> rows;
    int status = 0;
    for (int level = from; level <= to; ++level) {
        LevelTarget target;
        // A level that cannot be resolved gets no row and does not affect the status.
        if (!ShippedLevel(level, target)) continue;
        ReportRow row;
        row.level = level;
        row.result = Solve(target.setup, limits);
        std::fprintf(stderr, "level %d: %s in %.1f s\n", level, Verdict(row.result.verdict), row.result.seconds);
        // The status keeps the highest value seen: undecided (3) over broken (2) over no win (1).
        // The max calls stop a later, milder verdict from lowering it.
        switch (row.result.verdict) {
            case SearchResult::Verdict::Win: break;
            case SearchResult::Verdict::NoWin: status = std::max(status, 1); break;
            case SearchResult::Verdict::GaveUp: status = 3; break;
            case SearchResult::Verdict::Broken: status = std::max(status, 2); break;
        }
        rows.push_back(std::move(row));
    }
    std::string table = ReportTable(rows);
    std::fputs(table.c_str(), stdout);
    if (!tableFile.empty()) {
        std::ofstream out(tableFile);
        out << table;
        // A failed write returns 2 in place of the levels' status and skips the plot; the table is
        // already on stdout.
        if (!out.flush()) {
            std::fprintf(stderr, "handhold-solve: cannot write %s\n", tableFile.c_str());
            return 2;
        }
    }
    if (!plotFile.empty()) {
        std::string error;
        if (!DrawPlot(rows, plotFile, error)) {
            std::fprintf(stderr, "handhold-solve: %s\n", error.c_str());
            return 2;
        }
    }
    return status;
}
