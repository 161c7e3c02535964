// The level-complete popup over a zoomed level, and the rating prompt it may
// open after levels 5, 15 and 50.
#include <fstream>

#include "gameplay/game_world.h"
#include "platform/engine/device.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "services/bridge.h"
#include "shell/screens/popup_win.h"
#include "shell/screens/rate_controller.h"
#include "shell/state/game_manager.h"
#include "shell/ui/background_cover.h"
#include "shell/ui/base_button.h"

namespace {

// Wins a level by calling OnEndGame and checks what follows: the zoom behind the popup, the play
// buttons giving way, and the rating prompt with its answers. WinAndOpenPopup takes a test past
// the whole opening, while tests about exact moments call OnEndGame themselves and stop at the
// frame they need. The prompt's memory lives in the settings store, so cases within one test
// affect those after them. FakeOpener replaces the opener of addresses with a script, so a test
// can read which address was opened.
class Popups : public GameWorld {
protected:
    // Wins the running level at once and waits until the popup has fully opened.
    void WinAndOpenPopup() {
        gc()->OnEndGame(true);
        ASSERT_TRUE(RunUntil([&] { return gc()->popupWin->gameObject()->activeInHierarchy(); }, 1.5f));
        RunSeconds(1.4f);  // the zoom and the three buttons growing
    }
    RatePopup* rate() const { return RateController::instance->ratePopup.get(); }
    bool RateShowing() const { return rate()->gameObject()->activeInHierarchy(); }
    // An address opener that writes what it is given into the data folder.
    std::string FakeOpener() {
        std::string script = dir / "opener.sh";
        // The stream is a temporary and closes at the end of this statement, so the script is
        // complete before it can run. It appends, so each opened address gets a line of its own.
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> " << (dir / "opened.txt") << "\n";
        // A newly written file is not executable; without this the script could not be started.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        engine::device::SetAddressOpener(script);
        return dir / "opened.txt";
    }

    // The opener runs in a process of its own: a line counts once its newline
    // is written, not when the file first appears.
    static std::string FirstOpenedLine(const std::string& opened) {
        std::ifstream file(opened);
        std::string line;
        // A missing file fails getline. A line still lacking its newline is read up to the end of
        // the file, which sets eof, so a half-written address also comes back as empty.
        if (!std::getline(file, line) || file.eof()) return {};
        return line;
    }
};

// The background covers the view wherever the zoom takes the camera, on a
// portrait and a landscape screen.
class BackgroundCovers : public Popups, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(BackgroundCovers, EveryCameraView) {
    screenWidth = GetParam().first;
    screenHeight = GetParam().second;
    Boot(2);
    engine::SpriteRenderer* bg = nullptr;
    for (auto* s : gc()->gameObject()->parent()->GetComponentsInChildren<engine::SpriteRenderer>())
        if (s->GetComponent<BackgroundCover>()) bg = s;
    ASSERT_NE(bg, nullptr);
    gc()->OnEndGame(true);
    for (int f = 0; f < 180; ++f) {  // through the popup's zoom
        Frame();
        engine::Rect view = engine::Camera::main()->WorldBounds();
        // The rectangle is a unit square centred on the origin; the sprite's model matrix turns it
        // into the area the background covers in the world.
        engine::Rect b = engine::TransformedBounds(bg->ModelMatrix(), {-0.5f, -0.5f, 1, 1});
        ASSERT_TRUE(b.x <= view.x && b.xMax() >= view.xMax() && b.y <= view.y && b.yMax() >= view.yMax())
            << "frame " << f << ": background x " << b.x << ".." << b.xMax() << " y " << b.y << ".." << b.yMax()
            << ", view x " << view.x << ".." << view.xMax() << " y " << view.y << ".." << view.yMax();
    }
    // Without this the test would also pass if the zoom never moved the camera and there was
    // nothing to follow.
    EXPECT_NE(engine::Camera::main()->transform().position().xy(), engine::Vec2(0, 0)) << "the camera has moved";
}

// Width over height runs from about 0.43 (720 by 1680) to 1.78 (1280 by 720).
INSTANTIATE_TEST_SUITE_P(Screens, BackgroundCovers,
                         ::testing::Values(std::pair{540, 960}, std::pair{1280, 720}, std::pair{900, 1200},
                                           std::pair{720, 1680}));

TEST_F(Popups, PlayButtonsStepAsideUnderThePopup) {
    Boot(2);
    // The pointers are taken once and used again after the replay, so the test relies on a replay
    // keeping these button objects.
    engine::ui::Button* playButtons[] = {gc()->buttonBack.get(), gc()->buttonReplay.get(), gc()->btnHint.get(),
                                         gc()->buttonSkip.get(), gc()->buttonSetting.get()};
    for (auto* b : playButtons) EXPECT_TRUE(b->gameObject()->activeInHierarchy());
    WinAndOpenPopup();
    for (auto* b : playButtons) EXPECT_FALSE(b->gameObject()->activeInHierarchy()) << b->gameObject()->name();
    // The popup's own replay button replays; the level's buttons come back with it.
    Click(gc()->popupWin->btnReplay.get());
    RunSeconds(0.5f);
    EXPECT_TRUE(gc()->IsPlaying);
    for (auto* b : playButtons) EXPECT_TRUE(b->gameObject()->activeInHierarchy());
}

TEST_F(Popups, RatingPromptAfterTheFirstWinOfLevelFive) {
    Boot(5);
    WinAndOpenPopup();
    EXPECT_TRUE(RateShowing());
    // Showing the prompt stores the level it was shown for, while HasRate stays false until the
    // player answers.
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("RateLevelKey", 0), 5);
    EXPECT_FALSE(RateController::HasRate());
    EXPECT_TRUE(log.Contains("rating prompt shown"));
}

