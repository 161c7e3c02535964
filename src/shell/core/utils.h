#pragma once
// Small shared helpers: number and time formatting, random texts, and the
// sprite fades (declared in utils_fade.h).
#include <cstdint>
#include <string>
#include <vector>

struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Utils {
public:
    static constexpr const char* randomString = "0123456789abcdefghijklmnopqrstuvwxyz";

    // Short count: 12345 -> "12.3K", 1500000 -> "1.5M"; at most one decimal,
    // with the device's decimal separator.
    static std::string FormatNumber(int64_t n);
    // The same ranges, whole numbers only: 12345 -> "12K".
    static std::string FormatNumber1(int64_t n);
    // Seconds as "mm:ss" (125 -> "02:05").
    static std::string TimeString(int t);
    static std::string getT(int n);
    // A score padded to five digits.
    static std::string GetStringScore(int n);
    static int64_t TimeStemp(const DateTime& date);
    static int64_t TimeStempSeconds(const DateTime& date);
    static std::string GetRandomString(int length);
    // "a,b," for {a, b}.
    static std::string GetString(const std::vector<std::string>& items);
    // The decimal separator of the current number format.
    static std::string DecimalSeparator();
};
