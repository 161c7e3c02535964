// The win and lose poses: they replace the character cleanly and, in every
// level there is, stay wholly inside the play view while they play.
#include <filesystem>
#include <regex>

#include "gameplay/game_world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {

// Every level file shipped, so that levels added later are checked too.
std::vector<int> ShippedLevels() {
    std::vector<int> out;
    std::regex name(R"(level_(\d+)\.json)");
    for (const auto& e : std::filesystem::directory_iterator(std::string(HANDHOLD_SOURCE_ASSETS) + "/Levels")) {
        std::smatch m;
        std::string f = e.path().filename().string();
        if (std::regex_match(f, m, name)) out.push_back(std::stoi(m[1]));
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct PoseCase {
    int level;
    bool win;
};

std::vector<PoseCase> PoseCases() {
    std::vector<PoseCase> out;
    for (int lv : ShippedLevels()) {
        out.push_back({lv, true});
        out.push_back({lv, false});
    }
    return out;
}

class Poses : public GameWorld, public ::testing::WithParamInterface<PoseCase> {
protected:
    // The box around every visible picture of the pose skeleton, in world units.
    static engine::Rect PoseBounds(skeleton::SkeletonAnimation* anim) {
        std::vector<skeleton::PlacedAttachment> placed;
        for (auto* sk : anim->gameObject()->GetComponentsInChildren<skeleton::SkeletonAnimation>())
            sk->CollectAttachments(placed);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& a : placed) {
            engine::Rect r = engine::TransformedBounds(a.model, {-0.5f, -0.5f, 1, 1});
            x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.xMax()), y1 = std::max(y1, r.yMax());
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_P(Poses, StayWhollyInTheView) {
    const PoseCase c = GetParam();
    Boot(c.level);
    gc()->IsEnding = true;  // no gameplay runs beside the pose
    if (c.win)
        level()->WinPose(false);
    else
        level()->LosePose();
    engine::Rect view = engine::Camera::main()->WorldBounds();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int f = 0; f < 90; ++f) {  // the 1.5 s the pose plays before the outcome
        Frame();
        engine::Rect b = PoseBounds(player()->anim.get());
        if (b.width <= 0) continue;
        x0 = std::min(x0, b.x), y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.xMax()), y1 = std::max(y1, b.yMax());
    }
    ASSERT_LT(x0, x1) << "the pose shows nothing";
    EXPECT_TRUE(x0 >= view.x && x1 <= view.xMax() && y0 >= view.y && y1 <= view.yMax())
        << (c.win ? "win" : "lose") << " pose of level " << c.level << " spans x " << x0 << ".." << x1 << ", y " << y0
        << ".." << y1 << "; the view is x " << view.x << ".." << view.xMax() << ", y " << view.y << ".." << view.yMax();
}

INSTANTIATE_TEST_SUITE_P(Levels, Poses, ::testing::ValuesIn(PoseCases()), [](const auto& p) {
    return std::string(p.param.win ? "Win" : "Lose") + std::to_string(p.param.level);
});

// After a fall the pose shows where the level puts it: the fallen body is gone
// at once instead of fading out below it.
TEST_F(GameWorld, WinPoseLeavesNoGhost) {
    Boot(2);
    gc()->IsEnding = true;
    player()->body->transform().SetPosition({3.9f, -6, 0});  // fallen well below the pose
    level()->WinPose(false);
    Frame();
    EXPECT_FALSE(player()->character->activeInHierarchy());
    EXPECT_TRUE(player()->anim->gameObject()->activeInHierarchy());
}

// A pose shown where the body hangs still cross-fades from the character.
TEST_F(GameWorld, PoseAtTheBodyCrossFades) {
    Boot(2);
    gc()->IsEnding = true;
    engine::Vec2 b = player()->body->transform().position().xy();
    player()->DoLose(b, Level::GetAnimnationLose(2), true, false);
    Frame();
    EXPECT_TRUE(player()->character->activeInHierarchy());
    RunSeconds(0.4f);
    EXPECT_FALSE(player()->character->activeInHierarchy());
}

}  // namespace
