/*
 * Keeps the SDL textures behind the engine's Texture objects and draws with them through one
 * SDL_Renderer. A path goes through FindImage, which caches an entry per picture, and GetTexture,
 * which picks or makes a raster of it with Rasterise; Adopt then ties the SDL texture to its
 * Texture and lists it in live_. That list lets a device reset rebuild everything and the
 * destructor release it. Drawing happens between BeginPass, which sets the view and the base clip,
 * and EndPass; quads and geometry are moved into target pixels and end in Copy or Submit.
 */
#include "platform/engine/render/internal/render_device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <SDL_image.h>

#include "platform/engine/log.h"
#include "platform/engine/render/raster_size.h"
#include "platform/engine/resources.h"

namespace engine {

namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Blending is the resting state of each texture made here; Copy switches it off for a single draw
// and relies on putting it back.
void Prepare(SDL_Texture* t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}

// The size the root element declares, in pixels as the SVG reader counts
// them (96 per inch): width and height, each falling back on the view box.
// Read from the attributes, so that learning a picture's size never
// rasterises it. False when no positive size is declared: the SVG reader
// leaks the document it cannot size, so such files are refused before it
// sees them; every picture of the game declares its size.
bool SvgDeclaredSize(const std::vector<uint8_t>& data, int& width, int& height) {
    // The root tag is near the top; a comment or a header before it is short.
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    size_t open = text.find("<svg");
    if (open == std::string_view::npos) return false;
    size_t close = text.find('>', open);
    if (close == std::string_view::npos) return false;
    std::string_view tag = text.substr(open, close - open);
    // Finds an attribute by its whole name: the match must follow white space and be followed by
    // "=". Looking for "width" therefore passes over "stroke-width", where a hyphen comes before
    // the match. A missing or unterminated value gives an empty string.
    auto attribute = [&](std::string_view name) -> std::string {
        for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
            size_t eq = at + name.size();
            while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
            if (!starts || eq >= tag.size() || tag[eq] != '=') continue;
            size_t q = tag.find_first_of("\"'", eq);
            if (q == std::string_view::npos) return {};
            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside.
            size_t end = tag.find(tag[q], q + 1);
            return end == std::string_view::npos ? std::string() : std::string(tag.substr(q + 1, end - q - 1));
        }
        return {};
    };
    // A length in pixels; 0 when missing or relative (percentages, font sizes).
    auto length = [](const std::string& v) -> double {
        char* end = nullptr;
        double n = std::strtod(v.c_str(), &end);
        if (end == v.c_str() || !std::isfinite(n) || n <= 0) return 0;
        std::string unit(end);
        while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
        constexpr double kDpi = 96.0;
        if (unit.empty() || unit == "px") return n;
        // Units are converted through the inch: 72pt gives 96 pixels, and 10mm gives 10 * 96 /
        // 25.4, about 37.8, which is rounded up to 38 at the end.
        if (unit == "pt") return n * kDpi / 72.0;
        if (unit == "pc") return n * kDpi / 6.0;
        if (unit == "mm") return n * kDpi / 25.4;
        if (unit == "cm") return n * kDpi / 2.54;
        if (unit == "in") return n * kDpi;
        // An unknown or relative unit counts as missing, so "100%" leaves that side to the view
        // box.
        return 0;
    };
    double w = length(attribute("width")), h = length(attribute("height"));
    std::string box = attribute("viewBox");
    // The view box may separate its numbers with commas, which the sscanf pattern below would stop
    // at.
    for (char& c : box)
        if (c == ',') c = ' ';
    float bx = 0, by = 0, bw = 0, bh = 0;
    if (std::sscanf(box.c_str(), "%f %f %f %f", &bx, &by, &bw, &bh) == 4 && bw > 0 && bh > 0 && std::isfinite(bw) &&
        std::isfinite(bh)) {
        // Each side falls back alone: a width of 48 with no height and a view box of 24 by 24
        // gives 48 by 24.
        if (w <= 0) w = bw;
        if (h <= 0) h = bh;
    }
    // Sides beyond what an int holds are refused rather than wrapped.
    constexpr double kLargest = 1 << 30;
    if (!(w > 0 && h > 0 && w < kLargest && h < kLargest)) return false;
    width = static_cast<int>(std::ceil(w));
    height = static_cast<int>(std::ceil(h));
    return true;
}

