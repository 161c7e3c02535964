/*
 * Runs the game once per level, captures a frame near the level's start and lays the frames out in
 * a grid on numbered PNG pages. WriteLevelPages counts the levels, gets each picture from Shoot
 * and draws it on a Page, an RGB buffer that is saved through SavePalettePng. The games run one
 * after another, since they share GameController::Instance and one data directory. A level that
 * fails becomes a coloured cell and the run goes on, whereas a page that cannot be saved ends it.
 */
#include "levels_sheet.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "gameplay/game_controller.h"
#include "gameplay/level.h"
#include "palette_png.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/ui/font.h"
#include "shell/game_app.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"

namespace fs = std::filesystem;

namespace contactsheet {

namespace {

// The game is drawn at the phone's 540 x 960 and halved, so that its lines
// keep their smoothing; five by four cells a page.
constexpr int kFrameWidth = 540, kFrameHeight = 960;
constexpr int kCellWidth = kFrameWidth / 2, kCellHeight = kFrameHeight / 2;
constexpr int kColumns = 5, kRows = 4, kPerPage = kColumns * kRows;
constexpr int kMargin = 24, kGap = 16, kLabelHeight = 34, kHeaderHeight = 56;
// The width comes to 2 * 24 + 5 * 270 + 4 * 16 = 1462 pixels, the height below to 56 + 48 + 4 *
// (480 + 34) + 3 * 16 = 2208. Page::Frame does not clip, so these sums must keep covering the
// whole grid.
constexpr int kPageWidth = 2 * kMargin + kColumns * kCellWidth + (kColumns - 1) * kGap;
constexpr int kPageHeight = kHeaderHeight + 2 * kMargin + kRows * (kCellHeight + kLabelHeight) + (kRows - 1) * kGap;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kPaper{246, 243, 236}, kInk{44, 48, 58}, kGrey{118, 122, 132}, kFault{200, 70, 60};

struct Shot {
    int level = 0;
    // Set together with the frame, so it stays empty for a level that failed.
    std::string title;
    engine::Image frame;  // empty when the level could not be played
};

// The level's first frame, in a game of its own started at that level with a fresh store.
Shot Shoot(int level) {
    Shot shot;
    shot.level = level;
    // The process id keeps two runs at the same time out of each other's data. The directory is
    // emptied first, because an earlier process with the same id may have left files there.
    fs::path data = fs::temp_directory_path() / ("handhold-contactsheet-" + std::to_string(::getpid()));
    fs::remove_all(data);
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = data.string();
    setup.level = level;
    setup.width = kFrameWidth;
    setup.height = kFrameHeight;
    // Each step needs the one before it. When one fails, control falls through to the cleanup with
    // the frame still empty, which is how the caller learns of it. The engine lives inside this
    // block, so it is destroyed before the store is closed and its directory removed.
    if (OpenGameData(setup)) {
        engine::EngineConfig config;
        config.headless = true;
        engine::Engine e(config);
        AddGameSubsystems(e, setup);
        if (LoadMainScene(setup)) {
            auto playing = [] { return GameController::Instance && GameController::Instance->IsPlaying; };
            if (e.RunUntil(playing, 120)) {
                e.Frame();  // the level's own start has run: its arms and lines are drawn
                GameController* gc = GameController::Instance;
                // The level number is checked so that a game that ended up on another level is not
                // shown under this one.
                if (gc && gc->level && GameManager::CurrentLevel == level) {
                    shot.title = gc->level->strTitle;
                    if (auto* renderer = e.GetSubsystem<engine::Renderer>()) shot.frame = renderer->Capture();
                }
            }
        }
    }
    engine::SettingsStore::Close();
    fs::remove_all(data);
    return shot;
}

class Page {
public:
    Page() : rgb_(static_cast<size_t>(kPageWidth) * kPageHeight * 3) { Fill(0, 0, kPageWidth, kPageHeight, kPaper); }

    // Clips the rectangle to the page, so one that lies partly or wholly outside is allowed.
    void Fill(int x0, int y0, int w, int h, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(kPageHeight, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(kPageWidth, x0 + w); ++x) Put(x, y, c);
    }

    // The frame halved, each cell pixel the mean of four.
    void Frame(const engine::Image& img, int x0, int y0) {
        // Cell pixel (10, 20) averages source columns 20 and 21 of rows 40 and 41. A frame larger
        // than 540 x 960 shows only its upper left part. The target is not clipped: the whole cell
        // must lie on the page.
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x) {
                int sum[3] = {0, 0, 0};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        int sx = std::min(img.width - 1, 2 * x + dx), sy = std::min(img.height - 1, 2 * y + dy);
                        const uint8_t* p = &img.rgba[(static_cast<size_t>(sy) * img.width + sx) * 4];
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    }
                Put(x0 + x, y0 + y,
                    {static_cast<uint8_t>(sum[0] / 4), static_cast<uint8_t>(sum[1] / 4),
                     static_cast<uint8_t>(sum[2] / 4)});
            }
    }

