// Catmull-Rom paths: through every point, at constant speed, in 3D.
#include <algorithm>

#include "platform/tween/path.h"
#include "tween_fixture.h"

using engine::Vec3;
using tween::Ease;
using tween_test::TweenTest;

TEST(CatmullRomPath, PassesThroughEveryPoint) {
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 2, 0}, {4, 2, 1}, {5, -1, 1}, {2, -3, -2}};
    tween::CatmullRomPath path(points);
    EXPECT_EQ(path.resolution(), 10);
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        Vec3 p = path.PointAt(path.LengthTo(i) / path.Length());
        SCOPED_TRACE(i);
        EXPECT_NEAR(p.x, points[i].x, 1e-4);
        EXPECT_NEAR(p.y, points[i].y, 1e-4);
        EXPECT_NEAR(p.z, points[i].z, 1e-4);
    }
    // Sampled finer, the measured length grows toward the curve's true length.
    float coarse = tween::CatmullRomPath(points, 1).Length();
    float fine = tween::CatmullRomPath(points, 100).Length();
    EXPECT_GT(path.Length(), coarse);
    EXPECT_NEAR(path.Length(), fine, fine * 0.01f);
    // A point given twice adds no length, no stop and no loop.
    tween::CatmullRomPath doubled({{0, 0, 0}, {0, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(doubled.points().size(), 2u);
    EXPECT_NEAR(doubled.Length(), 3, 1e-4);
    EXPECT_NEAR(doubled.PointAt(0.5f).x, 1.5f, 1e-3);
}

TEST_F(TweenTest, PathMoveVisitsEveryPointAtOneSpeed) {
    auto* coin = Make("coin", {0, 0, 0});
    // Stretches of 1 and 5 units: a linear path move still covers equal lengths
    // per frame, although the spline's own parameter runs five times slower on
    // the long stretches. The bends are gentle, so a frame's chord is its arc.
    const std::vector<Vec3> points = {{1, 0, 0}, {6, 0.5f, 1}, {7, 1, 1}, {12, 1.5f, 2}};
    bool arrived = false;
    tween::Path(coin, points, 1.0f).SetEase(Ease::Linear).OnComplete([&] { arrived = true; });
    // Where a walker at constant speed would be: the same spline measured finely.
    std::vector<Vec3> all = {{0, 0, 0}};
    all.insert(all.end(), points.begin(), points.end());
    tween::CatmullRomPath reference(all, 2000);
    std::vector<float> closest(points.size(), 1e9f);
    float longest = 0, worst = 0;
    Vec3 previous = Pos(coin);
    for (int frame = 1; frame <= 60; ++frame) {
        e.Frame();
        Vec3 p = Pos(coin);
        for (size_t i = 0; i < points.size(); ++i) closest[i] = std::min(closest[i], Vec3::Distance(p, points[i]));
        longest = std::max(longest, Vec3::Distance(p, previous));
        worst = std::max(worst, Vec3::Distance(p, reference.PointAt(frame / 60.0f)));
        previous = p;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(Pos(coin), points.back());
    // Each point lies within half a frame's travel of some frame's position.
    for (size_t i = 0; i < points.size(); ++i) EXPECT_LT(closest[i], longest * 0.5f + 1e-3f) << "point " << i;
    // Ten samples a stretch keep the walk within 0.2 % of the path's length of constant speed.
    EXPECT_LT(worst, reference.Length() * 0.002f);
}

// The hint hand travels a line of n points in n x 0.03 s, from its first point.
TEST_F(TweenTest, HintPathTakesThreeHundredthsOfASecondPerPoint) {
    auto* hand = Make("hand");
    std::vector<Vec3> line;
    for (int i = 0; i < 10; ++i) line.push_back({static_cast<float>(i), static_cast<float>(i % 2), 0});
    hand->transform().SetPosition(line.front());
    bool done = false;
    auto seq = tween::NewSequence();
    seq.Append(tween::Path(hand, line, line.size() * 0.03f).OnComplete([&] { done = true; }));
    e.RunFrames(17);
    EXPECT_FALSE(done);
    e.Frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(Pos(hand), line.back());
}

TEST_F(TweenTest, RelativePathAndLoops) {
    auto* o = Make("o", {10, 0, 0});
    tween::Path(o, {{1, 1, 0}, {2, 0, 0}}, 0.5f).SetRelative().SetLoops(2, tween::LoopType::Incremental);
    e.RunFrames(30);
    EXPECT_NEAR(Pos(o).x, 12, 1e-4);
    e.RunFrames(30);
    EXPECT_NEAR(Pos(o).x, 14, 1e-4);
    EXPECT_NEAR(Pos(o).y, 0, 1e-4);

    tween_test::LogCapture log;
    auto* p = Make("p", {1, 1, 1});
    bool done = false;
    tween::Path(p, {}, 0.1f).OnComplete([&] { done = true; });
    EXPECT_TRUE(log.Contains("without points", engine::log::Level::Warning));
    e.RunFrames(6);
    EXPECT_TRUE(done);
    EXPECT_EQ(Pos(p), (Vec3{1, 1, 1}));
}
