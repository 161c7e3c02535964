/*
 * Writes an RGB picture as a PNG with at most 256 colours. SavePalettePng counts the pixels of
 * each distinct colour, Palette reduces that histogram to a palette by repeated splitting, and
 * Nearest gives each distinct colour its palette index. A picture with 256 colours or fewer keeps
 * them exactly, because splitting goes on until every box holds a single colour.
 */
#include "palette_png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace contactsheet {

namespace {

struct Entry {
    uint32_t rgb;  // 0xRRGGBB
    uint32_t count;
};

int Channel(uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 0xff); }

// A box of the colour cube over a run of the histogram.
struct Box {
    // Half-open: end is one past the last entry. The boxes never overlap and together cover the
    // histogram.
    size_t begin, end;
    int widest = 0, range = 0;
    uint64_t weight = 0;
};

void Measure(const std::vector<Entry>& colours, Box& box) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    box.weight = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], Channel(colours[i].rgb, c));
            hi[c] = std::max(hi[c], Channel(colours[i].rgb, c));
        }
        box.weight += colours[i].count;
    }
    // Starting at -1 lets the first channel win even with no spread, so a box of one colour gets
    // range 0. On a tie the earlier channel is kept.
    box.range = -1;
    for (int c = 0; c < 3; ++c)
        if (hi[c] - lo[c] > box.range) {
            box.range = hi[c] - lo[c];
            box.widest = c;
        }
}

// Median cut: the box that matters most (pixels times spread) is split at its
// median along its widest channel until there are 256.
std::vector<std::array<uint8_t, 3>> Palette(std::vector<Entry>& colours) {
    std::vector<Box> boxes{{0, colours.size()}};
    Measure(colours, boxes[0]);
    // Boxes with a single colour score 0 and cannot be split. When the best box is one of those,
    // none is left to split and the loop ends early.
    while (boxes.size() < 256) {
        auto pick = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return (a.end - a.begin > 1 ? a.weight * a.range : 0) < (b.end - b.begin > 1 ? b.weight * b.range : 0);
        });
        if (pick->end - pick->begin < 2 || pick->range == 0) break;
        Box box = *pick;
        int c = box.widest;
        // Only this box's run is reordered, so the index ranges of the other boxes stay valid.
        std::sort(colours.begin() + box.begin, colours.begin() + box.end,
                  [c](const Entry& a, const Entry& b) { return Channel(a.rgb, c) < Channel(b.rgb, c); });
        // The cut goes where the pixels, not the colours, divide in half, with at least one colour
        // on each side. Counts 5, 1, 1, 1 have half 4: the first already exceeds it, so the cut is
        // forced one further and the sides get one and three colours.
        uint64_t half = box.weight / 2, seen = 0;
        size_t cut = box.begin;
        while (cut < box.end - 1 && seen + colours[cut].count <= half) seen += colours[cut++].count;
        cut = std::max(cut, box.begin + 1);
        Box a{box.begin, cut}, b{cut, box.end};
        Measure(colours, a);
        Measure(colours, b);
        *pick = a;
        // Comes after the write through pick, because push_back may reallocate and invalidate that
        // iterator.
        boxes.push_back(b);
    }
    std::vector<std::array<uint8_t, 3>> palette;
    for (const Box& box : boxes) {
        uint64_t sum[3] = {0, 0, 0}, n = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            for (int c = 0; c < 3; ++c) sum[c] += static_cast<uint64_t>(Channel(colours[i].rgb, c)) * colours[i].count;
            n += colours[i].count;
        }
        if (n == 0) continue;
        // The mean weighted by pixels, rounded to nearest: three pixels of 10 and one of 13 sum to
        // 43, and (43 + 2) / 4 gives 11.
        palette.push_back({static_cast<uint8_t>((sum[0] + n / 2) / n), static_cast<uint8_t>((sum[1] + n / 2) / n),
                           static_cast<uint8_t>((sum[2] + n / 2) / n)});
    }
    return palette;
}

// Smallest squared distance over the three channels, the lower index winning a tie. The result
// fits a byte because the palette has at most 256 entries.
uint8_t Nearest(const std::vector<std::array<uint8_t, 3>>& palette, uint32_t rgb) {
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < palette.size(); ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c) {
            int e = Channel(rgb, c) - palette[i][c];
            d += e * e;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace

bool SavePalettePng(const std::vector<uint8_t>& rgb, int width, int height, const std::string& path,
                    std::string& error) {
    const size_t pixels = static_cast<size_t>(width) * height;
    if (width <= 0 || height <= 0 || rgb.size() != pixels * 3) {
        error = "no picture to write";
        return false;
    }
    auto at = [&](size_t i) { return uint32_t{rgb[i * 3]} << 16 | uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2]; };
    std::unordered_map<uint32_t, uint32_t> counts;
    for (size_t i = 0; i < pixels; ++i) ++counts[at(i)];
    std::vector<Entry> colours;
    colours.reserve(counts.size());
    for (const auto& [colour, count] : counts) colours.push_back({colour, count});
    const auto palette = Palette(colours);

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    if (!s) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    std::vector<SDL_Color> colors;
    for (const auto& p : palette) colors.push_back({p[0], p[1], p[2], 255});
    SDL_SetPaletteColors(s->format->palette, colors.data(), 0, static_cast<int>(colors.size()));
    std::unordered_map<uint32_t, uint8_t> index;
    index.reserve(counts.size());
    // The search runs once per distinct colour, so the pixel loop below needs only a lookup.
    for (const auto& [colour, count] : counts) index[colour] = Nearest(palette, colour);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond the width.
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < width; ++x) row[x] = index[at(static_cast<size_t>(y) * width + x)];
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    // The error text is taken before the surface is freed, and the surface is freed whether or not
    // the save worked.
    if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace contactsheet
