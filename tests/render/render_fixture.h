#pragma once
// A headless engine with a renderer (540 x 960), a main camera at
// (0, 0, -10) of size 10 (48 pixels per world unit) and a folder of small
// test pictures added to the resource roots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/resources.h"
#include "support/log_capture.h"

namespace render_test {

inline const engine::Color kBackground{0, 0, 1, 1};
inline const engine::Color kRed{1, 0, 0, 1};
inline const engine::Color kGreen{0, 1, 0, 1};
inline const engine::Color kBlue{0, 0, 1, 1};
inline const engine::Color kYellow{1, 1, 0, 1};
inline const engine::Color kWhite{1, 1, 1, 1};
inline const engine::Color kBlack{0, 0, 0, 1};

// Writes the test pictures once and returns their folder.
inline std::string TestAssets() {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(HANDHOLD_BINARY_DIR) / "test_assets" / "render";
    fs::create_directories(dir / "Test");
    // Test programs run side by side: a file is replaced whole, never seen half written.
    auto write = [&](const char* name, const std::string& text) {
        fs::path target = dir / "Test" / name;
        std::ifstream in(target, std::ios::binary);
        std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (current == text) return;
        fs::path temp = target;
        temp += "." + std::to_string(::getpid()) + ".tmp";
        std::ofstream(temp, std::ios::binary) << text;
        fs::rename(temp, target);
    };
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">";
    write("red.svg", head + "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/></svg>");
    write("white.svg", head + "<rect width=\"100\" height=\"100\" fill=\"#ffffff\"/></svg>");
    // Quarters: red top-left, blue top-right, green bottom-left, yellow bottom-right.
    write("quarters.svg", head +
                              "<rect x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>"
                              "<rect x=\"50\" y=\"0\" width=\"50\" height=\"50\" fill=\"#0000ff\"/>"
                              "<rect x=\"0\" y=\"50\" width=\"50\" height=\"50\" fill=\"#00ff00\"/>"
                              "<rect x=\"50\" y=\"50\" width=\"50\" height=\"50\" fill=\"#ffff00\"/></svg>");
    // Two halves side by side, 200 x 100: red left, green right.
    write("halves.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
          "<rect x=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
          "<rect x=\"100\" width=\"100\" height=\"100\" fill=\"#00ff00\"/></svg>");
    write("broken.svg", "<svg this is not a picture");
    write("nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>");
    write("boxed.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 50 100\">"
          "<rect width=\"50\" height=\"100\" fill=\"#ff0000\"/></svg>");
    // Declares 20,000 x 20,000: rasterised whole it would take 1.6 GB.
    write("huge.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"20000\">"
          "<rect width=\"20000\" height=\"20000\" fill=\"#ff0000\"/></svg>");
    return dir.string();
}

// The log lines a drawing test reads.
using LogCapture = testing_support::LogCapture;

inline bool Near(engine::Color a, engine::Color b, float tolerance = 0.04f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

inline std::string Describe(engine::Color c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resources::AddRoot(TestAssets());
        engine = std::make_unique<engine::Engine>();
        renderer = engine->AddSubsystem<engine::Renderer>(Config());
        cameraObject = engine::CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->backgroundColor = kBackground;
    }
    void TearDown() override { engine.reset(); }
    virtual engine::RendererConfig Config() { return {}; }

    // World point -> the target pixel under it (origin top-left).
    std::pair<int, int> PixelAt(engine::Vec2 world) const {
        engine::Vec3 s = camera->WorldToScreenPoint({world, 0});
        return {static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(renderer->screen().height - s.y))};
    }
    engine::Color ColorAt(const engine::Image& img, engine::Vec2 world) const {
        auto [x, y] = PixelAt(world);
        return img.At(x, y);
    }

    std::unique_ptr<engine::Engine> engine;
    engine::Renderer* renderer = nullptr;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
};

}  // namespace render_test
