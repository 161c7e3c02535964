/*
 * Builds small canvases in a headless engine and checks what the labels, images and buttons on
 * them look like, mostly by reading pixels back from the renderer. A fixture test adds elements,
 * runs a frame so that they are drawn, captures the picture and compares colours at canvas points.
 * A change made after a frame shows only once another frame has run, so each capture follows its
 * own frame. Canvas coordinates grow upwards and captured rows grow downwards, and the fixture
 * converts between them. The tests that do not use the fixture check image fitting and text
 * rasterising by calling them directly, with no engine.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/font.h"
#include "platform/engine/ui/text.h"
#include "support/log_capture.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// A headless renderer of 540 x 960 pixels: with the scaler's 1080 x 1920
// reference one canvas unit is half a pixel.
class DrawFixture : public ::testing::Test {
public:
    DrawFixture() {
        renderer = engine.AddSubsystem<Renderer>();
        GameObject* obj = engine.scene().CreateObject("Canvas");
        canvas = obj->AddComponent<Canvas>();
        obj->AddComponent<CanvasScaler>();
        // The navy background covers the whole canvas and is created first, so it lies under
        // everything else. Where a test expects nothing to be drawn, it expects this colour.
        Image* bg = Panel("Background", {0, 0, 1080, 1920}, {0, 0, 0.5f, 1});
        // A full-size background would otherwise be a pointer target behind the buttons.
        bg->raycastTarget = false;
    }
    GameObject* Element(const std::string& name, Rect r, GameObject* parent = nullptr) {
        return PlaceElement(*canvas, name, r, parent);
    }
    // Returns the image, so that a test can go on to set its sprite or add a button to its object.
    Image* Panel(const std::string& name, Rect r, Color c, GameObject* parent = nullptr) {
        Image* img = Element(name, r, parent)->AddComponent<Image>();
        img->SetColor(c);
        return img;
    }
    // The captured colour at a canvas point.
    Color At(const engine::Image& frame, Vec2 canvasPoint) const {
        // Two canvas units make one pixel and the rows are flipped: canvas point (540, 1800) is
        // read at column 270, row 960 - 900 = 60.
        return frame.At(static_cast<int>(canvasPoint.x / 2), static_cast<int>(960 - canvasPoint.y / 2));
    }
    // Compares red, green and blue within about 5 steps of 255, which leaves room for rounding and
    // blending. Alpha is not compared.
    static void ExpectColor(Color got, Color want, const char* where) {
        EXPECT_NEAR(got.r, want.r, 0.02f) << where;
        EXPECT_NEAR(got.g, want.g, 0.02f) << where;
        EXPECT_NEAR(got.b, want.b, 0.02f) << where;
    }

    Engine engine;
    // Both pointers are set in the constructor and are not deleted by the fixture.
    Renderer* renderer = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(DrawFixture, ALabelRendersItsTextHeadless) {
    Panel("Bar", {0, 1700, 1080, 220}, {0, 0, 0.5f, 1})->raycastTarget = false;
    GameObject* obj = Element("Level", {140, 1700, 800, 220});
    auto* label = obj->AddComponent<Text>();
    label->SetText("Level 7");
    label->fontSize = 120;
    // The texture is made during a frame, not by SetText, so it can be checked only after this.
    engine.Frame();

    ASSERT_NE(label->texture(), nullptr);
    // Rasterised at the screen's density: 120 canvas units are 60 pixels.
    EXPECT_GT(label->texture()->width(), 120);
    EXPECT_GT(label->texture()->height(), 50);
    // The upper bound catches a label rasterised at 120 pixels instead of 60.
    EXPECT_LT(label->texture()->height(), 90);
    EXPECT_GT(label->bitmap().CoveredPixels(), 500);

    // White glyphs over the blue bar, centred in the label's rectangle.
    engine::Image frame = renderer->Capture();
    int white = 0, whiteOutside = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            Color c = frame.At(x, y);
            // The blue behind the text has no red or green, so only glyph pixels pass; faint edge
            // pixels are left out.
            bool bright = c.r > 0.8f && c.g > 0.8f;
            // The label's rectangle in pixels: x from 140 / 2 to 940 / 2, and rows 0 to 110,
            // because its top of 1920 is 960 pixels up and its bottom of 1700 is 850.
            bool inLabel = x >= 70 && x < 470 && y >= 960 - 960 && y < 960 - 850;
            (inLabel ? white : whiteOutside) += bright;
        }
    EXPECT_GT(white, 300);
    // One stray pixel is enough to fail, so text that spills over its rectangle is caught.
    EXPECT_EQ(whiteOutside, 0);
}

TEST_F(DrawFixture, ALabelRendersAgainOnlyWhenItsTextOrSizeChanges) {
    auto* label = Element("Coins", {0, 0, 600, 200})->AddComponent<Text>();
    label->SetText("120");
    engine.Frame();
    // The later check compares this pointer, so even an identical texture made anew would count as
    // rendering again.
    Texture* first = label->texture();
    int width = label->bitmap().width;
    ASSERT_NE(first, nullptr);

    label->SetColor({1, 0.8f, 0, 0.5f});
    label->transform().SetLocalScale({1.3f, 1.3f, 1});  // a press animation
    engine.RunFrames(2);
    EXPECT_EQ(label->texture(), first) << "colour and scale are tints of the same texture";

    label->SetText("12000");
    engine.Frame();
    // The bitmap's size is compared here, which shows that the new text was really rasterised.
    EXPECT_GT(label->bitmap().width, width);

    int height = label->bitmap().height;
    label->fontSize = 80;
    engine.Frame();
    EXPECT_GT(label->bitmap().height, height);

    label->SetText("");
    engine.Frame();
    // An empty label has no texture at all, so code that reads texture() must expect null.
    EXPECT_EQ(label->texture(), nullptr);
}

TEST_F(DrawFixture, ElementsDrawInHierarchyOrderWithGroupsAndMasks) {
    Panel("Red", {0, 0, 540, 960}, {1, 0, 0, 1});
    // Both panels cover x from 270 to 540, and the probe at x = 400 lies in that strip, where the
    // later one must win.
    Panel("Green", {270, 0, 540, 960}, {0, 1, 0, 1});  // later sibling: over the red
    GameObject* faded = Element("Faded", {0, 960, 540, 480});
    // The group's alpha applies to its children: the white panel inside is opaque itself and still
    // must not show.
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    Panel("Hidden", {0, 960, 540, 480}, {1, 1, 1, 1}, faded);
    GameObject* window = Element("Window", {540, 960, 540, 480});
    // The mask spans y from 960 to 1440 while its child reaches 1920. The probe at 1200 is inside
    // it, and the one at 1600 is on the part cut off.
    window->AddComponent<RectMask>();
    Panel("Tall", {540, 960, 540, 960}, {1, 1, 0, 1}, window);  // sticks out of its mask at the top
    Panel("Clear", {0, 1700, 1080, 220}, {1, 1, 1, 0});         // a transparent pad draws nothing
    engine.Frame();
    engine::Image frame = renderer->Capture();

    const Color navy{0, 0, 0.5f, 1};
    struct Probe {
        const char* where;
        Vec2 at;
        Color want;
    };
    for (const Probe& p :
         {Probe{"red only", {100, 500}, {1, 0, 0, 1}}, Probe{"green over red", {400, 500}, {0, 1, 0, 1}},
          Probe{"faded group", {200, 1200}, navy}, Probe{"inside the mask", {800, 1200}, {1, 1, 0, 1}},
          Probe{"clipped by the mask", {800, 1600}, navy}, Probe{"transparent pad", {540, 1800}, navy}})
        ExpectColor(At(frame, p.at), p.want, p.where);
}

TEST_F(DrawFixture, APressedButtonTakesItsPressedTint) {
    auto* events = engine.AddSubsystem<EventSystem>();
    // The image is white, so the captured colour is the button's tint itself.
    Image* img = Panel("Play", {340, 860, 400, 200}, {1, 1, 1, 1});
    auto* button = img->gameObject()->AddComponent<Button>();
    button->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    engine.Frame();
    ExpectColor(At(renderer->Capture(), {540, 960}), {1, 1, 1, 1}, "resting");
    events->PointerDown(0, canvas->CanvasToScreen({540, 960}));
    // The press changes the button's state; the new tint is visible only after this frame.
    engine.Frame();
    ExpectColor(At(renderer->Capture(), {540, 960}), {0.5f, 0.5f, 0.5f, 1}, "pressed");
    // The pointer is still down, yet the disabled tint must replace the pressed one.
    button->SetInteractable(false);
    engine.Frame();
    // The disabled tint of 0.78 at half alpha is mixed with the navy: red and green are 0.39, and
    // blue is 0.39 + 0.25 = 0.64.
    ExpectColor(At(renderer->Capture(), {540, 960}), {0.78f * 0.5f, 0.78f * 0.5f, 0.78f * 0.5f + 0.5f * 0.5f, 1},
                "disabled, half transparent over the navy");
}

TEST_F(DrawFixture, InjectedPointerInputReachesTheButtons) {
    engine.AddSubsystem<EventSystem>();
    auto* input = engine.AddSubsystem<Input>();
    Image* img = Panel("Next", {340, 860, 400, 200}, {1, 1, 1, 1});
    int clicks = 0;
    img->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Vec2 centre = canvas->CanvasToScreen({540, 960});
    EXPECT_EQ(centre, Vec2(270, 480));
    // Press and release go in on separate frames, and the two together must give exactly one
    // click.
    input->InjectPointer(PointerEventType::Pressed, centre);
    engine.Frame();
    input->InjectPointer(PointerEventType::Released, centre);
    engine.Frame();
    EXPECT_EQ(clicks, 1);
}

// A 100 x 100 picture: a red frame 25 wide around a blue middle. Written to a
// private file first and renamed, so test processes running side by side never
// read a half-written picture.
std::string FramePicture() {
    namespace fs = std::filesystem;
    // This directory is returned as the resource root, so the picture's name below it is
    // UiTest/frame, without the extension.
    fs::path dir = fs::path(HANDHOLD_BINARY_DIR) / "test_assets" / "ui";
    fs::create_directories(dir / "UiTest");
    fs::path file = dir / "UiTest" / "frame.svg";
    fs::path temp = file;
    // The process id keeps two test processes from writing to the same temporary file.
    temp += "." + std::to_string(getpid());
    // The stream is a temporary object, destroyed at the end of this statement. That flushes and
    // closes the file before it is renamed.
    std::ofstream(temp, std::ios::binary)
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
           "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
           "<rect x=\"25\" y=\"25\" width=\"50\" height=\"50\" fill=\"#0000ff\"/></svg>";
    // On the same file system the rename replaces an earlier picture in one step, so a reader
    // finds either the old file or the new one.
    fs::rename(temp, file);
    return dir.string();
}

TEST_F(DrawFixture, ImagesStretchFitOrSliceTheirSprite) {
    // The root must be known before the sprites below are looked up by name.
    resources::AddRoot(FramePicture());
    // Three images 400 x 200 side by side in rows: stretched, fitted, sliced.
    Image* stretched = Panel("Stretched", {340, 1400, 400, 200}, {1, 1, 1, 1});
    Image* fitted = Panel("Fitted", {340, 1000, 400, 200}, {1, 1, 1, 1});
    Image* sliced = Panel("Sliced", {340, 600, 400, 200}, {1, 1, 1, 1});
    for (Image* img : {stretched, fitted, sliced}) img->SetSprite("UiTest/frame");
    fitted->preserveAspect = true;
    sliced->type = ImageType::Sliced;
    // The borders match the picture's red frame, so the corners and edges keep their size and only
    // the blue middle is stretched.
    sliced->sliceBorder = {25, 25, 25, 25};
    engine.Frame();
    engine::Image frame = renderer->Capture();

    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, navy{0, 0, 0.5f, 1};
    struct Probe {
        const char* where;
        Vec2 at;
        Color want;
    };
    // Stretching multiplies x by 4, so the 25-wide frame covers 100 units and 50 in is still red.
    // Fitting multiplies both sides by 2: the square runs from x 440 to 640 with a frame of 50, so
    // 460 is red and 390 is outside. Sliced, 50 in is already past the frame and blue.
    for (const Probe& p : {
             // Stretched, the frame is 100 units wide at the sides.
             Probe{"stretched, 50 in", {390, 1500}, red},
             Probe{"stretched, middle", {540, 1500}, blue},
             // Fitted: a 200 x 200 square in the middle, nothing beside it.
             Probe{"fitted, beside", {390, 1100}, navy},
             Probe{"fitted, its frame", {460, 1100}, red},
             Probe{"fitted, middle", {540, 1100}, blue},
             // Sliced: the frame keeps its 25 units, the middle stretches.
             Probe{"sliced, 12 in", {352, 700}, red},
             Probe{"sliced, 50 in", {390, 700}, blue},
             Probe{"sliced, 12 from the top", {540, 788}, red},
         })
        ExpectColor(At(frame, p.at), p.want, p.where);
}

TEST(ImageFit, PreserveAspectCentresTheSpriteInTheRectangle) {
    struct Case {
        Rect area;
        Vec2 sprite;
        Rect want;
    };
    Image img;
    img.preserveAspect = true;
    // The smaller of the two scales wins, and the space left over is split evenly. A 100 x 100
    // sprite in 400 x 200 is scaled by 2, not 4, and starts at x = (400 - 200) / 2 = 100. A 30 x
    // 60 sprite in a square of 100 becomes 50 x 100, 25 in from the left edge at -50. A sprite
    // without a size gets the whole rectangle, as there is no ratio to keep.
    for (const Case& c : {Case{{0, 0, 400, 200}, {100, 100}, {100, 0, 200, 200}},
                          Case{{0, 0, 200, 400}, {200, 100}, {0, 150, 200, 100}},
                          Case{{-50, -50, 100, 100}, {30, 60}, {-25, -50, 50, 100}},
                          Case{{0, 0, 100, 100}, {0, 0}, {0, 0, 100, 100}}}) {
        Rect got = img.DrawnRect(c.area, c.sprite);
        EXPECT_EQ(got, c.want) << c.sprite.x << "x" << c.sprite.y;
    }
    img.preserveAspect = false;
    EXPECT_EQ(img.DrawnRect({0, 0, 400, 200}, {100, 100}), Rect(0, 0, 400, 200));
}

TEST(TextRaster, SizesFollowTheTextAndTheStyle) {
    std::string font = ResolveFontFile("");
    // Nothing below can be rasterised without a font file, so the test stops here if there is
    // none.
    ASSERT_FALSE(font.empty());
    auto raster = [&](const std::string& text, int size, int outline = 0, int wrap = 0) {
        return RasterizeText(text, TextStyle{font, size, outline, wrap, LineAlign::Left});
    };
    TextBitmap one = raster("Skip", 40);
    ASSERT_FALSE(one.empty());
    EXPECT_GT(one.CoveredPixels(), 100);
    // Empty text is a valid input and gives an empty bitmap.
    EXPECT_TRUE(raster("", 40).empty());
    EXPECT_GT(raster("Skip level", 40).width, one.width);
    EXPECT_GT(raster("Skip", 80).height, one.height);
    TextBitmap ringed = raster("Skip", 40, 3);
    // An outline of 3 adds 3 pixels on each side, so both dimensions grow by 6.
    EXPECT_EQ(ringed.width, one.width + 6);
    EXPECT_EQ(ringed.height, one.height + 6);
    // Wrapped at a narrow width, the words go on lines of their own.
    TextBitmap wrapped = raster("Watch a video to skip this level", 40, 0, 200);
    EXPECT_LE(wrapped.width, 200);
    // At this width the sentence needs at least three lines; the wrap must make the bitmap taller,
    // not cut the text off.
    EXPECT_GE(wrapped.height, 3 * one.height);
    // A line break in the text starts a new line even without a wrap width. Two pixels of slack
    // are allowed for the line spacing.
    EXPECT_GE(raster("Line one\nLine two", 40).height, 2 * one.height - 2);
}

TEST(TextRaster, AMissingFontFallsBackToTheDefaultWithAWarning) {
    // The capture has to be in place before the first lookup, which is the one that warns.
    testing_support::LogCapture capture;
    EXPECT_EQ(ResolveFontFile("Fonts/no_such_font"), ResolveFontFile(""));
    // The same missing name again: the result is the same, but no second warning is written.
    EXPECT_EQ(ResolveFontFile("Fonts/no_such_font"), ResolveFontFile(""));
    std::vector<std::string> lines = capture.At(log::Level::Warning);
    // Stops the test unless there is exactly one line, since the next check reads the first.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Fonts/no_such_font"), std::string::npos);
}

}  // namespace
}  // namespace ui_test