    // Text in the game's own font, centred on cx, its top at y; smaller
    // sizes are tried until it fits `maxWidth`.
    void Text(const std::string& text, int cx, int y, int size, int maxWidth, Rgb c) {
        static const std::string font = engine::ui::ResolveFontFile("");
        engine::ui::TextBitmap bitmap;
        // Stops at the first size that fits. If even 10 pixels is too wide, that bitmap is drawn
        // all the same, and whatever leaves the page is skipped below.
        for (int px = size; px >= 10; --px) {
            bitmap = engine::ui::RasterizeText(text, {font, px});
            if (bitmap.width <= maxWidth) break;
        }
        int x0 = cx - bitmap.width / 2;
        for (int by = 0; by < bitmap.height; ++by)
            for (int bx = 0; bx < bitmap.width; ++bx) {
                int x = x0 + bx, py = y + by;
                if (x < 0 || py < 0 || x >= kPageWidth || py >= kPageHeight) continue;
                // Only the bitmap's alpha is used, as the coverage of the pixel; the colour comes
                // from c.
                float a = bitmap.rgba[(static_cast<size_t>(by) * bitmap.width + bx) * 4 + 3] / 255.0f;
                if (a <= 0) continue;
                uint8_t* p = &rgb_[(static_cast<size_t>(py) * kPageWidth + x) * 3];
                const uint8_t ink[3] = {c.r, c.g, c.b};
                // Moves the pixel towards the ink by its coverage; the added 0.5 makes the cast
                // round to nearest. Paper 246 under ink 44 at alpha 128 gives about 144.6, stored
                // as 145.
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] + (ink[k] - p[k]) * a + 0.5f);
            }
    }

    bool Save(const std::string& path, std::string& error) const {
        return SavePalettePng(rgb_, kPageWidth, kPageHeight, path, error);
    }

private:
    // No bounds check: callers keep x and y within the page.
    void Put(int x, int y, Rgb c) {
        uint8_t* p = &rgb_[(static_cast<size_t>(y) * kPageWidth + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    std::vector<uint8_t> rgb_;
};

std::string PagePath(const fs::path& output, int page) {
    fs::path p = output;
    // A name without an extension gets .png, so out/levels becomes out/levels-1.png for page 1.
    std::string ext = p.has_extension() ? p.extension().string() : ".png";
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(page) + ext)).string();
}

}  // namespace

int WriteLevelPages(const std::string& output) {
    // Eighty games start and load a level each: only what goes wrong is said.
    engine::log::ConsoleMinimum(engine::log::Level::Warning);
    // The levels the game plays in turn from level 1.
    int levels = 0;
    // Counting stops at the first gap: with files for levels 1 to 12 and 14, only 12 are drawn.
    while (levels < LocalStore::TotalLevel &&
           engine::resources::Find("Levels/level_" + std::to_string(levels + 1), {".json"}))
        ++levels;
    if (levels == 0) {
        std::fprintf(stderr, "contactsheet: no level ships (no Levels/level_1)\n");
        return 1;
    }
    // An error here is not reported at once: if the directory is still absent, saving the first
    // page fails and says so.
    std::error_code ec;
    if (fs::path(output).has_parent_path()) fs::create_directories(fs::path(output).parent_path(), ec);
    int failed = 0;
    // With 43 levels the pages start at 1, 21 and 41, and the last one holds three cells.
    for (int first = 1, page = 1; first <= levels; first += kPerPage, ++page) {
        const int last = std::min(levels, first + kPerPage - 1);
        Page sheet;
        sheet.Text("Handhold: levels " + std::to_string(first) + " to " + std::to_string(last) + " at their start",
                   kPageWidth / 2, kMargin, 30, kPageWidth - 2 * kMargin, kInk);
        for (int level = first; level <= last; ++level) {
            // Level 28 on the second page has i = 7, so column 2 and row 1, and its cell starts at
            // x = 24 + 2 * 286 = 596 and y = 80 + 530 = 610.
            const int i = level - first, col = i % kColumns, row = i / kColumns;
            const int x = kMargin + col * (kCellWidth + kGap);
            const int y = kHeaderHeight + kMargin + row * (kCellHeight + kLabelHeight + kGap);
            Shot shot = Shoot(level);
            const int cx = x + kCellWidth / 2;
            // A frame below the expected size counts as a failure too, since halving it would
            // smear its last row or column over the rest of the cell.
            if (shot.frame.empty() || shot.frame.width < kFrameWidth || shot.frame.height < kFrameHeight) {
                sheet.Fill(x, y, kCellWidth, kCellHeight, kFault);
                sheet.Text("cannot be played", cx, y + kCellHeight / 2 - 10, 20, kCellWidth - 8, kPaper);
                std::fprintf(stderr, "contactsheet: level %d could not be played\n", level);
                ++failed;
            } else {
                sheet.Frame(shot.frame, x, y);
            }
            sheet.Text(std::to_string(level) + "  " + shot.title, cx, y + kCellHeight + 6, 20, kCellWidth - 4,
                       shot.frame.empty() ? kFault : kInk);
        }
        sheet.Text(std::to_string(levels) + " levels ship; contactsheet --levels", kPageWidth / 2,
                   kPageHeight - kMargin + 2, 14, kPageWidth, kGrey);
        std::string path = PagePath(output, page), error;
        if (!sheet.Save(path, error)) {
            std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    // Failed levels turn the exit code to 1 only here, after every page has been written.
    return failed ? 1 : 0;
}

}  // namespace contactsheet
