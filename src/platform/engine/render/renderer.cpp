/*
 * Paints a list of drawables through one RenderDevice, which wraps either a window's SDL renderer
 * or a software renderer on an offscreen surface, so the drawing code is the same for both. The
 * list is filled when the renderer is built, from drawables already waiting in the scene, and
 * afterwards through Register and Unregister. DrawFrame sorts that list into sorted_ and draws the
 * world part, then the overlay part; Render and Capture both go through it, and SaveScreenshot
 * goes through Capture. The device stays null when no target could be made, and DrawFrame, Capture
 * and RenderInto then draw nothing.
 */
#include "platform/engine/render/renderer.h"

#include <algorithm>
#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/engine/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/internal/render_device.h"
#include "platform/engine/window/system_events.h"
#include "platform/engine/window/window.h"

namespace engine {

// Owns whatever is drawn to. With a window the SDL renderer comes from that window, so surface and
// ownRenderer stay null and only device is set.
struct Renderer::Backend {
    SDL_Surface* surface = nullptr;       // the offscreen target when headless
    SDL_Renderer* ownRenderer = nullptr;  // its software renderer
    std::unique_ptr<RenderDevice> device;

    // Releases in reverse order of creation: the device uses the renderer, and the software
    // renderer draws into the surface's memory.
    ~Backend() {
        device.reset();
        if (ownRenderer) SDL_DestroyRenderer(ownRenderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

Color Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) return Color::Clear();
    // Four bytes per pixel, rows from the top: in an image 4 wide, (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36. The cast to size_t keeps large images from overflowing int.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Renderer::Renderer(RendererConfig config) : config_(std::move(config)), backend_(std::make_unique<Backend>()) {
    config_.width = std::max(config_.width, 1);
    config_.height = std::max(config_.height, 1);
    // Without a current engine there is nothing to ask, so the renderer counts as headless.
    bool headlessEngine = !Engine::HasCurrent() || Engine::Current().headless();
    if (!headlessEngine) {
        window_ = Window::Create({config_.width, config_.height, config_.title, config_.vsync, config_.fullscreen});
        if (window_)
            backend_->device = std::make_unique<RenderDevice>(window_->sdlRenderer());
        else
            log::Warning("drawing offscreen at {}x{} instead", config_.width, config_.height);
    }
    // Reached when headless and also when the window could not be created, so a failed window
    // still leaves a target to draw to.
    if (!window_) {
        backend_->surface = SDL_CreateRGBSurfaceWithFormat(0, config_.width, config_.height, 32,
                                                           SDL_PIXELFORMAT_ARGB8888);
        if (backend_->surface) backend_->ownRenderer = SDL_CreateSoftwareRenderer(backend_->surface);
        if (backend_->ownRenderer)
            backend_->device = std::make_unique<RenderDevice>(backend_->ownRenderer);
        else
            log::Error("cannot create the offscreen target: {}", SDL_GetError());
    }
    // SDL reports here that render target contents, or with a device reset all textures, were
    // lost, and the device has to react. The callback captures this, so it must be removed before
    // the renderer goes away.
    listenerId_ = AddSystemEventListener([this](const SDL_Event& e) {
        if (!backend_->device) return;
        if (e.type == SDL_RENDER_TARGETS_RESET) backend_->device->OnTargetsReset();
        if (e.type == SDL_RENDER_DEVICE_RESET) backend_->device->OnDeviceReset();
    });
    AdoptWaitingDrawables();
}

// Drawables are not owned and may outlive the renderer, so their back pointers are cleared here.
// The backend goes before the window because its device draws with the window's SDL renderer.
Renderer::~Renderer() {
    RemoveSystemEventListener(listenerId_);
    for (Drawable* d : drawables_) {
        d->registered_ = false;
        d->renderer_ = nullptr;
    }
    drawables_.clear();
    backend_.reset();
    window_.reset();
}

Renderer* Renderer::Get() { return Engine::HasCurrent() ? Engine::Current().GetSubsystem<Renderer>() : nullptr; }

// Picks up drawables that asked to be drawn before this renderer existed. The registered_ check
// keeps one from being listed, and so drawn, twice.
void Renderer::AdoptWaitingDrawables() {
    if (!Engine::HasCurrent()) return;
    for (Drawable* d : Engine::Current().scene().FindObjectsOfType<Drawable>())
        if (d->wanted_ && !d->registered_) Register(d);
}

void Renderer::Register(Drawable* d) {
    if (d->registered_) return;
    drawables_.push_back(d);
    d->registered_ = true;
    d->renderer_ = this;
}

// The slot in sorted_ is set to null and not erased, because DrawFrame may be walking it by index
// and worldCount must still mark where the overlay starts. A drawable registered during a frame
// enters only drawables_ and first appears in the next frame.
void Renderer::Unregister(Drawable* d) {
    drawables_.erase(std::remove(drawables_.begin(), drawables_.end(), d), drawables_.end());
    // Unregistered while the frame is drawn: the pass skips it.
    std::replace(sorted_.begin(), sorted_.end(), d, static_cast<Drawable*>(nullptr));
    d->registered_ = false;
    d->renderer_ = nullptr;
}

RenderContext& Renderer::context() { return *backend_->device; }

ScreenGeometry Renderer::screen() const {
    if (window_) return ScreenGeometry::Fit(window_->pixelWidth(), window_->pixelHeight());
    return ScreenGeometry::Fit(config_.width, config_.height);
}

Vec2 Renderer::WindowToScreenPoint(Vec2 p) const {
    // Offscreen, window units are already target pixels, so only y is turned to point up.
    if (!window_) return {p.x, config_.height - p.y};
    // Pixels per window unit, which exceeds 1 on high-density displays. For a 400x800 window with
    // 800x1600 pixels, (100, 200) becomes (200, 1600 - 400) = (200, 1200).
    float sx = window_->width() > 0 ? static_cast<float>(window_->pixelWidth()) / window_->width() : 1.0f;
    float sy = window_->height() > 0 ? static_cast<float>(window_->pixelHeight()) / window_->height() : 1.0f;
    return {p.x * sx, window_->pixelHeight() - p.y * sy};
}

void Renderer::Render(float) {
    if (!window_ && !config_.drawEveryFrame) return;
    DrawFrame();
    if (window_) {
        // The wait for the display (vsync) is not drawing.
        Uint64 before = SDL_GetPerformanceCounter();
        window_->Present();
        if (Engine::HasCurrent())
            Engine::Current().AddWaiting(static_cast<double>(SDL_GetPerformanceCounter() - before) /
                                         static_cast<double>(SDL_GetPerformanceFrequency()));
    }
}

void Renderer::DrawFrame() {
    RenderDevice* device = backend_->device.get();
    if (!device) return;
    SDL_Renderer* r = device->sdl();
    ScreenGeometry s = screen();
    Rect vp = s.viewportTopDown();
    SDL_Rect viewport{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.width),
                      static_cast<int>(vp.height)};

