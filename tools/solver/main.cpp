// handhold-solve: is a level winnable, and how? It plays the real game
// headless, move by move, and prints the shortest win it finds.
//
//   handhold-solve N | PATH [--level N] [--out FILE] [--write-hints] [--max-states N] [--max-seconds S]
//   handhold-solve --report [--levels A-B] [--plot FILE.png] [--table FILE.md]
//
// Exit status: 0 a win was found; 1 the search ran out of moves without one;
// 2 a bad command line or a level that cannot be loaded; 3 the search hit its
// limits first (neither proved).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "hints.h"
#include "level_run.h"
#include "level_target.h"
#include "platform/engine/log.h"
#include "report.h"
#include "search.h"
#include "shell/store/local_store.h"

namespace {

// The 80 in this text and in the messages of Parse is written out, while the checks use
// LocalStore::TotalLevel. A change to that constant has to be carried into the strings by hand.
const char* kUsage =
    "Usage: handhold-solve LEVEL [options]      LEVEL: a level number (1 to 80) or a level file\n"
    "       handhold-solve --report [options]\n"
    "  --level N           play a level file as level N (default: the N of level_N.json, else 1)\n"
    "  --out FILE          write the win as recorded input (play it with handhold --input FILE)\n"
    "  --write-hints       write the level's hint lines from the win's drags into its template\n"
    "                      (the plainest win, unless --route says otherwise)\n"
    "  --route R           shortest (the fewest moves; the default) or plainest (short reaches,\n"
    "                      no rest in the warning zone, let-goes downward)\n"
    "  --max-states N      explore at most N positions (default 4000)\n"
    "  --max-seconds S     search for at most S seconds (default 300)\n"
    "  --report            solve every level there is and print the difficulty table\n"
    "  --levels A-B        the levels of the report (default: every level 1 to 80 that exists)\n"
    "  --table FILE        also write the report table to FILE (Markdown)\n"
    "  --plot FILE         also draw difficulty against level number into FILE (PNG)\n"
    "  --help              show this help\n";

// What Parse makes of the command line. An empty string means the option was not given, and both
// the cross-checks at the end of Parse and the output steps of SolveOne go by that.
struct Args {
    std::string level;  // number or file
    std::string out, table, plot;
    bool report = false, writeHints = false, help = false;
    int from = 1, to = LocalStore::TotalLevel;
    std::optional<int> asLevel;  // a level file played as this level
    // Stays empty unless --route is given, so that SolveOne can tell a chosen route from a default
    // one.
    std::optional<Route> route;
    SearchLimits limits;
};

// Accepts `s` only if the whole string is one decimal number from `lo` to `hi`, both included. On
// failure `out` keeps its old value.
bool ParseInt(const char* s, long lo, long hi, long& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    long v = std::strtol(s, &end, 10);
    // For "12x" the end pointer stops at the x, so the number is refused rather than read as 12.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Reads the arguments from left to right and stops at the first bad one, with `error` set and
// nothing returned. A repeated option with a value overwrites the earlier one, but a second level
// is refused. Rules about which options go together are checked after the loop, so the order of
// the options does not matter.
std::optional<Args> Parse(int argc, char** argv, std::string& error) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        // Takes the next argument as the value of option `s` and moves `i` past it, so the loop
        // does not read it again as an option or a level. Whatever follows is taken, even if it
        // begins with a dash.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = s + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        long n = 0;
        if (s == "--help" || s == "-h") {
            a.help = true;
        } else if (s == "--report") {
            a.report = true;
        } else if (s == "--write-hints") {
            a.writeHints = true;
        } else if (s == "--out" || s == "--table" || s == "--plot") {
            const char* v = value();
            if (!v) return std::nullopt;
            (s == "--out" ? a.out : s == "--table" ? a.table : a.plot) = v;
        } else if (s == "--max-states") {
            const char* v = value();
            if (!v) return std::nullopt;
            // The comma operator stores the message first and then gives nullopt as the result to
            // return. The other checks here use the same form.
            if (!ParseInt(v, 1, 10000000, n)) return error = "--max-states needs a whole number above 0", std::nullopt;
            a.limits.maxStates = static_cast<int>(n);
        } else if (s == "--max-seconds") {
            const char* v = value();
            if (!v) return std::nullopt;
            char* end = nullptr;
            double d = std::strtod(v, &end);
            // An empty value parses as 0 and fails the second test. Written as !(d > 0), that test
            // also refuses NaN, which d <= 0 would let through; the upper bound shuts out
            // infinity.
            if (*end || !(d > 0) || d > 1e6)
                return error = "--max-seconds needs a number of seconds above 0", std::nullopt;
            a.limits.maxSeconds = d;
        } else if (s == "--route") {
            const char* v = value();
            if (!v) return std::nullopt;
            std::string r = v;
            if (r != "shortest" && r != "plainest")
                return error = "--route is shortest or plainest, not \"" + r + "\"", std::nullopt;
            a.route = r == "shortest" ? Route::Shortest : Route::Comfortable;
        } else if (s == "--level") {
            const char* v = value();
            if (!v) return std::nullopt;
            if (!ParseInt(v, 1, LocalStore::TotalLevel, n))
                return error = "--level needs a level number from 1 to 80, not \"" + std::string(v) + "\"",
                       std::nullopt;
            a.asLevel = static_cast<int>(n);
        } else if (s == "--levels") {
            const char* v = value();
            if (!v) return std::nullopt;
            std::string r = v;
            size_t dash = r.find('-');
            long lo = 0, hi = 0;
            std::string first = dash == std::string::npos ? r : r.substr(0, dash);
            std::string second = dash == std::string::npos ? r : r.substr(dash + 1);
            // Without a dash both halves are the same text, so "5" means 5 to 5. The first half is
            // parsed first because its value is the lower bound for the second: "3-7" passes,
            // "7-3" fails.
            if (!ParseInt(first.c_str(), 1, LocalStore::TotalLevel, lo) ||
                !ParseInt(second.c_str(), lo, LocalStore::TotalLevel, hi))
                return error = "--levels needs a range such as 1-12 within 1 to 80, not \"" + r + "\"", std::nullopt;
            a.from = static_cast<int>(lo);
            a.to = static_cast<int>(hi);
        } else if (!s.empty() && s[0] == '-') {
            error = "unknown option \"" + s + "\" (see --help)";
            return std::nullopt;
        } else if (a.level.empty()) {
            a.level = s;
        } else {
            error = "one level at a time, not also \"" + s + "\"";
            return std::nullopt;
        }
    }
    // --help waives only the missing level. The pairings below are still checked.
    if (!a.help && !a.report && a.level.empty()) return error = "which level? (see --help)", std::nullopt;
    if (a.report && !a.level.empty()) return error = "--report solves every level; leave out the level", std::nullopt;
    if (!a.report && (!a.table.empty() || !a.plot.empty()))
        return error = "--table and --plot go with --report", std::nullopt;
    if (a.report && (a.writeHints || !a.out.empty()))
        return error = "--out and --write-hints go with one level", std::nullopt;
    return a;
}

