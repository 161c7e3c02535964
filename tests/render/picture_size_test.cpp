// A picture's size comes from what its file declares, never from
// rasterising it whole: the same size the SVG reader gives, and a huge
// declared size costs nothing until the picture is drawn, at the size it is
// shown.
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/render/sprite_renderer.h"
#include "render/render_fixture.h"

namespace {

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

// The size the SVG reader gives when it rasterises the file at its own size.
Vec2 ReaderSize(const std::string& file) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    SDL_Surface* s = rw ? IMG_LoadSVG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    Vec2 size = s ? Vec2(static_cast<float>(s->w), static_cast<float>(s->h)) : Vec2();
    if (s) SDL_FreeSurface(s);
    return size;
}

class PictureSize : public RenderTest {};

TEST_F(PictureSize, HugeDeclaredPictureIsDrawnAtTheSizeItIsShown) {
    EXPECT_EQ(renderer->context().ImageSize("Test/huge"), Vec2(20000, 20000));
    auto* o = CreateObject("huge");
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetSprite("Test/huge");
    s->SetSize({2, 2});
    EXPECT_TRUE(Near(ColorAt(renderer->Capture(), {0, 0}), kRed));
    Texture* t = renderer->context().GetTexture("Test/huge", 96, 96);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 128);
    EXPECT_EQ(t->sourceWidth(), 20000);
}

// Root attributes and the size the SVG reader gives them.
class DeclaredSvgSize : public RenderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeclaredSvgSize, MatchesTheReader) {
    fs::path dir = fs::path(TestAssets()) / "Test";
    std::string name = "declared_" + std::to_string(::getpid()) + "_" +
                       std::to_string(std::hash<std::string>{}(GetParam()));
    fs::path file = dir / (name + ".svg");
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" " << GetParam()
                        << "><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
    Vec2 expected = ReaderSize(file.string());
    EXPECT_EQ(renderer->context().ImageSize("Test/" + name), expected) << GetParam();
    fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Attributes, DeclaredSvgSize,
                         ::testing::Values("width=\"100\" height=\"50\"", "width=\"10.2mm\" height=\"33.3\"",
                                           "width=\"50\" viewBox=\"0 0 100 40.5\"", "viewBox=\"0,0,30,20\"",
                                           "width=\"2in\" height=\"1pt\"", "width=\"3cm\" height=\"2pc\"",
                                           "width=\"64px\" height=\"32px\"",
                                           "height='12' width='7.5' viewBox='0 0 1 1'"));

TEST_F(PictureSize, EveryShippedSvgHasTheReadersSize) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(HANDHOLD_SOURCE_ASSETS)) {
        if (entry.path().extension() != ".svg") continue;
        std::string relative = fs::relative(entry.path(), HANDHOLD_SOURCE_ASSETS).replace_extension().string();
        EXPECT_EQ(renderer->context().ImageSize(relative), ReaderSize(entry.path().string())) << relative;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST_F(PictureSize, PngLargerThanATextureIsRefusedBeforeDecoding) {
    // Only the header: a decoder would need 40,000 x 40,000 pixels of memory.
    fs::path file = fs::path(TestAssets()) / "Test" / ("wide_" + std::to_string(::getpid()) + ".png");
    const unsigned char header[] = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                    0,    0x9c, 0x40, 0,   0,    0x9c, 0x40, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    LogCapture log;
    EXPECT_EQ(renderer->context().ImageSize("Test/" + file.stem().string()), Vec2());
    EXPECT_EQ(log.CountContaining(engine::log::Level::Warning, "40000x40000"), 1);
    fs::remove(file);
}

}  // namespace

namespace {

using namespace engine;
using namespace render_test;

class ExactRaster : public RenderTest {
protected:
    // The texture a picture asked for at w x h gets while drawing into a 100 x 100 target.
    Texture* AskedWhileDrawing(const std::string& sprite, int w, int h) {
        auto target = renderer->context().CreateRenderTexture(100, 100);
        Texture* got = nullptr;
        renderer->RenderInto(*target, Affine2{}, 1, kBlack,
                             [&](RenderContext& ctx) { got = ctx.GetTexture(sprite, w, h); });
        return got;
    }
};

TEST_F(ExactRaster, PictureCoveringTheViewIsRasterisedAtExactlyItsSize) {
    Texture* covering = AskedWhileDrawing("Test/red", 100, 100);
    ASSERT_NE(covering, nullptr);
    EXPECT_EQ(covering->width(), 100);
    // Smaller than the view, or asked outside a pass: the size steps.
    EXPECT_EQ(AskedWhileDrawing("Test/red", 60, 60)->width(), 64);
    EXPECT_EQ(renderer->context().GetTexture("Test/red", 100, 100)->width(), 128);
}

TEST_F(ExactRaster, PictureWhoseSizeKeepsChangingFallsBackOnTheSteps) {
    EXPECT_EQ(AskedWhileDrawing("Test/white", 100, 100)->width(), 100);
    EXPECT_EQ(AskedWhileDrawing("Test/white", 110, 110)->width(), 110);
    EXPECT_EQ(AskedWhileDrawing("Test/white", 120, 120)->width(), 128);
    EXPECT_EQ(AskedWhileDrawing("Test/white", 100, 100)->width(), 100);
}

TEST_F(ExactRaster, OpaqueBackgroundCoversWhatIsBehindAndATintStillBlends) {
    auto* back = CreateObject("back")->AddComponent<SpriteRenderer>();
    back->SetSprite("Test/white");
    back->SetSize({30, 30});  // far beyond the view
    Image plain = renderer->Capture();
    EXPECT_TRUE(Near(ColorAt(plain, {0, 0}), kWhite));
    back->SetColor({1, 1, 1, 0.5f});
    Image tinted = renderer->Capture();
    // Half white over the camera's blue.
    EXPECT_TRUE(Near(ColorAt(tinted, {0, 0}), {0.5f, 0.5f, 1, 1}, 0.05f)) << Describe(ColorAt(tinted, {0, 0}));
}

}  // namespace