    // Letterbox bars black, the view area in the camera's colour.
    SDL_SetRenderTarget(r, nullptr);
    // A clip rectangle left set would cut off the fill of the view area below.
    SDL_RenderSetClipRect(r, nullptr);
    Camera* camera = Camera::main();
    Color bg = camera ? camera->backgroundColor : Color(0, 0, 0, 1);
    // Clamps first, as converting an out-of-range float to Uint8 is undefined; adding 0.5 rounds
    // to nearest, so 0.5 gives 128.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    if (viewport.x <= 0 && viewport.y <= 0 && viewport.x + viewport.w >= s.width &&
        viewport.y + viewport.h >= s.height) {
        // No bars: one clear in the camera's colour.
        SDL_SetRenderDrawColor(r, byte(bg.r), byte(bg.g), byte(bg.b), 255);
        SDL_RenderClear(r);
    } else {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, byte(bg.r), byte(bg.g), byte(bg.b), 255);
        SDL_RenderFillRect(r, &viewport);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    // Back to front: the world by sorting order, then the canvas.
    struct Key {
        int layer;
        int order;
        uint64_t index;
        Drawable* d;
    };
    // The sort values are read once per drawable here, so the comparison works on plain numbers
    // that cannot change during the sort.
    std::vector<Key> keys;
    keys.reserve(drawables_.size());
    for (Drawable* d : drawables_)
        keys.push_back({d->renderLayer() == RenderLayer::World ? 0 : 1, d->sortingOrder(), d->creationIndex(), d});
    // std::sort does not keep the order of equal elements. The creation index settles ties, so
    // drawables sharing a layer and order do not swap places between frames; the older one is
    // drawn first and lies underneath.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    sorted_.clear();
    // World keys sort first, so this count is also the index in sorted_ where the overlay begins.
    size_t worldCount = 0;
    for (auto& k : keys) {
        sorted_.push_back(k.d);
        if (k.layer == 0) ++worldCount;
    }

