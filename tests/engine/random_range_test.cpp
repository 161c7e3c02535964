// The game's own mapping of generator words to ranges draws exactly what
// libstdc++'s distributions draw (runs recorded on the desktop keep their
// outcomes), and the same fixed numbers on every library.
#include "platform/engine/core/random_range.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::random_range::Between;
using engine::random_range::Int;
using engine::random_range::Unit;

// Draws from Int, Between and Unit and compares the results with the standard distributions, with
// the range's bounds and with values worked out from raw generator words. Where two sides are
// compared, each has its own generator with the same seed, so using a different number of words on
// one side would put the later draws out of step. The comparisons with the library are compiled
// only for libstdc++, because the standard leaves the distributions' algorithms open.
struct IntCase {
    int a, b;
};
class RandomRangeInt : public ::testing::TestWithParam<IntCase> {};

#if defined(__GLIBCXX__)
TEST_P(RandomRangeInt, DrawsWhatTheDesktopLibraryDraws) {
    auto [a, b] = GetParam();
    std::mt19937_64 ours(7), theirs(7);
    // The full int range has 2^32 values, exactly what one word of this generator covers, while a
    // 64-bit word has to be scaled down.
    std::mt19937 ours32(7), theirs32(7);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(Int(ours, a, b), std::uniform_int_distribution<int>(a, b)(theirs));
        ASSERT_EQ(Int(ours32, a, b), std::uniform_int_distribution<int>(a, b)(theirs32));
    }
}
#endif

TEST_P(RandomRangeInt, StaysInRange) {
    auto [a, b] = GetParam();
    std::mt19937_64 g(3);
    for (int i = 0; i < 2000; ++i) {
        int v = Int(g, a, b);
        ASSERT_GE(v, a);
        ASSERT_LE(v, b);
    }
}

// The ranges include a single value and the whole of int, whose width of 2^32 - 1 does not fit an
// int.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomRangeInt,
                         ::testing::Values(IntCase{0, 0}, IntCase{0, 1}, IntCase{-5, 5}, IntCase{0, 2}, IntCase{1, 6},
                                           IntCase{-1000000, 1000000},
                                           IntCase{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
                                           IntCase{std::numeric_limits<int>::min(), 0}),
                         [](const ::testing::TestParamInfo<IntCase>& p) {
                             auto name = [](int v) {
                                 // Widened before negating, since the negative of the smallest int
                                 // overflows. The sign is spelled out because test names allow no
                                 // minus.
                                 return v < 0 ? "minus" + std::to_string(-static_cast<long long>(v))
                                              : std::to_string(v);
                             };
                             return name(p.param.a) + "_to_" + name(p.param.b);
                         });

#if defined(__GLIBCXX__)
TEST(RandomRangeReal, DrawsWhatTheDesktopLibraryDraws) {
    std::mt19937_64 ours(11), theirs(11);
    std::mt19937 ours32(11), theirs32(11);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(Between(ours, -2.5f, 7.0f), std::uniform_real_distribution<float>(-2.5f, 7.0f)(theirs));
        // A double holds 53 bits, so each draw needs two 32-bit words.
        ASSERT_EQ(Unit<double>(ours32), std::uniform_real_distribution<double>(0, 1)(theirs32));
    }
}
#endif

TEST(RandomRangeReal, UnitStaysBelowOne) {
    // A generator stuck on its largest word still maps below one.
    struct Top {
        using result_type = std::uint64_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return ~result_type{0}; }
        result_type operator()() { return max(); }
    } top;
    // As a float 2^64 - 1 rounds up to 2^64, so plain division would give exactly 1.
    EXPECT_LT(Unit<float>(top), 1.0f);
    EXPECT_LT(Unit<double>(top), 1.0);
}

// The same numbers on every library: the browser build runs this test too.
TEST(RandomRange, FixedDrawsForSeedOne) {
    std::mt19937_64 g(1);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(Int(g, 0, 9));
    float f = Between(g, 0.0f, 1.0f);
    std::mt19937_64 ref(1);
    std::vector<int> expected;
    // The top 64 bits of word times 10 give 0 to 9: a word of 2^63 gives 5.
    for (int i = 0; i < 6; ++i)
        expected.push_back(static_cast<int>((static_cast<unsigned __int128>(ref()) * 10) >> 64));
    EXPECT_EQ(ints, expected);
    // This takes the seventh word, so it matches only if the six integers used one word each.
    EXPECT_EQ(f, static_cast<float>(ref()) / 18446744073709551616.0f);
}

}  // namespace
