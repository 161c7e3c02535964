/*
 * Checks how LineRenderer turns points into a textured strip, at two levels. The LineTest cases
 * put a line in a live scene, capture a frame and compare the colour under chosen world points.
 * The LineStrip cases call BuildStrip directly and read its vertices and indices, so they need no
 * engine or picture.
 */
#include "platform/engine/render/line_renderer.h"

#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

class LineTest : public RenderTest {
protected:
    // Needs the engine made by SetUp. The returned pointer belongs to the new object and must not
    // outlive it.
    LineRenderer* MakeLine(std::vector<Vec3> points, float width) {
        auto* l = CreateObject("line")->AddComponent<LineRenderer>();
        l->SetPositions(std::move(points));
        l->SetWidth(width);
        return l;
    }
};

TEST_F(LineTest, StripCoversItsWidthAlongEverySegment) {
    // An L: along y = 0 from x -3 to 2, then up to y 4; 1 unit wide, plain white.
    MakeLine({{-3, 0, 0}, {2, 0, 0}, {2, 4, 0}}, 1);
    Image img = renderer->Capture();
    // Half the width is 0.5, so 0.45 from the centre line is inside and 0.6 outside.
    struct Probe {
        Vec2 world;
        Color expected;
    } probes[] = {
        {{-2.9f, 0}, kWhite},      {{0, 0.45f}, kWhite},      {{0, -0.45f}, kWhite},    {{0, 0.6f}, kBackground},
        {{0, -0.6f}, kBackground}, {{-3.2f, 0}, kBackground},  // before the start
        {{2.4f, -0.4f}, kWhite},   {{2.4f, 0.4f}, kWhite},     // the mitred corner is filled
        {{2.45f, 3.9f}, kWhite},   {{1.55f, 2}, kWhite},      {{2.6f, 2}, kBackground}, {{2, 4.2f}, kBackground},
    };
    for (auto& p : probes)
        EXPECT_TRUE(Near(ColorAt(img, p.world), p.expected))
            << p.world.x << "," << p.world.y << ": " << Describe(ColorAt(img, p.world));
}

TEST_F(LineTest, LocalSpaceFollowsTheObject) {
    LineRenderer* l = MakeLine({{0, 0, 0}, {2, 0, 0}}, 0.5f);
    l->SetUseWorldSpace(false);
    l->transform().SetPosition({-1, 3, 0});
    // The quarter turn takes the local end (2, 0) to (0, 2), so the line ends at (-1, 5) in the
    // world.
    l->transform().SetRotation(90);
    Image img = renderer->Capture();
    EXPECT_TRUE(Near(ColorAt(img, {-1, 4}), kWhite));  // the line now runs up from (-1, 3)
    EXPECT_TRUE(Near(ColorAt(img, {0, 3}), kBackground));
}

TEST_F(LineTest, MaterialColourTimesLineColour) {
    LineRenderer* l = MakeLine({{-2, 0, 0}, {2, 0, 0}}, 1);
    l->SetColor({1, 0, 0, 1});
    // Channel by channel, (1, 1, 0) times (1, 0, 0) leaves red.
    l->SetMaterial({"Test/white", {1, 1, 0, 1}, {0, 0}, {1, 1}});
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), kRed));
}

TEST_F(LineTest, TextureRunsAlongTheLineAndScrollsWithItsOffset) {
    // The halves picture (red left, green right) stretched once over a line from x -4 to 4.
    LineRenderer* l = MakeLine({{-4, 0, 0}, {4, 0, 0}}, 1);
    l->SetMaterial({"Test/halves", Color::White(), {0, 0}, {1, 1}});
    struct Case {
        float offset;
        Color left, right;  // at x -2 and x 2
    } cases[] = {{0, kRed, kGreen}, {0.5f, kGreen, kRed}, {-0.5f, kGreen, kRed}, {1, kRed, kGreen}};
    for (auto& c : cases) {
        // The offset is added to u and wraps: x -2 has u 0.25, so 0.5 moves it to 0.75, green, and
        // -0.5 to -0.25, which wraps to 0.75 too.
        l->SetTextureOffset({c.offset, 0});
        Image img = renderer->Capture();
        EXPECT_TRUE(Near(ColorAt(img, {-2, 0}), c.left)) << c.offset;
        EXPECT_TRUE(Near(ColorAt(img, {2, 0}), c.right)) << c.offset;
    }
}

