// What coins mean: a level's first win sends coins flying into the count,
// and coins buy a hint without a video.
#include "gameplay/game_world.h"
#include "gameplay/hand_tutorial.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/ui/text.h"
#include "shell/screens/popup_win.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"
#include "shell/ui/money_effect.h"
#include "shell/ui/notify.h"

namespace {

class Coins : public GameWorld {
protected:
    int Flying() const {
        return static_cast<int>(gc()->popupWin->gameObject()->GetComponentsInChildren<MoneyEffect>().size());
    }
    bool PopupOpen() const { return gc()->popupWin->gameObject()->activeInHierarchy(); }
};

TEST_F(Coins, FirstWinSendsCoinsIntoTheCount) {
    Boot(2);
    gc()->OnEndGame(true);
    ASSERT_TRUE(RunUntil([&] { return PopupOpen(); }, 1.5f));
    RunSeconds(0.55f);  // the zoom ends, the coins set off
    EXPECT_EQ(Flying(), PopupWin::kFirstWinCoins);
    EXPECT_EQ(GameManager::Coin, 0) << "a coin pays when it lands";
    ASSERT_TRUE(RunUntil([&] { return Flying() == 0; }, 2));
    EXPECT_EQ(GameManager::Coin, 15);
    EXPECT_EQ(LocalStore::Coin(), 15);
    EXPECT_EQ(gc()->popupWin->txtCoin->text, "15");
    EXPECT_EQ(gc()->txtCoin->text, "15");
    EXPECT_TRUE(Played("sfx_coins_land"));
    EXPECT_TRUE(Notify::instance->txtMessage->gameObject()->activeSelf());
    EXPECT_EQ(Notify::instance->txtMessage->text, "+15 coins!");
    RunSeconds(1.5f);
    EXPECT_FALSE(Notify::instance->txtMessage->gameObject()->activeSelf()) << "the banner goes by itself";

    // A second win of the same level gives nothing more.
    gc()->popupWin->OnReplay();
    RunSeconds(0.2f);
    gc()->OnEndGame(true);
    ASSERT_TRUE(RunUntil([&] { return PopupOpen(); }, 1.5f));
    RunSeconds(2);
    EXPECT_EQ(GameManager::Coin, 15);
    EXPECT_EQ(gc()->popupWin->txtCoin->text, "0") << "the count is this level play's";
}

// Coins picked up on the way are banked with the first win, one flying coin each.
TEST_F(Coins, PickedUpCoinsJoinTheFirstWin) {
    Boot(2);
    gc()->coinsPicked = 2;
    gc()->OnEndGame(true);
    ASSERT_TRUE(RunUntil([&] { return PopupOpen(); }, 1.5f));
    RunSeconds(0.55f);
    EXPECT_EQ(Flying(), PopupWin::kFirstWinCoins + 2);
    ASSERT_TRUE(RunUntil([&] { return Flying() == 0; }, 3));
    EXPECT_EQ(GameManager::Coin, 25);
    EXPECT_EQ(Notify::instance->txtMessage->text, "+25 coins!");
}

TEST_F(Coins, LeavingBeforeTheyLandStillPays) {
    Boot(2);
    gc()->OnEndGame(true);
    ASSERT_TRUE(RunUntil([&] { return PopupOpen(); }, 1.5f));
    RunSeconds(0.6f);
    ASSERT_GT(Flying(), 0);
    gc()->popupWin->OnNext();
    RunSeconds(0.2f);
    EXPECT_EQ(GameManager::Coin, 15);
    EXPECT_EQ(Flying(), 0);
}

// A player who leaves the popup as soon as its buttons are there, while
// the coins' banner is still up, does not find it standing over the next level.
class BannerOnLeaving : public Coins, public ::testing::WithParamInterface<const char*> {};

TEST_P(BannerOnLeaving, GoesWithThePopup) {
    Boot(2);
    gc()->OnEndGame(true);
    ASSERT_TRUE(RunUntil([&] { return PopupOpen(); }, 1.5f));
    RunSeconds(1.3f);  // the buttons have grown; the banner is still up
    engine::ui::Text* banner = Notify::instance->txtMessage.get();
    ASSERT_TRUE(banner->gameObject()->activeSelf());
    std::string leave = GetParam();
    if (leave == "next") gc()->popupWin->OnNext();
    if (leave == "replay") gc()->popupWin->OnReplay();
    if (leave == "levels") gc()->popupWin->OnSelectLevel();
    RunSeconds(3);
    EXPECT_FALSE(banner->gameObject()->activeSelf()) << "left by " << leave;
    EXPECT_EQ(GameManager::Coin, 15);
}

INSTANTIATE_TEST_SUITE_P(Buttons, BannerOnLeaving, ::testing::Values("next", "replay", "levels"));

TEST_F(Coins, CoinsBuyAHintWithoutAVideo) {
    Boot(2);
    GameManager::ChangeCoin(40);
    gc()->OnHint();
    ASSERT_TRUE(RunUntil([&] { return level() && level()->handTutorial->IsMove; }, 1));
    EXPECT_TRUE(gc()->isHint);
    EXPECT_EQ(GameManager::Coin, 40 - GameController::kHintCoins);
    EXPECT_FALSE(log.Contains("Show Rewarded Ad"));
    // Too few coins left: the bulb asks for a video again.
    gc()->OnReplay();
    RunSeconds(0.2f);
    gc()->OnHint();
    RunSeconds(0.1f);
    EXPECT_TRUE(log.Contains("Show Rewarded Ad"));
    EXPECT_EQ(GameManager::Coin, 40 - GameController::kHintCoins);
}

}  // namespace