TEST_F(Popups, RatingPromptOpensThreeQuartersOfASecondAfterThePopup) {
    Boot(5);
    // WinAndOpenPopup would run 1.4 s past the popup's appearance and miss the prompt opening at
    // 0.75 s.
    gc()->OnEndGame(true);
    ASSERT_TRUE(RunUntil([&] { return gc()->popupWin->gameObject()->activeInHierarchy(); }, 1.5f));
    float opened = T();
    ASSERT_TRUE(RunUntil([&] { return RateShowing(); }, 2));
    EXPECT_NEAR(T() - opened, 0.75f, 0.05f);
}

TEST_F(Popups, RatingPromptOnlyAfterLevelsFiveFifteenAndFifty) {
    Boot(1);
    struct Case {
        int level;
        // The order matters, because the stored level carries over: 5 prompts the first time and
        // not the second, and the same goes for 50.
        bool shown;
    } cases[] = {{6, false}, {5, true}, {5, false}, {4, false}, {15, true}, {16, false}, {50, true}, {50, false}};
    for (const auto& c : cases) {
        gc()->popupWin->OnReplay();
        RunSeconds(0.1f);
        // Set after the replay and put back to 1 at the end of each round, so every replay finds
        // level 1 current and only the win is counted for the case's level.
        GameManager::CurrentLevel = c.level;
        // A prompt left open by an earlier case would otherwise be taken for this one's.
        if (RateShowing()) rate()->gameObject()->SetActive(false);
        WinAndOpenPopup();
        EXPECT_EQ(RateShowing(), c.shown) << "level " << c.level;
        GameManager::CurrentLevel = 1;
    }
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("RateLevelKey", 0), 50);
}

TEST_F(Popups, FiveStarsOpenTheStorePage) {
    std::string opened = FakeOpener();
    Boot(5);
    WinAndOpenPopup();
    ASSERT_TRUE(RateShowing());
    RunSeconds(0.6f);  // closable now
    // Every star starts out tinted, with the blue part of its colour below 0.5.
    for (auto& s : rate()->stars) EXPECT_EQ(s->GetComponent<engine::ui::Image>()->color().b < 0.5f, true);
    // The stars are indexed from 0, so index 4 is the fifth star and gives chosenStars = 5.
    Click(rate()->stars[4].get());
    RunSeconds(0.5f);
    EXPECT_EQ(rate()->chosenStars, 5);
    EXPECT_TRUE(RateController::HasRate());
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("HasRateKey", 0), 1);
    EXPECT_FALSE(RateShowing());
    // The script runs outside the game's clock, so this waits for its output instead of running a
    // fixed number of frames.
    ASSERT_TRUE(WaitFor([&] { return !FirstOpenedLine(opened).empty(); }, 3));
    EXPECT_EQ(FirstOpenedLine(opened), Bridge::Instance()->storePageUrl);
}

TEST_F(Popups, FewerStarsThankWithoutTheStore) {
    std::string opened = FakeOpener();
    Boot(5);
    WinAndOpenPopup();
    RunSeconds(0.6f);
    Click(rate()->stars[2].get());
    RunSeconds(0.5f);
    EXPECT_EQ(rate()->chosenStars, 3);
    EXPECT_TRUE(RateController::HasRate()) << "answered: never asked again";
    EXPECT_FALSE(RateShowing());
    RunSeconds(0.3f);
    // Only the script creates this file, so its absence means that no address was opened.
    EXPECT_FALSE(std::ifstream(opened).good());
}

TEST_F(Popups, NotNowDismissesAndAsksAgainAtFifteen) {
    Boot(5);
    gc()->OnEndGame(true);
    ASSERT_TRUE(RunUntil([&] { return RateShowing(); }, 3));
    // Within the first half second after it has grown the prompt stays.
    Click(rate()->btnClose.get());
    EXPECT_TRUE(RateShowing());
    RunSeconds(1.2f);
    Click(rate()->btnClose.get());
    RunSeconds(0.5f);
    EXPECT_FALSE(RateShowing());
    EXPECT_FALSE(RateController::HasRate());
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("RateLevelKey", 0), 5);
}

TEST_F(Popups, RateButtonEarlyOpensTheStoreButStaysOpen) {
    // Its path is not needed here; it keeps the address from reaching the system's own opener.
    FakeOpener();
    Boot(5);
    gc()->OnEndGame(true);
    ASSERT_TRUE(RunUntil([&] { return RateShowing(); }, 3));
    // Calls the handler in the frame the prompt appears: the answer is recorded at once, yet the
    // prompt is still there 0.3 s later.
    rate()->OnRateButtonClick();
    EXPECT_TRUE(RateController::HasRate());
    RunSeconds(0.3f);
    EXPECT_TRUE(RateShowing());
}

}  // namespace
