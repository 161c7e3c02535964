// The template fields of the drawing components, read as the template loader reads them.
#include "platform/engine/render/camera.h"

#include <nlohmann/json.hpp>

#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite_renderer.h"
#include "render_fixture.h"
#include "support/fields.h"

using namespace engine;

namespace {

// Creates the registered type and reads `fields` into it; returns the first error, or "".
template <class T>
std::string Read(const char* type, const Json& fields, T*& out, GameObject* owner) {
    // A failure comes back as text, so callers compare with "" and a failed assertion prints the
    // reason.
    const ComponentType* t = TypeRegistry::Get().Find(type);
    if (!t) return "unregistered";
    auto c = t->create();
    testing_support::NoReferences refs;
    try {
        // The fields are read before the component is attached. When a field is bad the function
        // returns from the catch, so the owner gets no half-filled component and `out` keeps the
        // value the caller gave it.
        testing_support::ReadFields(*c, *t, fields, refs);
    } catch (const FieldError& e) {
        return e.what();
    }
    // The cast is not checked at run time, so T must be the class registered under `type` or a
    // base of it.
    out = static_cast<T*>(owner->AttachComponent(c));
    return "";
}

TEST(DrawingFields, SpriteRenderer) {
    Engine e;
    SpriteRenderer* s = nullptr;
    ASSERT_EQ(Read("SpriteRenderer", Json::parse(R"({"sprite": "Sprites/node", "color": "#ff000080", "size": [2, 3],
                                  "pixelsPerUnit": 64, "pivot": [0, 1], "flipX": true, "flipY": false,
                                  "sortingOrder": 7})"),
                   s, CreateObject("o")),
              "");
    EXPECT_EQ(s->sprite(), "Sprites/node");
    // The colour's last two hex digits are its alpha: 0x80 is 128, out of 255.
    EXPECT_NEAR(s->color().a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(s->size(), Vec2(2, 3));
    EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 64);
    EXPECT_EQ(s->pivot(), Vec2(0, 1));
    EXPECT_TRUE(s->flipX());
    EXPECT_EQ(s->sortingOrder(), 7);
}

// Positions may have two or three numbers, and a colour may be a list or a hex string. The line
// and its material each have a "color" here, with different values, so mixing them up would show.
TEST(DrawingFields, LineRendererAndItsMaterial) {
    Engine e;
    LineRenderer* l = nullptr;
    ASSERT_EQ(
        Read("LineRenderer", Json::parse(R"({"positions": [[0, 0], [1, 2, 0]], "useWorldSpace": false, "width": 0.3,
                                  "color": [1, 0, 0], "textureMode": "Tile", "sortingOrder": -2,
                                  "material": {"texture": "Sprites/rope", "color": "#00ff00",
                                               "textureOffset": [0.5, 0], "textureScale": [2, 1]}})"),
             l, CreateObject("o")),
        "");
    EXPECT_EQ(l->positionCount(), 2);
    EXPECT_EQ(l->GetPosition(1), Vec3(1, 2, 0));
    EXPECT_FALSE(l->useWorldSpace());
    EXPECT_FLOAT_EQ(l->width(), 0.3f);
    EXPECT_EQ(l->textureMode(), LineTextureMode::Tile);
    EXPECT_EQ(l->material().texture, "Sprites/rope");
    // Six hex digits carry no alpha, so the colour comes out opaque.
    EXPECT_EQ(l->material().color, Color(0, 1, 0, 1));
    // The offset is written inside the material but read back from the renderer itself, while the
    // scale is read from the material.
    EXPECT_EQ(l->textureOffset(), Vec2(0.5f, 0));
    EXPECT_EQ(l->material().textureScale, Vec2(2, 1));
}

// A burst can be written as a pair or as an object with named members; the list here mixes both
// forms.
TEST(DrawingFields, ParticleSystemWithBursts) {
    Engine e;
    ParticleSystem* p = nullptr;
    ASSERT_EQ(Read("ParticleSystem", Json::parse(R"({"sprite": "Sprites/spark", "looping": false, "emissionRate": 0,
                                  "bursts": [[0, 20], {"time": 0.5, "count": 5}], "startSpeed": [1, 4],
                                  "gravity": [0, -9.8], "endColor": "#ffffff00", "playOnAwake": false})"),
                   p, CreateObject("o")),
              "");
    // This has to stop the test on failure, because the next lines index the second burst.
    ASSERT_EQ(p->bursts.size(), 2u);
    EXPECT_EQ(p->bursts[1].count, 5);
    EXPECT_FLOAT_EQ(p->bursts[1].time, 0.5f);
    EXPECT_FALSE(p->looping);
    EXPECT_EQ(p->startSpeed, Vec2(1, 4));
    EXPECT_FLOAT_EQ(p->endColor.a, 0);
}

TEST(DrawingFields, CameraFields) {
    Engine e;
    Camera* c = nullptr;
    ASSERT_EQ(Read("Camera", Json::parse(R"({"orthographicSize": 12.5, "backgroundColor": "#102030"})"), c,
                   CreateObject("o")),
              "");
    EXPECT_FLOAT_EQ(c->orthographicSize, 12.5f);
    // The template gives no alpha, so the expected value spells it out as ff.
    EXPECT_EQ(c->backgroundColor, Color::FromRGBA(0x102030ff));
}

// Each case has one mistake, and the error must name the member, value or list item at fault. A
// burst with a single number, for example, is reported as item 0 of its list.
TEST(DrawingFields, BadValuesSayWhatIsWrong) {
    Engine e;
    struct Case {
        const char* type;
        const char* fields;
        const char* message;  // part of the error
    } cases[] = {
        {"LineRenderer", R"({"material": {"texture": "a", "shine": 1}})", "\"shine\": unknown material field"},
        {"LineRenderer", R"({"material": {"color": "red"}})", "\"color\": expected a colour"},
        {"LineRenderer", R"({"material": 5})", "expected a material"},
        {"LineRenderer", R"({"textureMode": "Wrap"})", "unknown member \"Wrap\""},
        {"ParticleSystem", R"({"bursts": [[0.5]]})", "item 0: expected a burst"},
        {"SpriteRenderer", R"({"size": [1]})", "expected a list of 2 numbers"},
    };
    for (auto& c : cases) {
        // The cases cover several component types, so the shared base class serves as T. Starting
        // from null lets the last check prove that the failed read attached nothing.
        Component* out = nullptr;
        std::string error = Read(c.type, Json::parse(c.fields), out, CreateObject("o"));
        EXPECT_NE(error.find(c.message), std::string::npos) << c.fields << " gave: " << error;
        EXPECT_EQ(out, nullptr);
    }
}

// A plain string in place of the material object is taken as the texture, and the colour stays
// white, which leaves the texture untinted.
TEST(DrawingFields, AMaterialMayBeJustItsTexture) {
    Engine e;
    LineRenderer* l = nullptr;
    ASSERT_EQ(Read("LineRenderer", Json::parse(R"({"material": "Sprites/rope"})"), l, CreateObject("o")), "");
    EXPECT_EQ(l->material().texture, "Sprites/rope");
    EXPECT_EQ(l->material().color, Color::White());
}

}  // namespace