// A PNG's size from its header, without decoding it; false when the file is
// not a PNG this can read (the decoder then says why).
bool PngHeaderSize(const std::string& file, int& width, int& height) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    unsigned char h[24];
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 24 bytes are the signature (8), the first chunk's length (4), its name "IHDR" (4), then
    // width and height (4 each), which is why the sizes are read at 16 and 20.
    if (n < sizeof h || std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    // PNG stores numbers with the high byte first: 00 00 02 80 is 2 * 256 + 128 = 640.
    auto be32 = [&](int at) {
        return (static_cast<uint32_t>(h[at]) << 24) | (static_cast<uint32_t>(h[at + 1]) << 16) |
               (static_cast<uint32_t>(h[at + 2]) << 8) | h[at + 3];
    };
    // Capped before the cast, since a value above the int range could turn negative and slip under
    // the size check in FindImage.
    width = static_cast<int>(std::min<uint32_t>(be32(16), 1u << 30));
    height = static_cast<int>(std::min<uint32_t>(be32(20), 1u << 30));
    return true;
}

}  // namespace

RenderDevice::RenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        // A renderer that reports 0 states no limit, so 4096 stands in for it; a larger reported
        // limit is also cut to 4096 below.
        int side = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                            info.max_texture_height > 0 ? info.max_texture_height : 4096);
        maxTextureSide_ = std::min(side, 4096);
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

RenderDevice::~RenderDevice() {
    // Textures still held elsewhere outlive the device: free their SDL side now.
    for (Texture* t : live_) {
        if (t->device_->sdl) SDL_DestroyTexture(t->device_->sdl);
        t->device_->sdl = nullptr;
        t->device_->device = nullptr;
    }
    live_.clear();
    // The entries own textures that live_ points at, so they may go only after the loop above has
    // released the SDL side.
    images_.clear();
}

// Takes a texture out of the device's care: its SDL side is destroyed, both links become null, and
// it leaves live_, so a later reset does not touch it.
void RenderDevice::Forget(Texture::DeviceData* data) {
    if (data->sdl) SDL_DestroyTexture(data->sdl);
    data->sdl = nullptr;
    data->device = nullptr;
    live_.erase(data->owner);
}

// Makes this device responsible for `sdl`. live_ holds plain pointers, so a texture has to leave
// the list before its memory goes. The source size starts equal to the pixel size; GetTexture
// replaces it for SVG rasters.
void RenderDevice::Adopt(Texture& texture, Texture::DeviceData::Kind kind, SDL_Texture* sdl, int width, int height) {
    texture.width_ = texture.sourceWidth_ = width;
    texture.height_ = texture.sourceHeight_ = height;
    texture.device_ = std::make_unique<Texture::DeviceData>();
    texture.device_->kind = kind;
    texture.device_->device = this;
    texture.device_->owner = &texture;
    texture.device_->sdl = sdl;
    live_.insert(&texture);
}

int RasterSide(float wantedSide) {
    constexpr float kSmallest = 16.0f;
    // Written as a negated comparison so that a NaN also ends here, with the smallest size.
    if (!(wantedSide > kSmallest)) return static_cast<int>(kSmallest);
    for (int k = 1;; ++k) {
        // Two steps double the side. A wish for 100 passes 91 (k = 5) and takes 128 (k = 6). The
        // small subtraction keeps rounding noise in an exact power, such as 32, from being pushed
        // up to 33.
        int side = static_cast<int>(std::ceil(kSmallest * std::pow(2.0, k / 2.0) - 1e-6));
        if (side >= wantedSide) return side;
    }
}

