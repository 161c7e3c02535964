#pragma once
// The game's window: titled "Handhold", portrait, resizable (the renderer
// letterboxes the 9:16 view into whatever shape it has), sharp on high-DPI
// screens (drawn at the drawable's full pixel size). F11 toggles fullscreen.
// Minimising or hiding it pauses the app (see app_pause.h); closing it asks
// the engine to quit.
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

// What the renderer asks of its window (see RendererConfig).
struct WindowConfig {
    // The first size in screen coordinates, shrunk to fit the display (keeping 9:16).
    int width = 0;
    int height = 0;
    std::string title;
    bool vsync = true;
    bool fullscreen = false;
};

class Window {
public:
    // The window with a hardware-accelerated renderer (a software one when
    // the system offers no other); null, with the error logged, when no
    // window can be opened (no display).
    static std::unique_ptr<Window> Create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    std::string title() const;
    // Size in window coordinates and in drawable pixels (larger on high-DPI screens).
    int width() const;
    int height() const;
    int pixelWidth() const;
    int pixelHeight() const;

    bool fullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    bool minimized() const { return minimized_; }
    // Presents synchronised with the display.
    bool vsync() const { return vsync_; }

    void Present();

private:
    Window() = default;
    void OnEvent(const SDL_Event& e);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    unsigned windowId_ = 0;
    bool minimized_ = false;
    bool hidden_ = false;
    bool background_ = false;
    bool vsync_ = false;
    int listenerId_ = 0;
};

}  // namespace engine
