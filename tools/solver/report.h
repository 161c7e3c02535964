#pragma once
// The difficulty report: every level solved, one table row each, and a plot
// of difficulty against level number.
#include <string>
#include <vector>

#include "search.h"

struct ReportRow {
    int level = 0;
    SearchResult result;
};

// Solves levels `from` to `to` (those that exist), prints the table and, if
// asked, writes it as Markdown and draws the plot. The exit status: 0 when
// every level was won, 1 when one cannot be, 3 when one stayed undecided.
int RunReport(int from, int to, const SearchLimits& limits, const std::string& tableFile, const std::string& plotFile);

std::string ReportTable(const std::vector<ReportRow>& rows);
// Draws the difficulty score of each row against its level number.
bool DrawPlot(const std::vector<ReportRow>& rows, const std::string& pngFile, std::string& error);