// Returns an entry in every case; an empty `file` in it marks a picture that cannot be used, and
// callers must test that. Entries are held by unique_ptr, so the pointer stays good while the map
// grows.
ImageEntry* RenderDevice::FindImage(const std::string& resourcePath) {
    auto it = images_.find(resourcePath);
    if (it != images_.end()) return it->second.get();
    auto entry = std::make_unique<ImageEntry>();
    ImageEntry* e = entry.get();
    // Stored before loading, so a failure is remembered too: later requests find the entry and
    // neither search the disk nor warn again.
    images_.emplace(resourcePath, std::move(entry));
    e->path = resourcePath;

    auto file = resources::Find(resourcePath, {".svg", ".png"});
    if (!file) {
        log::Warning("texture \"{}\" not found", resourcePath);
        return e;
    }
    std::string ext = file->size() >= 4 ? file->substr(file->size() - 4) : std::string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    e->svg = ext == ".svg";
    if (e->svg) {
        auto text = resources::ReadText(*file);
        if (text) e->svgData.assign(text->begin(), text->end());
        // Only the size is learnt here. The SVG text stays in the entry, and GetTexture rasterises
        // it at the sizes asked for.
        if (!SvgDeclaredSize(e->svgData, e->sourceWidth, e->sourceHeight)) {
            log::Warning("texture \"{}\": cannot read {}", resourcePath, *file);
            e->svgData.clear();
            e->sourceWidth = e->sourceHeight = 0;
            return e;
        }
        e->file = *file;
        return e;
    }
    // A picture is decoded whole: one larger than any texture is refused
    // before it takes the memory.
    int headerW = 0, headerH = 0;
    // A header that cannot be read does not refuse the file; the decoder below then decides.
    if (PngHeaderSize(*file, headerW, headerH) && (headerW > maxTextureSide_ || headerH > maxTextureSide_)) {
        log::Warning("texture \"{}\": {} is {}x{} pixels, larger than the {} a texture may have", resourcePath, *file,
                     headerW, headerH, maxTextureSide_);
        return e;
    }
    // Set before the call because Rasterise loads from this path, and cleared again if that fails.
    e->file = *file;
    int w = 0, h = 0;
    SDL_Texture* t = Rasterise(*e, 0, w, h);
    if (!t) {
        log::Warning("texture \"{}\": cannot read {}", resourcePath, *file);
        e->file.clear();
        return e;
    }
    e->sourceWidth = w;
    e->sourceHeight = h;
    auto tex = std::unique_ptr<Texture>(new Texture());
    Adopt(*tex, Texture::DeviceData::Kind::Image, t, w, h);
    tex->device_->image = e;
    // A picture that is not an SVG has this one raster, under key 0, and GetTexture returns it for
    // whatever size is asked.
    e->rasters.emplace(0, std::move(tex));
    return e;
}