    // Both counters restart before the passes; the device's totals are copied into stats_ once
    // both passes have ended.
    device->stats() = {};
    stats_ = {};
    Affine2 worldView = MainWorldToTargetMatrix(s);
    device->BeginPass(RenderLayer::World, worldView, worldView.a, viewport);
    auto drawRange = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (Drawable* d = sorted_[i]) {
                d->Draw(*device);
                ++stats_.drawables;
            }
    };
    drawRange(0, worldCount);
    device->EndPass();
    device->BeginPass(RenderLayer::Overlay, CanvasToTargetMatrix(s), CanvasPixelsPerUnit(s), viewport);
    drawRange(worldCount, sorted_.size());
    device->EndPass();
    // Leaves no drawable pointers behind between frames.
    sorted_.clear();
    stats_.drawCalls = device->stats().drawCalls;
    stats_.triangles = device->stats().triangles;
}

Image Renderer::Capture() {
    Image img;
    if (!backend_->device) return img;
    // Draws afresh instead of reading what was last shown: SDL does not guarantee the back
    // buffer's contents after a present.
    DrawFrame();
    ScreenGeometry s = screen();
    img.width = s.width;
    img.height = s.height;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    // RGBA32 means bytes in the order r, g, b, a on any byte order of the machine, which is what
    // Image::At expects. The last argument is the row length in bytes.
    if (SDL_RenderReadPixels(backend_->device->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                             img.width * 4) != 0) {
        log::Error("cannot read the frame back: {}", SDL_GetError());
        // Returns an empty image, not the zero-filled one, so that SaveScreenshot can tell the
        // read failed.
        return {};
    }
    return img;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    Image img = Capture();
    if (img.empty()) {
        log::Error("screenshot {} not saved: nothing was drawn", path);
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. An error in ec is not checked here; a folder that
    // is still missing shows up as a failed save below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The surface borrows img's pixels without copying them, so img must live until the PNG is
    // written; freeing the surface leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log::Error("screenshot {} not saved: {}", path, SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

// The pass covers the whole texture and must sit between BeginTarget and EndTarget. If BeginTarget
// fails, draw is not called; with an empty draw the texture is only cleared.
void Renderer::RenderInto(RenderTexture& target, const Affine2& view, float pixelsPerUnit, Color clear,
                          const std::function<void(RenderContext&)>& draw) {
    RenderDevice* device = backend_->device.get();
    if (!device || !device->BeginTarget(target, clear)) return;
    device->BeginPass(RenderLayer::Overlay, view, pixelsPerUnit, SDL_Rect{0, 0, target.width(), target.height()});
    if (draw) draw(*device);
    device->EndPass();
    device->EndTarget();
}

}  // namespace engine
