// The end of the game: winning the last level marks every level won, the
// level-complete popup says the game is complete, and what follows is the
// last level again or the level list, never a word about missing levels.
#include <filesystem>

#include "gameplay/game_world.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui/text.h"
#include "shell/screens/popup_win.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"

namespace {

class GameEnd : public GameWorld {
protected:
    void SetUp() override {
        // The fixture's level 80 (two drags down onto two finish nodes).
        engine::resources::AddRoot((std::filesystem::path(HANDHOLD_TEST_FIXTURES) / "assets").string());
    }
    PopupWin* Popup() const { return engine::FindObjectOfType<PopupWin>(); }
    void WinLevel() {
        Drag({-1.5f, 4}, {-1.5f, 0.5f});
        RunSeconds(1.5f);
        Drag({1.5f, 4}, {1.5f, 0.5f});
        ASSERT_TRUE(RunUntil([this] { return gc()->lastOutcome != GameController::Outcome::None; }, 8));
        ASSERT_EQ(gc()->lastOutcome, GameController::Outcome::Win);
        ASSERT_TRUE(RunUntil([this] { return Popup() && Popup()->gameObject()->activeInHierarchy(); }, 3));
    }
};

TEST_F(GameEnd, WinningTheLastLevelCompletesTheGame) {
    Boot(80);
    GameManager::Instance()->ChangeLevel(80);  // a player who got this far
    ASSERT_FALSE(LocalStore::IsWinAll());
    WinLevel();
    EXPECT_TRUE(LocalStore::IsWinAll());
    EXPECT_EQ(LocalStore::BiggestPlayLevel(), 80);
    EXPECT_EQ(GameManager::CurrentLevel, 80);
    ASSERT_NE(Popup()->txtTitle.get(), nullptr);
    EXPECT_EQ(Popup()->txtTitle->text, PopupWin::kGameComplete);

    // Next on the last level plays it again; no toast about levels to come.
    RunSeconds(1.5f);
    engine::Handle<PopupWin> popup = Popup();
    popup->OnNext();
    RunSeconds(0.5f);
    EXPECT_EQ(GameManager::CurrentLevel, 80);
    ASSERT_NE(level(), nullptr);
    EXPECT_TRUE(gc()->IsLive());
    EXPECT_FALSE(log.Contains("cannot be played"));
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_FALSE(popup->gameObject()->activeInHierarchy());
}

TEST_F(GameEnd, OtherLevelsStayLevelComplete) {
    Boot(80);
    // A win of level 80 before: the heading of an earlier level is unchanged.
    LocalStore::SetIsWinAll(true);
    GameManager::Instance()->ChangeLevel(1);
    gc()->OnReplay();
    RunSeconds(0.3f);
    ASSERT_EQ(GameManager::CurrentLevel, 1);
    WinLevel();
    EXPECT_EQ(Popup()->txtTitle->text, PopupWin::kLevelComplete);
}

}  // namespace
