// Reduced motion, and touch targets big enough for a finger.
#include "gameplay/game_world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "shell/screens/fade_scene.h"
#include "shell/screens/key_controls.h"
#include "shell/screens/popup_quit.h"
#include "shell/screens/popup_setting.h"
#include "shell/screens/popup_win.h"
#include "shell/screens/rate_controller.h"
#include "shell/screens/view_controller.h"
#include "shell/store/local_store.h"

namespace {

// A 1080 x 1920 phone has about 400 pixels to the inch; the canvas is one unit a pixel there.
constexpr float kPhonePixelsPerMm = 400.0f / 25.4f;
// At about 15.75 pixels to the millimetre, 9 mm is some 142 pixels.
constexpr float kMinTargetMm = 9.0f;

TEST_F(GameWorld, EveryButtonIsAtLeastNineMillimetresOnAPhone) {
    screenWidth = 1080;
    screenHeight = 1920;
    Boot(2);
    // Every view once, so that the level list makes its rows.
    ViewController::Instance->ShowLevel();
    RunSeconds(0.3f);
    ViewController::Instance->ShowMain();
    RunSeconds(0.3f);
    ViewController::Instance->ShowGamePlay();
    RunSeconds(0.3f);
    // The popups, shown as they are when open.
    gc()->popupWin->gameObject()->SetActive(true);
    RateController::instance->ratePopup->OnOpen();
    ViewController::Instance->GetComponent<KeyControls>()->quitPopup->Open();
    ViewController::Instance->GetComponent<KeyControls>()->settingPopup->Show();
    RunSeconds(0.6f);
    int checked = 0;
    for (auto& root : engine::Engine::Current().scene().roots())
        for (auto* b : root->GetComponentsInChildren<engine::ui::Button>(true)) {
            auto& rt = engine::ui::RectOf(*b->gameObject());
            engine::ui::Canvas* canvas = rt.canvas();
            // Without a canvas there is no scale to turn its size into pixels, so the button is
            // neither measured nor counted.
            if (!canvas) continue;
            float pixels = canvas->scaleFactor();
            // Canvas units times the scale give pixels, and pixels over 15.75 give millimetres: at
            // scale 1 a side of 150 units is 9.5 mm and passes, one of 140 is 8.9 mm and fails.
            float w = rt.rect().width * pixels / kPhonePixelsPerMm, h = rt.rect().height * pixels / kPhonePixelsPerMm;
            EXPECT_GE(std::min(w, h), kMinTargetMm) << b->gameObject()->name() << " is " << w << " x " << h << " mm";
            ++checked;
        }
    // Keeps the test from passing with nothing measured: the loop alone would succeed if it found
    // no buttons.
    EXPECT_GT(checked, 20);
}

TEST_F(GameWorld, ReducedMotionKeepsTheCameraStillAndSkipsTheFlash) {
    Boot(2);
    LocalStore::SetReducedMotion(true);
    gc()->OnEndGame(true);
    ASSERT_TRUE(RunUntil([&] { return gc()->popupWin->gameObject()->activeInHierarchy(); }, 1.5f));
    // The popup is already up; the extra time lets a camera move or a scaling of the level show
    // before the checks.
    RunSeconds(1.5f);
    EXPECT_EQ(engine::Camera::main()->transform().position().xy(), engine::Vec2(0, 0)) << "no zoom";
    EXPECT_NEAR(level()->transform().localScale().x, 1, 1e-4f);
    EXPECT_NEAR(gc()->popupWin->btnNext->transform().localScale().x, 1, 1e-3f) << "the buttons still show";

    gc()->popupWin->OnReplay();
    RunSeconds(0.2f);
    // Taken before the loss: the handle turns false once this level is destroyed, which is how the
    // check after the loop knows that it was replaced.
    engine::Handle<Level> before = level();
    gc()->OnEndGame(false);
    bool flashed = false;
    for (int f = 0; f < 30; ++f) {
        Frame();
        // Looked at after each of the 30 frames and kept by |=, since a flash could be over by the
        // last one.
        flashed |= gc()->fadeScene->render->gameObject()->activeInHierarchy();
    }
    EXPECT_FALSE(flashed);
    EXPECT_FALSE(before) << "the level started again";
    EXPECT_TRUE(gc()->IsLive());
}

}  // namespace
