// The difficulty plot: one bar a level, its height the difficulty score, with
// the score's rising trend drawn over it, into a PNG through SDL.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "report.h"

namespace {

constexpr int kWidth = 1200, kHeight = 600;
// The margins leave 1200 - 70 - 30 = 1100 by 600 - 60 - 70 = 470 pixels for the plot itself.
constexpr int kLeft = 70, kRight = 30, kTop = 60, kBottom = 70;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void Fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, c);
}

// `y` is the middle of the text's height. `x` is its left edge, its middle with `centre`, or its
// right edge with `right`; `centre` wins if both are set. Without a font nothing is drawn, so a
// plot on a machine lacking kFont still has its bars and lines.
void Text(SDL_Surface* s, TTF_Font* font, const std::string& text, int x, int y, SDL_Color color, bool centre = false,
          bool right = false) {
    if (!font || text.empty()) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!t) return;
    SDL_Rect at{centre ? x - t->w / 2 : right ? x - t->w : x, y - t->h / 2, t->w, t->h};
    SDL_BlitSurface(t, nullptr, s, &at);
    SDL_FreeSurface(t);
}

// A line of some thickness, as small squares along it.
void Line(SDL_Surface* s, float x0, float y0, float x1, float y1, int width, Uint32 c) {
    float len = std::hypot(x1 - x0, y1 - y0);
    // About one square per pixel of length leaves no gaps. At least one step keeps the division
    // below from being by zero when both ends coincide.
    int steps = std::max(1, static_cast<int>(len));
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        Fill(s, static_cast<int>(x0 + (x1 - x0) * t) - width / 2, static_cast<int>(y0 + (y1 - y0) * t) - width / 2,
             width, width, c);
    }
}

}  // namespace

// The rows must be in rising level order, as RunReport builds them, because the first and last
// give the range of the level axis.
bool DrawPlot(const std::vector<ReportRow>& rows, const std::string& pngFile, std::string& error) {
    if (rows.empty()) {
        error = "no levels to plot";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    bool ttf = TTF_WasInit() || TTF_Init() == 0;
    TTF_Font* font = ttf ? TTF_OpenFont(kFont, 15) : nullptr;
    TTF_Font* title = ttf ? TTF_OpenFont(kFont, 20) : nullptr;
    auto rgb = [&](int r, int g, int b) { return SDL_MapRGBA(s->format, r, g, b, 255); };
    SDL_Color ink{40, 44, 52, 255}, grey{120, 124, 132, 255};

    Fill(s, 0, 0, kWidth, kHeight, rgb(250, 248, 242));
    int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    int firstLevel = rows.front().level, lastLevel = rows.back().level;
    // Starting at 1 makes the rounded top at least 5, so Y never divides by zero. A highest score
    // of 12.3 gives a top of 15, which is also a grid line.
    double maxScore = 1;
    for (const auto& r : rows) maxScore = std::max(maxScore, r.result.score);
    maxScore = std::ceil(maxScore / 5) * 5;
    // The middle of a level's slot. For levels 1 to 10 a slot is 110 pixels wide, so level 1 is at
    // 70 + 55 = 125. A level without a row keeps its slot, empty.
    auto X = [&](double level) {
        int n = std::max(1, lastLevel - firstLevel + 1);
        return kLeft + (level - firstLevel + 0.5) * plotW / n;
    };
    auto Y = [&](double score) { return kTop + plotH - score / maxScore * plotH; };

    // Grid and axes.
    for (int v = 0; v <= static_cast<int>(maxScore); v += 5) {
        int y = static_cast<int>(Y(v));
        Fill(s, kLeft, y, plotW, 1, rgb(220, 218, 210));
        Text(s, font, std::to_string(v), kLeft - 8, y, grey, false, true);
    }
    Fill(s, kLeft, kTop, 2, plotH, rgb(80, 84, 92));
    Fill(s, kLeft, kTop + plotH, plotW, 2, rgb(80, 84, 92));

    // One bar a level: green won, red not won.
    int n = std::max(1, lastLevel - firstLevel + 1);
    // Six tenths of a slot in whole numbers: 66 pixels for 10 levels, and 13 * 6 / 10 = 7 for 80.
    int barW = std::max(2, plotW / n * 6 / 10);
    int labelEvery = n > 40 ? 5 : 1;
    for (const auto& r : rows) {
        bool won = r.result.verdict == SearchResult::Verdict::Win;
        int x = static_cast<int>(X(r.level));
        int y = static_cast<int>(Y(r.result.score));
        Fill(s, x - barW / 2, y, barW, kTop + plotH - y, won ? rgb(98, 170, 120) : rgb(210, 90, 80));
        if (r.level % labelEvery == 0 || labelEvery == 1)
            Text(s, font, std::to_string(r.level), x, kTop + plotH + 16, ink, true);
    }
    // The trend: a running mean over five levels.
    float px = 0, py = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        double sum = 0;
        int count = 0;
        // The window counts rows, not level numbers, and shrinks at the ends: the first row
        // averages rows 0 to 2. Testing `i` first keeps the unsigned i - 2 from wrapping round.
        for (size_t j = (i >= 2 ? i - 2 : 0); j <= std::min(rows.size() - 1, i + 2); ++j) {
            sum += rows[j].result.score;
            ++count;
        }
        float x = static_cast<float>(X(rows[i].level)), y = static_cast<float>(Y(sum / count));
        if (i > 0) Line(s, px, py, x, y, 3, rgb(60, 90, 170));
        px = x;
        py = y;
    }
    Text(s, title, "Difficulty by level (handhold-solve --report)", kLeft, kTop / 2, ink);
    Text(s, font, "level", kLeft + plotW / 2, kHeight - 22, grey, true);
    Text(s, font, "bars: difficulty score   line: mean of five levels", kWidth - kRight, kTop / 2, grey, false, true);

    bool ok = IMG_SavePNG(s, pngFile.c_str()) == 0;
    // The error text is fetched before the clean-up, which runs whether or not the save worked.
    if (!ok) error = "cannot write " + pngFile + ": " + IMG_GetError();
    if (font) TTF_CloseFont(font);
    if (title) TTF_CloseFont(title);
    SDL_FreeSurface(s);
    return ok;
}
