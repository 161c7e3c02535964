/*
 * Brings up the game's subsystems and main scene, adds the menu prefab to it, and turns clicks
 * into pointer events at a button's centre. SetUp goes in order: data, engine, scene, one frame,
 * then the menu, which must be the view controller's main view before ShowMain is called. The
 * tests then move time on through the engine's frames.
 */
#include "mainmenu/menu_fixture.h"

#include "platform/engine/input/input.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/templates.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "shell/core/resources_cache.h"
#include "shell/game_app.h"
#include "shell/screens/view_controller.h"
#include "shell/ui/base_button.h"

void MainMenuTest::SetUp() {
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = dir.path().string();
    setup.drawEveryFrame = false;
    ASSERT_TRUE(OpenGameData(setup));
    engine_ = std::make_unique<engine::Engine>();
    AddGameSubsystems(*engine_, setup);
    ASSERT_NE(LoadMainScene(setup), nullptr);
    Frame();  // the app opens into play
    auto asset = ResourcesCache::Load<engine::TemplateAsset>("Prefabs/MainMenu");
    ASSERT_NE(asset, nullptr);
    menu_ = engine::templates::Instantiate(*asset, nullptr);
    ASSERT_TRUE(menu_);
    ASSERT_NE(ViewController::Instance, nullptr);
    ViewController::Instance->mainView = menu_.get();
    ViewController::Instance->ShowMain();
    Frame();
}

void MainMenuTest::TearDown() {
    // The engine goes first, so the settings store is still open while the engine shuts down.
    engine_.reset();
    engine::SettingsStore::Close();
}

void MainMenuTest::Click(BaseButton* button) {
    ASSERT_NE(button, nullptr);
    auto& rt = engine::ui::RectOf(*button->gameObject());
    engine::Rect r = rt.canvasRect();
    engine::Vec2 p = rt.canvas()->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    // Press and release each get a frame of their own, so the button sees the pointer down before
    // it goes up.
    engine::Input::Get()->InjectPointer(engine::PointerEventType::Pressed, p);
    Frame();
    engine::Input::Get()->InjectPointer(engine::PointerEventType::Released, p);
    Frame();
}