TEST_F(LineTest, TiledTextureKeepsTheImageShape) {
    // 1 unit wide and a 2:1 picture: one repeat every 2 units, from x -4.
    LineRenderer* l = MakeLine({{-4, 0, 0}, {4, 0, 0}}, 1);
    l->SetMaterial({"Test/halves", Color::White(), {0, 0}, {1, 1}});
    l->SetTextureMode(LineTextureMode::Tile);
    Image img = renderer->Capture();
    // Red covers -4 to -3, green -3 to -2, and so on; each probe is the middle of a half.
    for (float x : {-3.5f, -1.5f, 0.5f, 2.5f}) EXPECT_TRUE(Near(ColorAt(img, {x, 0}), kRed)) << x;
    for (float x : {-2.5f, -0.5f, 1.5f, 3.5f}) EXPECT_TRUE(Near(ColorAt(img, {x, 0}), kGreen)) << x;
}

TEST(LineStrip, CutWhereTheTextureRepeats) {
    // With length 2, repeat 1 and offset 0.5 the strip starts at u 0.5, so cuts fall at 0.5 and
    // 1.5 units and leave three pieces.
    struct Case {
        float length, repeat, offset;
        std::vector<std::pair<float, float>> pieces;  // u range of each piece
    } cases[] = {
        {3.5f, 1, 0, {{0, 1}, {0, 1}, {0, 1}, {0, 0.5f}}},
        {2, 1, 0.5f, {{0.5f, 1}, {0, 1}, {0, 0.5f}}},
        {1, 0, -0.25f, {{0.75f, 1}, {0, 0.75f}}},  // stretched once, scrolled back a quarter
        {1, 2, 0, {{0, 0.5f}}},
    };
    for (auto& c : cases) {
        std::vector<Vertex> v;
        std::vector<int> idx;
        LineRenderer::BuildStrip({{0, 0}, {c.length, 0}}, 0.2f, Color::White(), c.repeat, c.offset, 1, v, idx);
        // Each piece has its own 4 vertices and 6 indices. A wrong count stops the test, since the
        // loops below index v by piece.
        ASSERT_EQ(v.size(), c.pieces.size() * 4) << c.length << " / " << c.repeat;
        ASSERT_EQ(idx.size(), c.pieces.size() * 6);
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            // Vertex 0 lies at a piece's start and vertex 2 at its end.
            EXPECT_NEAR(v[i * 4].uv.x, c.pieces[i].first, 1e-5f) << "piece " << i;
            EXPECT_NEAR(v[i * 4 + 2].uv.x, c.pieces[i].second, 1e-5f) << "piece " << i;
        }
        // The pieces follow each other without gaps.
        for (size_t i = 1; i < c.pieces.size(); ++i) EXPECT_NEAR(v[i * 4].position.x, v[i * 4 - 2].position.x, 1e-5f);
        EXPECT_NEAR(v.back().position.x, c.length, 1e-5f);
    }
}

TEST(LineStrip, FewerThanTwoDistinctPointsDrawNothing) {
    std::vector<Vertex> v;
    std::vector<int> idx;
    // Two equal points give no direction to widen the strip across, so they count as one.
    LineRenderer::BuildStrip({{1, 1}, {1, 1}}, 1, Color::White(), 0, 0, 1, v, idx);
    EXPECT_TRUE(v.empty());
    LineRenderer::BuildStrip({{1, 1}}, 1, Color::White(), 0, 0, 1, v, idx);
    EXPECT_TRUE(idx.empty());
}

TEST_F(LineTest, MissingTextureWarnsOnceAndDrawsNothing) {
    LogCapture log;
    LineRenderer* l = MakeLine({{-2, 0, 0}, {2, 0, 0}}, 1);
    l->SetMaterial({"Test/no_rope", Color::White(), {0, 0}, {1, 1}});
    // Three frames meet the missing picture, but the warning must come once, not once per frame.
    engine->RunFrames(3);
    EXPECT_EQ(log.CountContaining(engine::log::Level::Warning, "Test/no_rope"), 1);
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), kBackground));
}

}  // namespace
