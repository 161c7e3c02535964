/*
 * Turns numbers, times and scores into display text, and dates into counts of time since 1970.
 * Both short counts share one walk over the range table: the table picks the divisor and suffix,
 * and the formatter handed in does the rounding.
 */
#include "shell/core/utils.h"

#include <clocale>
#include <cmath>

#include "platform/engine/core/engine.h"

namespace {

struct Range {
    double from;
    double divisor;
    const char* suffix;
};
// Largest first; counts below 10 000 are printed as they are.
constexpr Range kRanges[] = {
    {1e12, 1e12, "L"},
    {1e9, 1e9, "B"},
    {1e6, 1e6, "M"},
    {1e4, 1e3, "K"},
};

// "0.#": at least one integer digit, at most one decimal (left out when
// zero), rounded half away from zero.
std::string FormatOneDecimal(double v) {
    double tenths = std::round(v * 10.0);
    bool negative = tenths < 0;
    tenths = std::fabs(tenths);
    long long whole = static_cast<long long>(tenths / 10.0);
    // 12345 arrives as 12.345: 123 tenths give whole 12 and decimal 3. The added 0.5 keeps a
    // slightly low difference from truncating to the digit below.
    int decimal = static_cast<int>(tenths - static_cast<double>(whole) * 10.0 + 0.5) % 10;
    std::string s = (negative && tenths != 0 ? "-" : "") + std::to_string(whole);
    if (decimal != 0) s += Utils::DecimalSeparator() + std::to_string(decimal);
    return s;
}

std::string FormatWhole(double v) { return std::to_string(static_cast<long long>(std::round(v))); }

template <class Format>
std::string FormatCount(int64_t n, Format format) {
    // The first row reached wins, so the order of the table matters; negative counts match no row
    // and print in full.
    for (const Range& r : kRanges)
        if (static_cast<double>(n) >= r.from) return format(static_cast<double>(n) / r.divisor) + r.suffix;
    return std::to_string(n);
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day last: 1970-01-01 becomes year 1969,
    // day 306, and the result is 0.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted to land in the era below.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

std::string Utils::DecimalSeparator() {
    const std::lconv* lc = std::localeconv();
    return lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
}

std::string Utils::FormatNumber(int64_t n) { return FormatCount(n, FormatOneDecimal); }

std::string Utils::FormatNumber1(int64_t n) { return FormatCount(n, FormatWhole); }

std::string Utils::getT(int n) {
    if (n < 0) return "00";
    if (n > 9) return std::to_string(n);
    return "0" + std::to_string(n);
}

// Minutes are not carried into hours: 3725 gives 62:05.
std::string Utils::TimeString(int t) { return getT(t / 60) + ":" + getT(t % 60); }

std::string Utils::GetStringScore(int n) {
    if (n < 0) return "00000";
    std::string s = std::to_string(n);
    if (n <= 9) return "0000" + s;
    if (n < 100) return "000" + s;
    if (n < 1000) return "00" + s;
    if (n <= 9999) return "0" + s;
    return s;
}

int64_t Utils::TimeStemp(const DateTime& d) {
    int64_t days = DaysFromCivil(d.year, d.month, d.day);
    // Fields are taken as they stand, with no time zone: 1970-01-02 00:00:01 gives 86401000
    // milliseconds.
    return ((days * 24 + d.hour) * 60 + d.minute) * 60000 + static_cast<int64_t>(d.second) * 1000 + d.millisecond;
}

int64_t Utils::TimeStempSeconds(const DateTime& d) { return TimeStemp(d) / 1000; }

std::string Utils::GetRandomString(int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += randomString[engine::Random::Range(0, 35)];
    return s;
}

std::string Utils::GetString(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& item : items) s += item + ",";
    return s;
}
