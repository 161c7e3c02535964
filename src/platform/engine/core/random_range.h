#pragma once
// Maps a seeded generator's words to ranges the same way on every standard
// library. The standard distributions are free to differ between libraries
// (the browser build's libc++ draws other numbers than libstdc++), and a
// recorded run must end the same wherever it is replayed. These follow
// libstdc++'s mapping exactly, so runs recorded before keep their outcomes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine::random_range {

// Bits in one word of a generator whose words cover 0..2^n-1.
template <class Urbg>
constexpr int WordBits() {
    static_assert(Urbg::min() == 0, "the generator's words start at zero");
    using Word = typename Urbg::result_type;
    constexpr Word max = Urbg::max();
    static_assert(max == std::numeric_limits<std::uint32_t>::max() || max == std::numeric_limits<std::uint64_t>::max(),
                  "the generator's words are 32 or 64 bits wide");
    return max == std::numeric_limits<std::uint32_t>::max() ? 32 : 64;
}

// A whole number in [0, range) from Lemire's nearly divisionless method.
template <class Urbg>
std::uint64_t Below(Urbg& g, std::uint64_t range) {
    if constexpr (WordBits<Urbg>() == 64) {
        unsigned __int128 product = static_cast<unsigned __int128>(g()) * range;
        auto low = static_cast<std::uint64_t>(product);
        if (low < range) {
            std::uint64_t threshold = -range % range;
            while (low < threshold) {
                product = static_cast<unsigned __int128>(g()) * range;
                low = static_cast<std::uint64_t>(product);
            }
        }
        return static_cast<std::uint64_t>(product >> 64);
    } else {
        auto range32 = static_cast<std::uint32_t>(range);
        std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(g())) * range32;
        auto low = static_cast<std::uint32_t>(product);
        if (low < range32) {
            std::uint32_t threshold = -range32 % range32;
            while (low < threshold) {
                product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(g())) * range32;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return product >> 32;
    }
}

// A whole number from a to b, both included (a <= b).
template <class Urbg>
int Int(Urbg& g, int a, int b) {
    static_assert(WordBits<Urbg>() == 64 || sizeof(int) <= 4, "ranges fit in one word");
    using Wide = std::conditional_t<WordBits<Urbg>() == 64, std::uint64_t, std::uint32_t>;
    Wide span = static_cast<Wide>(static_cast<Wide>(b) - static_cast<Wide>(a));
    if (span == std::numeric_limits<Wide>::max())
        return static_cast<int>(static_cast<Wide>(g()) + static_cast<Wide>(a));
    return static_cast<int>(static_cast<Wide>(Below(g, static_cast<std::uint64_t>(span) + 1)) + static_cast<Wide>(a));
}

// A number in [0, 1) carrying the type's precision: enough words summed, each
// one word's width above the last, divided by 2 to the total width.
template <class Real, class Urbg>
Real Unit(Urbg& g) {
    constexpr int bits = WordBits<Urbg>();
    constexpr int digits = std::numeric_limits<Real>::digits;
    constexpr int words = std::max(1, (digits + bits - 1) / bits);
    const Real radix = std::ldexp(Real(1), bits);
    Real sum = 0;
    Real scale = 1;
    for (int i = 0; i < words; ++i) {
        sum += static_cast<Real>(g()) * scale;
        scale *= radix;
    }
    Real unit = sum / scale;
    if (unit >= Real(1)) unit = std::nextafter(Real(1), Real(0));
    return unit;
}

// A number in [a, b) (a <= b).
template <class Real, class Urbg>
Real Between(Urbg& g, Real a, Real b) {
    return Unit<Real>(g) * (b - a) + a;
}

}  // namespace engine::random_range