const char* VerdictText(SearchResult::Verdict v) {
    switch (v) {
        case SearchResult::Verdict::Win: return "can be won";
        case SearchResult::Verdict::NoWin: return "cannot be won";
        case SearchResult::Verdict::GaveUp: return "undecided (limits reached)";
        case SearchResult::Verdict::Broken: return "broken";
    }
    return "";
}

// Writes one script line per event. A stream that failed to open or to write stays failed, so the
// single test after the flush covers opening, writing and flushing.
bool WriteSolution(const std::string& file, const std::vector<InputEvent>& events) {
    std::ofstream out(file);
    for (const auto& e : events) out << InputScript::Line(e) << "\n";
    return static_cast<bool>(out.flush());
}

// Resolves the level, searches it, prints the result and then acts on a win. The files come last,
// after the replay, so a win that does not replay leaves no recorded input and no changed template
// behind.
int SolveOne(const Args& a) {
    LevelTarget target;
    std::string error;
    if (!ResolveLevel(a.level, a.asLevel, target, error)) {
        std::fprintf(stderr, "handhold-solve: %s\n", error.c_str());
        return 2;
    }
    SearchLimits limits = a.limits;
    // An explicit --route wins. Otherwise hints get the plainest way, since a player is to follow
    // them, and everything else gets the shortest.
    limits.route = a.route.value_or(a.writeHints ? Route::Comfortable : Route::Shortest);
    SearchResult r = Solve(target.setup, limits);
    if (r.verdict == SearchResult::Verdict::Broken) {
        std::fprintf(stderr, "handhold-solve: %s: %s\n", target.name.c_str(), r.error.c_str());
        return 2;
    }
    std::printf("%s %s\n", target.name.c_str(), VerdictText(r.verdict));
    if (r.verdict == SearchResult::Verdict::Win) {
        // Solve falls back to the shortest win when its second search finds no plainer one, so the
        // route asked for can differ from the route of the result.
        if (limits.route == Route::Comfortable && r.route == Route::Shortest)
            std::printf("no plainer win than the shortest was found in time\n");
        // This count includes waits, so it can be higher than the moves column of the report,
        // which leaves them out.
        std::printf("%s win: %zu moves, outcome at %.2f s of level time\n",
                    r.route == Route::Shortest ? "shortest" : "plainest", r.solution.size(), r.winTime);
        for (size_t i = 0; i < r.solution.size(); ++i)
            std::printf("  %zu. %s\n", i + 1, r.solution[i].move.Describe().c_str());
    }
    std::printf("explored %d positions, played %d moves in %.2f s\n", r.states, r.plays, r.seconds);
    if (r.verdict == SearchResult::Verdict::Win) {
        std::printf("difficulty %.1f: %d of %d first moves lose, %d of %d nodes are decoys", r.score, r.firstMovesLost,
                    r.firstMoves, r.decoys, r.nodes);
        // Let-go points are counted only for a win whose last move is a let-go; otherwise the
        // total is zero and the part is left out.
        if (r.letGoPoints) std::printf(", %d of %d let-go points win", r.letGoWins, r.letGoPoints);
        // Adding 0.5 before the cast rounds to the nearest percent: if 6 of the 9 delays tried
        // still win, 66.67 becomes 67.
        if (r.moving) std::printf(", timing window %d%%", static_cast<int>(r.timingWindow * 100 + 0.5));
        std::printf("\n");
    }
    // Broken has already returned above, so what is left besides NoWin is GaveUp.
    if (r.verdict != SearchResult::Verdict::Win) return r.verdict == SearchResult::Verdict::NoWin ? 1 : 3;

    double t = 0;
    // Feeds only the recorded events to a new run of the level. This checks that the events alone
    // reproduce the win, which is what a player of the --out file depends on.
    if (!ReplayWins(target.setup, r.events, &t)) {
        std::fprintf(stderr, "handhold-solve: the win did not replay\n");
        return 3;
    }
    if (!a.out.empty()) {
        if (!WriteSolution(a.out, r.events)) {
            std::fprintf(stderr, "handhold-solve: cannot write %s\n", a.out.c_str());
            return 2;
        }
        std::printf("wrote %s\n", a.out.c_str());
    }
    if (a.writeHints) {
        // By now the --out file may already be written; a failure from here on returns 2 but
        // leaves that file in place.
        if (target.templateFile.empty()) {
            std::fprintf(stderr, "handhold-solve: no template file to write the hints into\n");
            return 2;
        }
        int lines = WriteHintLines(target.templateFile, r.solution, error);
        // A negative count means failure, with the reason in `error`; zero or more is the number
        // of lines written.
        if (lines < 0) {
            std::fprintf(stderr, "handhold-solve: %s\n", error.c_str());
            return 2;
        }
        std::printf("wrote %d hint lines into %s\n", lines, target.templateFile.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto args = Parse(argc, argv, error);
    if (!args) {
        std::fprintf(stderr, "handhold-solve: %s\n", error.c_str());
        return 2;
    }
    if (args->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Ctrl-C stops a long search: SDL would turn it into a quit event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The many plays of the search log to the data folder; only errors show.
    engine::log::ConsoleMinimum(engine::log::Level::Error);
    // Both the report and the single solve come after this call, while --help and command line
    // errors return before it.
    if (!OpenSolverData(&error)) {
        std::fprintf(stderr, "handhold-solve: %s\n", error.c_str());
        return 2;
    }
    if (args->report) return RunReport(args->from, args->to, args->limits, args->table, args->plot);
    return SolveOne(*args);
}
