// A tap on a locked level says no where the player sees and hears it.
#include "level_list_fixture.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "services/toast_util.h"
#include "shell/audio/sound_manager.h"
#include "shell/screens/locked_level_refusal.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"

namespace {

// Searches all effects recorded so far, so true means played at some time, not by the latest
// action.
bool Played(const std::string& effect) {
    const auto& e = SoundManager::Instance()->playedEffects();
    return std::find(e.begin(), e.end(), effect) != e.end();
}

TEST_F(LevelListTest, LockedLevelShakesKnocksAndSaysWhichLevelOpensIt) {
    Boot(10);
    LevelCellView* cell = Cell(11);
    ASSERT_NE(cell, nullptr);
    engine::GameObject* tile = cell->button->gameObject();
    // Taken before the tap, as the shake moves the tile away from it.
    engine::Vec3 rest = tile->transform().localPosition();
    Tap(tile);
    EXPECT_TRUE(Played("sfx_locked"));
    ASSERT_TRUE(ToastUtil::currentClone);
    std::string shown;
    // Joins every text in the toast, so the comparison also fails if it shows anything extra.
    for (auto* t : ToastUtil::currentClone->GetComponentsInChildren<engine::ui::Text>()) shown += t->text;
    EXPECT_EQ(shown, "Finish level 10 to open it");
    // Tap has already run two frames; two more catch the shake under way, and thirty after that
    // let it settle.
    Frame();
    Frame();
    EXPECT_NE(tile->transform().localPosition().x, rest.x) << "the tile shakes";
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(tile->transform().localPosition().x, rest.x, 1e-3f) << "and comes back";
    EXPECT_EQ(GameManager::CurrentLevel, 10);
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::SelectLevel);
}

// Level 10 is the highest open level, right next to the locked ones, so it would catch a limit set
// one too low.
TEST_F(LevelListTest, OpenLevelsAreNotRefused) {
    Boot(10);
    Tap(Cell(10)->button->gameObject());
    EXPECT_FALSE(Played("sfx_locked"));
}

}  // namespace
