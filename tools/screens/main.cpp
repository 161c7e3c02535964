// Draws every screen a player meets at 9:16, 9:21 and 3:4, headless, through
// the real game: OUTPUT_DIR/<screen>_<shape>.png.
//   screens OUTPUT_DIR [--only SCREEN]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/settings_store.h"
#include "shell/game_app.h"
#include "shell/screens/key_controls.h"
#include "shell/screens/popup_quit.h"
#include "shell/screens/popup_setting.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"

namespace fs = std::filesystem;

namespace {

struct Shape {
    const char* name;
    int width, height;
};

// One picture to take: the level to load and the steps that bring the screen up once the scene is
// running.
struct Screen {
    const char* name;
    int level;
    std::function<void(engine::Engine&)> drive;
};

// Converts seconds to frames at 60 a second. Adding 0.5 rounds to the nearest frame, so 0.3 s
// gives 18 even if the float product falls just short of it.
void Run(engine::Engine& e, float seconds) { e.RunFrames(static_cast<int>(seconds * 60 + 0.5f)); }

// Needs a loaded scene, so call it only from a screen's drive step.
KeyControls* Keys() { return ViewController::Instance->GetComponent<KeyControls>(); }

// Starts the game anew for each picture, with a data folder named after the process and emptied
// first. What one screen saves, such as a won level, therefore cannot show up in the next.
bool Draw(const Shape& shape, const Screen& screen, const fs::path& out) {
    fs::path data = fs::temp_directory_path() / ("handhold-screens-" + std::to_string(::getpid()));
    fs::remove_all(data);
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = data.string();
    setup.level = screen.level;
    setup.width = shape.width;
    setup.height = shape.height;
    if (!OpenGameData(setup)) return false;
    LocalStore::SetBiggestPlayLevel(7);  // a list with passed, current and locked levels
    bool ok = false;
    {
        // The engine lives only inside this block. It is gone before the settings store closes and
        // the data folder is deleted below.
        engine::EngineConfig config;
        config.headless = true;
        engine::Engine e(config);
        AddGameSubsystems(e, setup);
        if (LoadMainScene(setup)) {
            // Lets the scene run for 18 frames before the screen's own steps touch it.
            Run(e, 0.3f);
            screen.drive(e);
            auto* renderer = e.GetSubsystem<engine::Renderer>();
            // The picture is of the state the drive step left behind. ok stays false if the scene
            // did not load or there is no renderer.
            ok = renderer && renderer->SaveScreenshot(out.string());
        }
    }
    engine::SettingsStore::Close();
    fs::remove_all(data);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [--only SCREEN]\n", argv[0]);
        return 2;
    }
    // Without a name after --only the filter stays empty and every screen is drawn.
    std::string only = argc >= 4 && std::string(argv[2]) == "--only" ? argv[3] : "";
    fs::path dir = argv[1];
    fs::create_directories(dir);
    const Shape shapes[] = {{"9x16", 540, 960}, {"9x21", 540, 1260}, {"3x4", 720, 960}};
    // The waits give each popup or view time to come up before the picture is taken. Win and rate
    // make the same call and differ in their level and wait.
    const std::vector<Screen> screens = {
        {"play", 3, [](engine::Engine& e) { Run(e, 1.0f); }},
        {"win", 2,
         [](engine::Engine& e) {
             GameController::Instance->OnEndGame(true);
             Run(e, 2.8f);
         }},
        {"rate", 5,
         [](engine::Engine& e) {
             GameController::Instance->OnEndGame(true);
             Run(e, 3.0f);
         }},
        {"settings", 3,
         [](engine::Engine& e) {
             Keys()->settingPopup->Show();
             Run(e, 0.8f);
         }},
        {"menu", 3,
         [](engine::Engine& e) {
             ViewController::Instance->ShowMain();
             Run(e, 0.8f);
         }},
        {"quit", 3,
         [](engine::Engine& e) {
             ViewController::Instance->ShowMain();
             Run(e, 0.3f);
             Keys()->quitPopup->Open();
             Run(e, 0.8f);
         }},
        {"levels", 3,
         [](engine::Engine& e) {
             ViewController::Instance->ShowLevel();
             Run(e, 0.8f);
         }},
    };
    // A failed picture is counted and the rest are still drawn; the exit code is 1 if there was at
    // least one failure.
    int failed = 0;
    for (const auto& screen : screens) {
        if (!only.empty() && only != screen.name) continue;
        for (const auto& shape : shapes) {
            fs::path out = dir / (std::string(screen.name) + "_" + shape.name + ".png");
            if (!Draw(shape, screen, out)) {
                std::fprintf(stderr, "screens: %s at %s could not be drawn\n", screen.name, shape.name);
                ++failed;
            } else {
                std::printf("%s\n", out.string().c_str());
            }
        }
    }
    return failed ? 1 : 0;
}
