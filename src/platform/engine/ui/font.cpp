/*
 * Finds font files, keeps the opened fonts and renders text into plain RGBA bytes. ResolveFontFile
 * turns a label's font name into the path that RasterizeText and LineHeight pass to one shared
 * font cache. Failed lookups and opens are remembered like successes, and they end in an empty
 * bitmap or a height of 0 instead of an exception. The caches are function statics without a lock,
 * so calls have to stay on one thread.
 */
#include "platform/engine/ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace engine::ui {

const char* const kDefaultFontResource = "Fonts/DejaVuSans-Bold";
const char* const kSystemDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace {

// Open fonts by file and pixel size. SDL_ttf counts its initialisations, so
// this cache's own TTF_Init and TTF_Quit leave any other user alone.
class FontCache {
public:
    // Fonts have to be closed before TTF_Quit; entries left by failed opens are null and skipped.
    ~FontCache() {
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (initialized_) TTF_Quit();
    }
    // The cache owns the returned font, so callers must not close it. Null means an empty path, a
    // size of zero or less, or a failed open.
    TTF_Font* Get(const std::string& file, int pixelSize) {
        if (file.empty() || pixelSize <= 0) return nullptr;
        if (!initialized_) {
            // Unlike a failed open, a failed start is not remembered: the next call tries again.
            if (TTF_Init() != 0) {
                log::Error("text: cannot start SDL_ttf: {}", TTF_GetError());
                return nullptr;
            }
            initialized_ = true;
        }
        auto key = std::make_pair(file, pixelSize);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font) log::Error("text: cannot open the font {}: {}", file, TTF_GetError());
        fonts_[key] = font;  // a failure is remembered too, and reported once
        return font;
    }

private:
    bool initialized_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

std::string FindDefaultFontFile() {
    if (auto shipped = resources::Find(kDefaultFontResource, {".ttf"})) return *shipped;
    // The error_code overload reports a file system error as "not found" rather than throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(kSystemDefaultFontFile, ec)) return kSystemDefaultFontFile;
    static bool warned = false;
    if (!warned) log::Error("text: no default font ({} or {})", kDefaultFontResource, kSystemDefaultFontFile);
    warned = true;
    // The cache answers an empty path with null and no further log line.
    return {};
}

// Every label asks for it every time its text is laid out: looked up once
// for the resource folders as they stand, again only when they change.
std::string DefaultFontFile() {
    static std::vector<std::string> lookedUpIn;
    static std::string file;
    // Needed besides the comparison, since an empty list of roots would equal the initial
    // `lookedUpIn` and the search would never run.
    static bool known = false;
    std::vector<std::string> roots = resources::Roots();
    if (!known || roots != lookedUpIn) {
        file = FindDefaultFontFile();
        lookedUpIn = std::move(roots);
        known = true;
    }
    return file;
}

int ToTtfAlign(LineAlign a) {
    switch (a) {
        case LineAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case LineAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_LEFT;
    }
}

}  // namespace

std::string ResolveFontFile(const std::string& font) {
    if (font.empty()) return DefaultFontFile();
    // Keeps the answer for each name for the run, the default standing in included, which is why
    // the warning comes once per name.
    static std::map<std::string, std::string> resolved;
    auto it = resolved.find(font);
    if (it != resolved.end()) return it->second;
    std::string file;
    std::error_code ec;
    // A resource wins over a file path spelled the same way.
    if (auto found = resources::Find(font, {".ttf", ".otf"}))
        file = *found;
    else if (std::filesystem::is_regular_file(font, ec))
        file = font;
    if (file.empty()) {
        log::Warning("text: no font \"{}\"; the default font stands in", font);
        file = DefaultFontFile();
    }
    resolved[font] = file;
    return file;
}

int TextBitmap::CoveredPixels() const {
    int n = 0;
    // Starts at byte 3, the alpha of the first pixel, and steps a whole pixel at a time.
    for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] != 0;
    return n;
}

std::string_view DrawnPart(std::string_view utf8) {
    if (utf8.size() <= kMaxDrawnTextBytes) return utf8;
    // `end` indexes the first byte left out. If byte 4096 is the second of a two-byte character,
    // `end` drops to 4095 and the character's lead byte is left out as well.
    size_t end = kMaxDrawnTextBytes;
    // Never cut inside a character: step back over continuation bytes.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

TextBitmap RasterizeText(const std::string& fullText, const TextStyle& style) {
    TextBitmap out;
    if (fullText.empty()) return out;
    // Copied into a string because SDL_ttf needs a terminating zero, which a cut view does not
    // have.
    std::string utf8(DrawnPart(fullText));
    if (utf8.size() < fullText.size()) {
        static bool told = false;  // once a run: a long label is usually drawn every time it changes
        if (!told) log::Warning("text: a label of {} bytes is drawn only up to {}", fullText.size(), utf8.size());
        told = true;
    }
    TTF_Font* font = Cache().Get(style.fontFile, style.pixelSize);
    if (!font) return out;
    // Labels of the same file and size share one open font, so outline and alignment are set for
    // every call.
    TTF_SetFontOutline(font, std::max(0, style.outline));
    TTF_SetFontWrappedAlign(font, ToTtfAlign(style.lineAlign));
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(std::max(0, style.wrapWidth)));
    // Put back so that the outline does not carry over to other users of the shared font, such as
    // LineHeight.
    TTF_SetFontOutline(font, 0);
    if (!glyphs) return out;  // text of no width
    // RGBA32 has the bytes in the order red, green, blue, alpha in memory on any platform, which
    // CoveredPixels relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) {
        log::Error("text: cannot convert the rendered text: {}", SDL_GetError());
        return out;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    // Copied row by row, as a surface's pitch may be larger than width times 4.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

int LineHeight(const std::string& fontFile, int pixelSize) {
    TTF_Font* font = Cache().Get(fontFile, pixelSize);
    // The line skip is the distance from one baseline to the next, not the height of the glyphs.
    return font ? TTF_FontLineSkip(font) : 0;
}

}  // namespace engine::ui
