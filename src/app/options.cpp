/*
 * Turns the argument list into an Options value or a one-line error. ParseOptions walks the
 * arguments once from left to right, fetches values through a local helper and converts numbers
 * with two strict parsers. The first problem ends the walk, and the options then hold just what
 * was read up to there, so a caller has to look at the error first. Rules that tie options
 * together are applied after the walk, so they do not depend on the order of the arguments.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Takes a whole decimal number or nothing: "12" passes, while "12x" fails because `end` stops at
// the x. Null and empty strings are refused before strtol sees them. `out` is written only on
// success, and ranges are left to the caller.
bool ParseLong(const char* s, long& out) {
    if (!s || !*s) return false;
    // strtol reports overflow through errno but never clears it, so an old error would otherwise
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

// Works as ParseLong does, with one more test: strtod reads "inf" and "nan" without an error, and
// neither can serve as a duration.
bool ParseDouble(const char* s, double& out) {
    if (!s || !*s) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// The level range is written out here as well as in the check and message of --level, so the three
// have to change together.
const char* UsageText() {
    return "Usage: handhold [options]\n"
           "  --headless          run without a window or audio device\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --data-dir DIR      keep settings, logs and caches in DIR\n"
           "  --level N           start at level N (1 to 80)\n"
           "  --level-file FILE   play the level template in FILE (as level N of --level,\n"
           "                      else the N of a name level_N.json, else level 1)\n"
           "  --input FILE        play the recorded input FILE (one JSON object a line)\n"
           "  --record FILE       record the player's input to FILE\n"
           "  --playthrough DIR   play the game through from a fresh start, winning each level N\n"
           "                      with the recorded input DIR/level_N.jsonl and pressing the win\n"
           "                      popup's next button, to the end of the game\n"
           "  --screenshot FILE   save the last frame as a PNG picture\n"
           "  --remote-config URL read the remote configuration from URL (http, https or a file)\n"
           "  --demo              show the engine's demo scene\n"
           "  --stats             print frame-time percentiles at the end of the run\n"
           "  --help              show this help\n"
           "  --version           show the version\n";
}

ParseResult ParseOptions(int argc, char** argv) {
    ParseResult r;
    Options& o = r.options;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Fetches the value of the current option and moves `i` onto it, so that the loop does not
        // read it again as an option. The next argument is taken as it stands, even with leading
        // dashes. When there is none, the error is set and `out` stays as it was.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                r.error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return r;
            // Zero passes, and stays different from leaving the option out, because the field is
            // an optional.
            if (!ParseLong(v, n) || n < 0) {
                r.error = "--frames needs a whole number of frames, not \"" + std::string(v) + "\"";
                return r;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return r;
            if (!ParseDouble(v, s) || s < 0) {
                r.error = "--seconds needs a number of seconds, not \"" + std::string(v) + "\"";
                return r;
            }
            o.seconds = s;
        } else if (a == "--level") {
            long n = 0;
            if (!value(v)) return r;
            if (!ParseLong(v, n) || n < 1 || n > 80) {
                r.error = "--level needs a level number from 1 to 80, not \"" + std::string(v) + "\"";
                return r;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--level-file") {
            if (!value(v)) return r;
            o.levelFile = v;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            o.dataDir = v;
        } else if (a == "--input") {
            if (!value(v)) return r;
            o.inputFile = v;
        } else if (a == "--record") {
            if (!value(v)) return r;
            o.recordFile = v;
        } else if (a == "--playthrough") {
            if (!value(v)) return r;
            // An empty folder name would look the same as no --playthrough at all, since the rest
            // of the program tests the string for being empty.
            if (!*v) {
                r.error = "--playthrough needs a folder";
                return r;
            }
            o.playthroughDir = v;
        } else if (a == "--remote-config") {
            if (!value(v)) return r;
            if (!*v) {
                r.error = "--remote-config needs an address";
                return r;
            }
            o.remoteConfig = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            o.screenshot = v;
        } else {
            r.error = "unknown option \"" + std::string(a) + "\" (see --help)";
            return r;
        }
        if (!r.error.empty()) return r;
    }
    if (!o.inputFile.empty()) o.headless = true;
    // The clashes are tried in a fixed order and only the first one found is named. --seconds is
    // not among them, because RunPlaythrough takes it as the time limit of each level.
    if (!o.playthroughDir.empty()) {
        // It starts where a new player starts and plays every level in turn.
        const char* clash = o.level                 ? "--level"
                            : !o.levelFile.empty()  ? "--level-file"
                            : !o.inputFile.empty()  ? "--input"
                            : !o.recordFile.empty() ? "--record"
                            : o.frames              ? "--frames"
                            : o.demo                ? "--demo"
                                                    : nullptr;
        if (clash) r.error = std::string("--playthrough plays every level from level 1: it does not go with ") + clash;
    }
    return r;
}
