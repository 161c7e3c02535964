#pragma once
// Text to pixels through SDL_ttf. Fonts are opened once per file and pixel
// size and kept for the run. The pixels are white, their alpha the glyphs'
// coverage, so one rasterisation serves any colour as a tint.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// The font used when a label names none: DejaVu Sans Bold, shipped as the
// resource "Fonts/DejaVuSans-Bold" or else from the system's fonts-dejavu-core.
extern const char* const kDefaultFontResource;
extern const char* const kSystemDefaultFontFile;

// The font file for a resource path ("Fonts/title"; .ttf, then .otf) or a file
// path; the default font for "" or for a font that cannot be found (warned
// once). "" when not even the default exists.
std::string ResolveFontFile(const std::string& font);

struct TextBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
    bool empty() const { return width <= 0 || height <= 0; }
    // Pixels with any coverage.
    int CoveredPixels() const;
};

enum class LineAlign { Left, Center, Right };

struct TextStyle {
    std::string fontFile;  // as ResolveFontFile gives it
    int pixelSize = 32;    // the font's size in pixels
    int outline = 0;       // pixels of outline around each glyph; 0 for the glyphs themselves
    int wrapWidth = 0;     // pixels a line may take before it breaks; 0 breaks at newlines only
    LineAlign lineAlign = LineAlign::Left;
    bool operator==(const TextStyle&) const = default;
};

// A label draws at most this much of its text (a whole screen of small
// print); the rest is left off rather than handed to the font library.
inline constexpr size_t kMaxDrawnTextBytes = 4096;
// The part of `utf8` that is drawn: all of it, or its first characters.
std::string_view DrawnPart(std::string_view utf8);
// Rasterises UTF-8 text; an empty bitmap for empty text or a font that cannot be opened.
TextBitmap RasterizeText(const std::string& utf8, const TextStyle& style);
// Height in pixels of one line of the font at this size (0 when it cannot be opened).
int LineHeight(const std::string& fontFile, int pixelSize);

}  // namespace engine::ui
