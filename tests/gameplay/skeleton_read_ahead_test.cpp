// Every skeleton a level may show is read ahead on the read-ahead threads from
// start-up: opening the level, playing it and showing any hidden skeleton
// (the poses, the highlights, the impact, the level's own figures) read no
// file on the main thread.
#include <set>

#include <gmock/gmock.h>

#include "gameplay/game_world.h"
#include "platform/engine/settings_store.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_data.h"
#include "shell/game_app.h"

namespace {

class SkeletonReadAhead : public GameWorld, public ::testing::WithParamInterface<int> {
protected:
    // Boots as the game does, with the start-up read-ahead.
    void BootReadingAhead(int lv) {
        skeleton::ClearSkeletonDataCache();
        GameSetup setup;
        setup.headless = true;
        setup.dataDir = dir.path().string();
        setup.level = lv;
        setup.adNetwork = adNetwork;
        ASSERT_TRUE(OpenGameData(setup));
        ReadAheadForPlay(setup);
        engine_ = std::make_unique<engine::Engine>();
        AddGameSubsystems(*engine_, setup);
        ASSERT_NE(LoadMainScene(setup), nullptr);
        ASSERT_TRUE(RunUntil([] { return GameController::Instance && GameController::Instance->IsPlaying; }, 2));
    }
};

TEST_P(SkeletonReadAhead, NoSkeletonIsReadOnTheMainThread) {
    const int before = skeleton::SkeletonFilesReadOnLoad();
    BootReadingAhead(GetParam());
    RunSeconds(1);
    // Every skeleton of the scene, hidden ones included, made as if shown now.
    std::set<std::string> files;
    for (const auto& root : engine_->scene().roots())
        for (auto* anim : root->GetComponentsInChildren<skeleton::SkeletonAnimation>(true)) {
            files.insert(anim->skeletonData);
            EXPECT_NE(anim->data(), nullptr) << anim->skeletonData;
        }
    EXPECT_THAT(files, ::testing::IsSupersetOf({"Skeletons/pose", "Skeletons/head", "Skeletons/impact"}));
    EXPECT_EQ(skeleton::SkeletonFilesReadOnLoad(), before) << "a skeleton file was read on the main thread";
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0) << log.Text(engine::log::Level::Error);
}

// The plain levels, one with the hand tutorial, and levels with figures of their own.
INSTANTIATE_TEST_SUITE_P(Levels, SkeletonReadAhead, ::testing::Values(15, 26, 36, 40, 49, 77),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

}  // namespace
