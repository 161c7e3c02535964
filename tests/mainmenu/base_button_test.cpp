// The game's button: the press animation delays the action by two 0.1 s
// phases and drops clicks that arrive meanwhile; the click sound plays at once.
#include <algorithm>

#include "mainmenu/menu_fixture.h"
#include "shell/audio/sound_manager.h"

namespace {
long Played(const char* effect) {
    const auto& e = SoundManager::Instance()->playedEffects();
    return std::count(e.begin(), e.end(), effect);
}
}  // namespace

TEST_F(MainMenuTest, TwoQuickTapsRunTheActionOnceAfterThePressAnimation) {
    BaseButton* b = view()->buttonSetting.get();
    int actions = 0;
    b->onClick.AddListener([&] { ++actions; });
    long sounds = Played("sfx_button");
    Click(b);
    EXPECT_TRUE(b->isAnimRun);
    Click(b);  // two frames later
    // Twelve frames (0.2 s) from the first click's frame, counting it.
    engine_->RunFrames(8);
    EXPECT_EQ(actions, 0);
    EXPECT_GT(b->transform().localScale().x, 1.0f);
    Frame();
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(b->isAnimRun);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 1.0f);
    RunSeconds(0.5f);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Played("sfx_button") - sounds, 1);
}

TEST_F(MainMenuTest, ButtonWithoutPressAnimationActsAtOnceAndStillClicks) {
    BaseButton* b = view()->buttonSetting.get();
    b->isEffect = false;
    int actions = 0;
    b->onClick.AddListener([&] { ++actions; });
    long sounds = Played("sfx_button");
    Click(b);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Played("sfx_button") - sounds, 1);
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 1.0f);
}