namespace {
// Whether every pixel of a 32-bit surface with alpha is opaque.
bool AllOpaque(SDL_Surface* surface) {
    if (!surface->format->Amask) return true;
    // A false answer here means "not known to be opaque", which merely keeps blending on in Copy.
    // The loop below reads whole 32-bit pixels and so needs this width.
    if (surface->format->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    const Uint32 mask = surface->format->Amask;
    for (int y = 0; y < surface->h && opaque; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad them beyond four bytes
        // per pixel.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                            static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}
}  // namespace

// `side` is the length of the longer side and matters for SVG only; other files load at their own
// size. Returns null on failure, and the caller owns the texture otherwise.
SDL_Texture* RenderDevice::Rasterise(ImageEntry& image, int side, int& outW, int& outH, bool* opaque) {
    SDL_Surface* surface = nullptr;
    if (image.svg) {
        SDL_RWops* rw = SDL_RWFromConstMem(image.svgData.data(), static_cast<int>(image.svgData.size()));
        bool wide = image.sourceWidth >= image.sourceHeight;
        // A 0 tells SDL_image to derive that side from the proportions: a 200 by 100 picture at
        // side 128 becomes 128 by 64.
        surface = IMG_LoadSizedSVG_RW(rw, wide ? side : 0, wide ? 0 : side);
        SDL_RWclose(rw);
    } else {
        surface = IMG_Load(image.file.c_str());
    }
    if (!surface) return nullptr;
    // Checked while the pixels are still in memory; the surface is freed a few lines below.
    if (opaque) *opaque = AllOpaque(surface);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    outW = surface->w;
    outH = surface->h;
    SDL_FreeSurface(surface);
    if (t) Prepare(t);
    return t;
}

// Returns a raster at least as large as the requested pixels where the texture limit allows, or
// null when the picture is unusable. The cache entry owns the result. A size of 0 or less leaves
// that side out, and two of them ask for the declared size.
Texture* RenderDevice::GetTexture(const std::string& resourcePath, int pixelW, int pixelH) {
    if (resourcePath.empty()) return nullptr;
    ImageEntry* e = FindImage(resourcePath);
    if (e->file.empty()) return nullptr;
    if (!e->svg) return e->rasters.begin()->second.get();

    float longest = static_cast<float>(std::max(e->sourceWidth, e->sourceHeight));
    float scale = 1;
    // The larger ratio wins so that both sides are covered. A 100 by 50 picture wanted at 200 by
    // 200 needs factors 2 and 4, so it takes 4: the longest side is 400 and steps up to 512.
    if (pixelW > 0 || pixelH > 0)
        scale = std::max(pixelW > 0 ? pixelW / static_cast<float>(e->sourceWidth) : 0.0f,
                         pixelH > 0 ? pixelH / static_cast<float>(e->sourceHeight) : 0.0f);
    // A picture that covers the whole view (a background) is rasterised at
    // exactly the size it is shown, so that drawing it is a plain copy of
    // its pixels; every other picture at its size step.
    // A picture whose size keeps changing (a zoom) falls back on the steps
    // once it has two exact rasters.
    bool coversView = !clips_.empty() && pixelW >= clips_.front().w && pixelH >= clips_.front().h;
    int exactSide = std::min(static_cast<int>(std::ceil(longest * scale)), maxTextureSide_);
    // An exact raster that already exists is still used; only the making of a third is turned
    // down.
    if (coversView && !e->rasters.count(-exactSide) &&
        std::count_if(e->rasters.begin(), e->rasters.end(), [](const auto& r) { return r.first < 0; }) >= 2)
        coversView = false;
    int side = coversView ? exactSide : std::min(RasterSide(longest * scale), maxTextureSide_);
    // Exact rasters have negative keys, so one of side 512 (-512) and a step raster of the same
    // side (512) can live in one map and be counted apart.
    int key = coversView ? -side : side;
    auto it = e->rasters.find(key);
    if (it != e->rasters.end()) return it->second.get();

    int w = 0, h = 0;
    bool opaque = false;
    SDL_Texture* t = Rasterise(*e, side, w, h, &opaque);
    if (!t) {
        log::Warning("texture \"{}\": cannot rasterise at {} pixels: {}", resourcePath, side, SDL_GetError());
        // Marks the whole picture as unusable, so later calls return null at once and the warning
        // is not repeated each frame.
        e->file.clear();
        return nullptr;
    }
    auto tex = std::unique_ptr<Texture>(new Texture());
    Adopt(*tex, Texture::DeviceData::Kind::Image, t, w, h);
    // Users of the texture see the declared size here, while width_ and height_ hold the raster's
    // own pixels.
    tex->sourceWidth_ = e->sourceWidth;
    tex->sourceHeight_ = e->sourceHeight;
    tex->device_->image = e;
    // Recreate needs this side to make the same raster again after a device reset.
    tex->device_->rasterSide = side;
    tex->device_->opaque = opaque;
    Texture* raw = tex.get();
    e->rasters.emplace(key, std::move(tex));
    return raw;
}

// Gives the declared size of an SVG without rasterising it; another kind of picture is decoded on
// its first request. An unusable picture gives a zero size.
Vec2 RenderDevice::ImageSize(const std::string& resourcePath) {
    if (resourcePath.empty()) return {};
    ImageEntry* e = FindImage(resourcePath);
    if (e->file.empty()) return {};
    return {static_cast<float>(e->sourceWidth), static_cast<float>(e->sourceHeight)};
}

SDL_Texture* RenderDevice::MakeStatic(int width, int height, const uint8_t* rgba, int pitch) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    Prepare(t);
    // A pitch of 0 or less means tightly packed rows of four bytes per pixel.
    if (rgba) SDL_UpdateTexture(t, nullptr, rgba, pitch > 0 ? pitch : width * 4);
    return t;
}

SDL_Texture* RenderDevice::MakeTarget(int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return nullptr;
    Prepare(t);
    // The previous target is put back after clearing, so a target can be made while another is
    // being drawn into. The clear matters because a new target's contents are undefined.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    return t;
}

std::shared_ptr<Texture> RenderDevice::CreateTexture(int width, int height, const uint8_t* rgba, int pitch) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Texture* t = MakeStatic(width, height, rgba, pitch);
    if (!t) {
        log::Error("cannot create a {}x{} texture: {}", width, height, SDL_GetError());
        return nullptr;
    }
    auto tex = std::shared_ptr<Texture>(new Texture());
    Adopt(*tex, Texture::DeviceData::Kind::Pixels, t, width, height);
    if (rgba) {
        int rowBytes = width * 4, stride = pitch > 0 ? pitch : rowBytes;
        // A tightly packed copy stays in memory so that Recreate can upload it again. With width 3
        // and pitch 16, 12 bytes of each 16 are kept.
        tex->device_->pixels.resize(static_cast<size_t>(rowBytes) * height);
        for (int y = 0; y < height; ++y)
            std::copy_n(rgba + static_cast<size_t>(y) * stride, rowBytes,
                        tex->device_->pixels.data() + static_cast<size_t>(y) * rowBytes);
    }
    return tex;
}

// The new pixels must match the texture's existing size. Textures of another device, pictures and
// render targets are left untouched.
void RenderDevice::UpdateTexture(Texture& texture, const uint8_t* rgba, int pitch) {
    auto* d = texture.device_.get();
    if (!d || d->device != this || d->kind != Texture::DeviceData::Kind::Pixels || !rgba) return;
    int rowBytes = texture.width_ * 4, stride = pitch > 0 ? pitch : rowBytes;
    d->pixels.resize(static_cast<size_t>(rowBytes) * texture.height_);
    for (int y = 0; y < texture.height_; ++y)
        std::copy_n(rgba + static_cast<size_t>(y) * stride, rowBytes,
                    d->pixels.data() + static_cast<size_t>(y) * rowBytes);
    // The copy is updated even when there is no SDL texture, so a later Recreate restores the
    // newest pixels.
    if (d->sdl) SDL_UpdateTexture(d->sdl, nullptr, d->pixels.data(), rowBytes);
}

std::shared_ptr<RenderTexture> RenderDevice::CreateRenderTexture(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Texture* t = MakeTarget(width, height);
    if (!t) {
        log::Error("cannot create a {}x{} render texture: {}", width, height, SDL_GetError());
        return nullptr;
    }
    auto tex = std::shared_ptr<RenderTexture>(new RenderTexture());
    Adopt(*tex, Texture::DeviceData::Kind::Target, t, width, height);
    return tex;
}

// Replaces only the SDL side and leaves the Texture object in place, so pointers to it stay good.
// Since live_ is not changed, OnDeviceReset can call this while walking it.
void RenderDevice::Recreate(Texture& texture) {
    auto* d = texture.device_.get();
    if (d->sdl) SDL_DestroyTexture(d->sdl);
    d->sdl = nullptr;
    int w = 0, h = 0;
    switch (d->kind) {
        case Texture::DeviceData::Kind::Image: d->sdl = Rasterise(*d->image, d->rasterSide, w, h); break;
        case Texture::DeviceData::Kind::Pixels:
            d->sdl = MakeStatic(texture.width_, texture.height_, d->pixels.empty() ? nullptr : d->pixels.data(), 0);
            break;
        case Texture::DeviceData::Kind::Target:
            d->sdl = MakeTarget(texture.width_, texture.height_);
            // A target has no copy to restore from: it comes back blank, and the flag says so
            // until BeginTarget clears and reuses it.
            d->contentLost = true;
            break;
    }
    if (!d->sdl) log::Error("cannot restore a {}x{} texture: {}", texture.width_, texture.height_, SDL_GetError());
}

// On false the target has not been switched, so drawing would land on whatever was current.
bool RenderDevice::BeginTarget(RenderTexture& target, Color clear) {
    auto* d = target.device_.get();
    if (!d || d->device != this || !d->sdl) return false;
    if (SDL_SetRenderTarget(renderer_, d->sdl) != 0) {
        log::Error("cannot draw into a render texture: {}", SDL_GetError());
        return false;
    }
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    d->contentLost = false;
    return true;
}

// Goes back to the renderer's default target, not to an earlier render texture, so these pairs do
// not nest.
void RenderDevice::EndTarget() { SDL_SetRenderTarget(renderer_, nullptr); }

// Here the textures themselves survive and only the targets' contents are gone, so marking them is
// enough; OnDeviceReset rebuilds them all.
void RenderDevice::OnTargetsReset() {
    for (Texture* t : live_)
        if (t->device_->kind == Texture::DeviceData::Kind::Target) t->device_->contentLost = true;
}

void RenderDevice::OnDeviceReset() {
    for (Texture* t : live_) Recreate(*t);
}

void RenderDevice::BeginPass(RenderLayer layer, const Affine2& view, float pixelsPerUnit, SDL_Rect baseClip) {
    layer_ = layer;
    view_ = view;
    pixelsPerUnit_ = pixelsPerUnit;
    // Starts a fresh stack, dropping clips left from before. The first entry also serves
    // GetTexture as the size of the view.
    clips_.assign(1, baseClip);
    ApplyClip();
}

void RenderDevice::EndPass() {
    clips_.clear();
    clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void RenderDevice::ApplyClip() {
    if (clips_.empty()) {
        clipEmpty_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect& r = clips_.back();
    clipEmpty_ = r.w <= 0 || r.h <= 0;
    // An empty clip is not passed to SDL; clipEmpty_ makes DrawQuad and DrawGeometry return early
    // instead.
    if (!clipEmpty_) SDL_RenderSetClipRect(renderer_, &r);
}

void RenderDevice::PushClip(const Rect& rect) {
    // SDL clips to upright rectangles only, so under a turned view the clip is the box around the
    // turned rectangle.
    Rect b = TransformedBounds(view_, rect);
    float x0 = b.x, x1 = b.xMax(), y0 = b.y, y1 = b.yMax();
    // Pixels whose centres lie inside.
    SDL_Rect r{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    // The edges are rounded, not the width, so neighbouring clips meet without a gap. From 10.4 to
    // 20.6 gives 10 to 21, a width of 11.
    r.w = static_cast<int>(std::lround(x1)) - r.x;
    r.h = static_cast<int>(std::lround(y1)) - r.y;
    if (!clips_.empty()) {
        SDL_Rect out;
        // Without an overlap an empty clip is still pushed, so that the matching PopClip removes
        // this entry and not its parent.
        if (!SDL_IntersectRect(&r, &clips_.back(), &out)) out = {r.x, r.y, 0, 0};
        r = out;
    }
    clips_.push_back(r);
    ApplyClip();
}

void RenderDevice::PopClip() {
    // The pass's own clip stays.
    if (clips_.size() > 1) clips_.pop_back();
    ApplyClip();
}

namespace {
// Two sides of the triangle run along the target's axes.
bool AxisAlignedRightTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    auto axis = [](const SDL_Vertex& p, const SDL_Vertex& q) {
        // The tolerance, a thousandth of a pixel, absorbs rounding left by the view transform.
        return std::fabs(p.position.x - q.position.x) < 1e-3f || std::fabs(p.position.y - q.position.y) < 1e-3f;
    };
    return (axis(a, b) ? 1 : 0) + (axis(b, c) ? 1 : 0) + (axis(c, a) ? 1 : 0) >= 2;
}
}  // namespace

// Draws a list of triangles already in target pixels. Without indices the vertices are taken in
// order, three at a time.
void RenderDevice::Submit(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                          int indexCount) {
    int count = indices ? indexCount : vertexCount;
    // Leftovers that make no full triangle are dropped: 8 becomes 6.
    count -= count % 3;
    if (count <= 0) return;
    stats_.triangles += count / 3;
    if (!software_ || !texture) {
        SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices, indices ? count : 0);
        ++stats_.drawCalls;
        return;
    }
    // SDL's software renderer turns two triangles that make an axis-aligned
    // rectangle into one texture copy and gets the picture's orientation
    // wrong when it is turned a quarter: such triangles go one by one.
    batch_.clear();
    auto flush = [&] {
        if (batch_.empty()) return;
        SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, batch_.data(), static_cast<int>(batch_.size()));
        ++stats_.drawCalls;
        batch_.clear();
    };
    for (int i = 0; i < count; i += 3) {
        int t[3] = {indices ? indices[i] : i, indices ? indices[i + 1] : i + 1, indices ? indices[i + 2] : i + 2};
        // The vertices are read here to test their shape, so an index outside the array has to be
        // skipped first.
        if (t[0] < 0 || t[1] < 0 || t[2] < 0 || t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount)
            continue;
        if (AxisAlignedRightTriangle(vertices[t[0]], vertices[t[1]], vertices[t[2]])) {
            // What was gathered so far is drawn first, so that the triangles keep their order and
            // overlaps look the same.
            flush();
            batch_.assign(t, t + 3);
            flush();
        } else {
            batch_.insert(batch_.end(), t, t + 3);
        }
    }
    flush();
}

// Draws a unit square whose sides run along the axes by splitting `m` into a size, a turn and
// mirrorings, the terms SDL's copy takes. With a = 100, d = -50 and b = c = 0, right is (100, 0)
// and down is (0, 50): a 100 by 50 copy, neither turned nor mirrored.
void RenderDevice::Copy(Texture& texture, const Affine2& m, Color tint, UvRect uv) {
    SDL_Texture* t = texture.device_->sdl;
    // The picture's right and down directions on the target.
    Vec2 right{m.a, m.c}, down{-m.b, -m.d};
    float w = right.Length(), h = down.Length();
    double angle = std::atan2(right.y, right.x) * kRad2Deg;
    int flip = SDL_FLIP_NONE;
    // Right pointing left: no half turn, a mirroring instead.
    if (std::fabs(std::fabs(angle) - 180.0) < 0.01) {
        angle = 0;
        flip ^= SDL_FLIP_HORIZONTAL;
    } else if (std::fabs(angle) < 0.01) {
        angle = 0;
    }
    double r = angle * kDeg2Rad;
    // Where `down` would point after the turn alone; the other way means mirrored.
    if (down.x * -std::sin(r) + down.y * std::cos(r) < 0) flip ^= SDL_FLIP_VERTICAL;
    // Flips are toggled, so a reversed uv range on an already mirrored quad cancels out.
    if (uv.uMax < uv.uMin) flip ^= SDL_FLIP_HORIZONTAL;
    if (uv.vMax < uv.vMin) flip ^= SDL_FLIP_VERTICAL;
    SDL_Rect src{static_cast<int>(std::lround(std::min(uv.uMin, uv.uMax) * texture.width_)),
                 static_cast<int>(std::lround(std::min(uv.vMin, uv.vMax) * texture.height_)), 0, 0};
    // Both edges are rounded and then subtracted, so neighbouring cells of a sheet share an edge.
    // They are measured in the raster's pixels, not the declared size.
    src.w = static_cast<int>(std::lround(std::max(uv.uMin, uv.uMax) * texture.width_)) - src.x;
    src.h = static_cast<int>(std::lround(std::max(uv.vMin, uv.vMax) * texture.height_)) - src.y;
    if (src.w <= 0 || src.h <= 0) return;
    // SDL turns the copy about `centre`, so the rectangle is laid out unturned around the quad's
    // middle.
    SDL_FRect dst{m.tx - w * 0.5f, m.ty - h * 0.5f, w, h};
    SDL_FPoint centre{w * 0.5f, h * 0.5f};
    SDL_Color c = ToSdl(tint);
    // SDL keeps these factors on the texture, and the same texture may be drawn with another tint
    // next, so they are set for each copy.
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    // An opaque picture drawn untinted covers what is behind: no blending.
    bool cover = texture.device_->opaque && c.a == 255 && angle == 0;
    if (cover) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopyExF(renderer_, t, &src, &dst, angle, &centre, static_cast<SDL_RendererFlip>(flip));
    // Needed because later draws, including those through Submit, count on blending.
    if (cover) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    ++stats_.drawCalls;
    stats_.triangles += 2;
}

// The quad is a square of side 1 around the origin; `model` gives it its size, turn and place.
void RenderDevice::DrawQuad(Texture* texture, const Affine2& model, Color tint, UvRect uv) {
    if (clipEmpty_ || tint.a <= 0) return;
    SDL_Texture* t = texture && texture->device_ ? texture->device_->sdl : nullptr;
    // A texture that lost its SDL side draws nothing; going on would show a plain coloured
    // rectangle in its place.
    if (texture && !t) return;
    Affine2 m = view_ * model;
    if (t) {
        // Sides along the axes (turned by quarters at most): a plain copy, the fastest path everywhere.
        float scale = std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d);
        // The tolerance grows with the quad: sides of 100 and 50 pixels give a scale of 150 and
        // allow 0.0015.
        bool straight = std::fabs(m.b) <= 1e-5f * scale && std::fabs(m.c) <= 1e-5f * scale;
        bool quarter = std::fabs(m.a) <= 1e-5f * scale && std::fabs(m.d) <= 1e-5f * scale;
        if (straight || quarter) {
            Copy(*texture, m, tint, uv);
            return;
        }
    }
    SDL_Color c = ToSdl(tint);
    auto corner = [&](float x, float y, float u, float v) {
        Vec2 p = m.Apply({x, y});
        return SDL_Vertex{{p.x, p.y}, c, {u, v}};
    };
    // The corners at y = -0.5 take vMax because v runs down the picture while the quad's y runs
    // up.
    SDL_Vertex v[4] = {corner(-0.5f, -0.5f, uv.uMin, uv.vMax), corner(0.5f, -0.5f, uv.uMax, uv.vMax),
                       corner(0.5f, 0.5f, uv.uMax, uv.vMin), corner(-0.5f, 0.5f, uv.uMin, uv.vMin)};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    Submit(t, v, 4, kIndices, 6);
}

// Positions pass through the view alone, so the caller must have applied the object's own
// transform already, as ParticleSystem::Draw does.
void RenderDevice::DrawGeometry(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount) {
    if (clipEmpty_ || !vertices || vertexCount <= 0) return;
    SDL_Texture* t = texture && texture->device_ ? texture->device_->sdl : nullptr;
    if (texture && !t) return;
    // The buffer is kept between calls to reuse its memory; its contents last only until the next
    // call.
    scratch_.resize(vertexCount);
    for (int i = 0; i < vertexCount; ++i) {
        Vec2 p = view_.Apply(vertices[i].position);
        scratch_[i] = SDL_Vertex{{p.x, p.y}, ToSdl(vertices[i].color), {vertices[i].uv.x, vertices[i].uv.y}};
    }
    Submit(t, scratch_.data(), vertexCount, indices, indices ? indexCount : 0);
}

}  // namespace engine
