/*
 * Opens the SDL window with its renderer and turns system events into app state. Create builds
 * both and registers a listener last; from then on OnEvent tracks whether the window is minimised,
 * hidden or in the background and passes the combined result to SetAppPaused. Close requests set
 * the engine's quit flag, and F11 toggles fullscreen. The destructor unwinds all this in reverse,
 * beginning with the listener.
 */
#include "platform/engine/window/window.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/window/app_pause.h"
#include "platform/engine/window/system_events.h"

namespace engine {

// Returns null on failure, after undoing the steps already taken, so that the video subsystem's
// count stays balanced.
std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Error("cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it has to be set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    // Start no taller than the display allows, keeping the 9:16 shape.
    int w = std::max(config.width, 90), h = std::max(config.height, 160);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        // Leaves 8 percent of the usable area free and never enlarges. For 1080 x 1920 on a usable
        // 1920 x 1040 the height decides: 956.8 / 1920 is about 0.498, giving 538 x 957.
        float fit = std::min(1.0f, std::min(usable.h * 0.92f / h, usable.w * 0.92f / w));
        w = static_cast<int>(std::lround(w * fit));
        h = static_cast<int>(std::lround(h * fit));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdlWindow = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                             flags);
    if (!sdlWindow) {
        log::Error("cannot open a window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(sdlWindow, 90, 160);

    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (config.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, rflags);
    if (!sdlRenderer) {
        log::Warning("no accelerated renderer ({}); drawing in software", SDL_GetError());
        // The fallback does not ask for vsync, which is one reason why vsync_ is read from the
        // renderer that was made and not from the config.
        sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!sdlRenderer) {
        log::Error("cannot create a renderer for the window: {}", SDL_GetError());
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }

    std::unique_ptr<Window> win(new Window());
    win->window_ = sdlWindow;
    win->renderer_ = sdlRenderer;
    win->windowId_ = SDL_GetWindowID(sdlWindow);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer, &info) == 0) {
        win->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        log::Info("window {}x{} ({}x{} pixels), renderer {}{}", win->width(), win->height(), win->pixelWidth(),
                  win->pixelHeight(), info.name, win->vsync_ ? ", vsync" : "");
    }
    Window* raw = win.get();
    // The raw pointer stays valid when the unique_ptr is moved, since the Window itself does not
    // move, and the destructor removes the listener before anything else goes.
    win->listenerId_ = AddSystemEventListener([raw](const SDL_Event& e) { raw->OnEvent(e); });
    return win;
}

Window::~Window() {
    RemoveSystemEventListener(listenerId_);
    // Without this the app would stay paused after the window that paused it is gone, with no
    // event left to resume it.
    if (minimized_ || hidden_ || background_) SetAppPaused(false);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::title() const { return SDL_GetWindowTitle(window_); }

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// Pixels of the renderer's output, which exceed the window's own width on a high-DPI display.
int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test covers the
// desktop mode used here.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::Warning("cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError());
}

void Window::Present() { SDL_RenderPresent(renderer_); }

void Window::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.windowID == windowId_) {
                // The window's own flags, not the event, say what holds now: events
                // queued while the window was being set up may be stale.
                Uint32 flags = SDL_GetWindowFlags(window_);
                minimized_ = (flags & SDL_WINDOW_MINIMIZED) != 0;
                hidden_ = (flags & SDL_WINDOW_HIDDEN) != 0;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE && Engine::HasCurrent())
                    Engine::Current().quitRequested = true;
                break;
            }
            // Window id 0 stands for the app's window in events posted by automation.
            if (e.window.windowID != 0) return;
            // A posted event does not change the real window's flags, so here the event itself has
            // to say what holds.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    hidden_ = false;
                    break;
                case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
                case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
                case SDL_WINDOWEVENT_CLOSE:
                    if (Engine::HasCurrent()) Engine::Current().quitRequested = true;
                    break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: background_ = true; break;
        case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
        case SDL_KEYDOWN:
            // Key repeats are ignored; otherwise holding F11 would flip the mode back and forth.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
            break;
        // Unrelated events leave early and do not touch the pause state.
        default: return;
    }
    // Any one of the three reasons pauses, and the app resumes only when all are gone: if it was
    // minimised and then sent to the background, returning to the foreground alone keeps it
    // paused. Calling this after each handled event is harmless, as SetAppPaused ignores an
    // unchanged value.
    SetAppPaused(minimized_ || hidden_ || background_);
}

}  // namespace engine
