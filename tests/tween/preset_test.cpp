// Preset tweens: declared in templates, played and restarted by id.
#include "platform/engine/core/type_registry.h"

#include <nlohmann/json.hpp>

#include "platform/tween/preset.h"
#include "support/fields.h"
#include "tween_fixture.h"

using engine::Vec3;
using tween::Ease;
using tween::PresetKind;
using tween::PresetValue;
using tween::TweenPreset;
using tween_test::TweenTest;

namespace {

// Reads template fields into `preset` as the template loader does.
void ReadFields(TweenPreset& preset, const engine::Json& fields) {
    // ASSERT_NE leaves only this helper, not the calling test. A value that cannot be read is
    // reported by a thrown engine::FieldError.
    const engine::ComponentType* type = engine::TypeRegistry::Get().Find("TweenPreset");
    ASSERT_NE(type, nullptr);
    testing_support::NoReferences refs;
    // Required fields are not demanded here, so a test may pass only the fields it is about.
    // Fields read earlier into the same preset can be overwritten by a second read.
    testing_support::ReadFields(preset, *type, fields, refs);
}

// Auto-play is switched off so that a preset runs only when a test asks for it. The returned
// pointer lets the caller set further fields, such as a start value or an ease, before the first
// play builds the tween.
TweenPreset* AddPreset(engine::GameObject* o, std::string id, PresetKind kind, PresetValue to, float duration) {
    auto* p = o->AddComponent<TweenPreset>();
    p->id = std::move(id);
    p->kind = kind;
    p->to = to;
    p->duration = duration;
    p->autoPlay = false;
    return p;
}

}  // namespace

TEST(TweenPresetFields, ReadFromATemplate) {
    const engine::ComponentType* type = engine::TypeRegistry::Get().Find("TweenPreset");
    ASSERT_NE(type, nullptr);
    for (const char* required : {"id", "kind", "to"}) EXPECT_TRUE(type->FindField(required)->required) << required;

    TweenPreset p;
    // The values keep the number of components given: "to" has two, "from" has three. The curve
    // mixes the three accepted forms of a key: time and value, a named object, and time and value
    // followed by both slopes.
    ReadFields(p, engine::Json::parse(R"({
        "id": "Out", "kind": "LocalMove", "to": [0, -180], "from": [0, 0, 1], "relative": true,
        "duration": 0.4, "delay": 0.1, "ease": "OutBack", "loops": 2, "loopType": "Yoyo",
        "autoPlay": false, "autoKill": true, "ignoreTimeScale": false,
        "curve": [[0, 0], {"time": 0.5, "value": 1.2, "inTangent": 1, "outTangent": -1}, [1, 1, 0, 0]]
    })"));
    EXPECT_EQ(p.id, "Out");
    EXPECT_EQ(p.kind, PresetKind::LocalMove);
    EXPECT_EQ(p.to.count, 2);
    EXPECT_EQ(p.to.v[1], -180);
    EXPECT_EQ(p.from.count, 3);
    EXPECT_TRUE(p.relative);
    EXPECT_FLOAT_EQ(p.duration, 0.4f);
    EXPECT_FLOAT_EQ(p.delay, 0.1f);
    EXPECT_EQ(p.ease, Ease::OutBack);
    EXPECT_EQ(p.loops, 2);
    EXPECT_EQ(p.loopType, tween::LoopType::Yoyo);
    EXPECT_FALSE(p.autoPlay);
    EXPECT_TRUE(p.autoKill);
    EXPECT_FALSE(p.ignoreTimeScale);
    ASSERT_EQ(p.curve.keys().size(), 3u);
    EXPECT_EQ(p.curve.keys()[1].outTangent, -1);

    // An ease by its number, a colour by its text.
    ReadFields(p, engine::Json::parse(R"({"ease": 32, "kind": "Color", "to": "#ff000080"})"));
    EXPECT_EQ(p.ease, Ease::Flash);
    EXPECT_EQ(p.to.count, 4);
    EXPECT_NEAR(p.to.v[3], 128 / 255.0f, 1e-6);
}

TEST(TweenPresetFields, BadValuesAreRefusedWithAReason) {
    struct Case {
        const char* fields;
        const char* reason;
    };
    // Each row gives a single field, so the refusal can come only from that one. Key numbers in
    // the reasons count from 0: two keys at time 0 are blamed on key 1.
    const Case cases[] = {
        {R"({"to": [1, 2, 3, 4, 5]})", "a list of 1 to 4 numbers"},
        {R"({"to": "red"})", "colour"},
        {R"({"kind": "Spin"})", "unknown member \"Spin\""},
        {R"({"ease": "Bouncy"})", "unknown member \"Bouncy\""},
        {R"({"curve": [[0, 0], [0, 1]]})", "key 1: times must increase"},
        {R"({"curve": [[0, 0, 1]]})", "key 0: expected [time, value]"},
        {R"({"curve": [{"time": 0, "value": 1, "slope": 2}]})", "unknown key field \"slope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        TweenPreset p;
        try {
            ReadFields(p, engine::Json::parse(c.fields));
            ADD_FAILURE() << "accepted";
        } catch (const engine::FieldError& error) {
            // Only a part of the message is compared, so the wording around the reason may change.
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

// The settings group: each button carries "In" and "Out"; opening restarts
// "Out" on every button, closing restarts "In", each done within 0.5 s.
TEST_F(TweenTest, PresetsRestartedById) {
    std::vector<engine::GameObject*> buttons;
    for (int i = 0; i < 2; ++i) {
        auto* b = Make("button", {0, 0, 0});
        // The targets differ per button, -2 and -4, so a value that ended up on the wrong button
        // would show.
        AddPreset(b, "Out", PresetKind::LocalMove, PresetValue::Of(Vec3{0, -2.0f * (i + 1), 0}), 0.4f);
        AddPreset(b, "In", PresetKind::LocalMove, PresetValue::Of(Vec3{0, 0, 0}), 0.4f);
        buttons.push_back(b);
    }
    e.RunFrames(30);  // nothing plays by itself
    EXPECT_EQ(buttons[1]->transform().localPosition().y, 0.0f);

    // Restart with an object reaches that object's presets alone, hence 1 per button. RestartById
    // below covers both buttons in one call and returns 2.
    for (auto* b : buttons) EXPECT_EQ(tween::Restart(b, "Out"), 1);
    // A 0.4 s move needs 24 frames; 30 leave a margin within the promised 0.5 s.
    e.RunFrames(30);
    EXPECT_EQ(buttons[0]->transform().localPosition().y, -2.0f);
    EXPECT_EQ(buttons[1]->transform().localPosition().y, -4.0f);

    EXPECT_EQ(tween::RestartById("In"), 2);
    e.RunFrames(30);
    EXPECT_EQ(buttons[1]->transform().localPosition().y, 0.0f);

    // A finished preset is kept and plays again from its start.
    EXPECT_EQ(tween::PlayById("Out"), 2);
    e.RunFrames(30);
    EXPECT_EQ(buttons[1]->transform().localPosition().y, -4.0f);

    // After a kill-all the presets are built afresh.
    tween::KillAll();
    EXPECT_EQ(tween::RestartById("In"), 2);
    e.RunFrames(30);
    EXPECT_EQ(buttons[0]->transform().localPosition().y, 0.0f);
    EXPECT_EQ(tween::Restart(buttons[0], "Missing"), 0);
}

// A spinning blade: played on its first frame, endless, paused on a win.
TEST_F(TweenTest, AutoPlayedPresetAndPause) {
    auto* blade = Make("blade");
    auto* spin = AddPreset(blade, "spin", PresetKind::LocalRotate, PresetValue::Of(360.0f), 1.0f);
    // These fields are set after the component is added but before a frame has run, which is in
    // time because auto-play begins on the first frame.
    spin->autoPlay = true;
    spin->ease = Ease::Linear;
    spin->loops = -1;
    spin->delay = 0.5f;
    // The 30 frames use up exactly the 0.5 s delay, so the angle is still 0. The next 15 are a
    // quarter of the 1 s turn: 90 degrees.
    e.RunFrames(30);  // it starts on its first frame, which counts toward the delay
    EXPECT_NEAR(blade->transform().localRotation(), 0, 1e-3);
    e.RunFrames(15);
    EXPECT_NEAR(blade->transform().localRotation(), 90, 0.01);
    blade->GetComponentInChildren<TweenPreset>()->Pause();
    e.RunFrames(30);
    EXPECT_NEAR(blade->transform().localRotation(), 90, 0.01);
    // Play resumes where Pause stopped, without a new delay: 90 degrees plus another quarter turn
    // gives 180. A restart would have spent these frames in the delay.
    EXPECT_EQ(tween::PlayById("spin"), 1);
    e.RunFrames(15);
    EXPECT_NEAR(blade->transform().localRotation(), 180, 0.01);

    // Destroying the preset ends its tween.
    engine::Destroy(spin);
    e.Frame();
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, PresetKindsAndExplicitStarts) {
    auto* o = Make("o");
    auto* tint = o->AddComponent<tween_test::Tint>();
    // Three presets share one id on the same object, and one Restart starts them together. The
    // single number for the scale applies to x, y and z alike.
    AddPreset(o, "show", PresetKind::Fade, PresetValue::Of(1.0f), 0.2f)->from = PresetValue::Of(0.0f);
    AddPreset(o, "show", PresetKind::Scale, PresetValue::Of(1.5f), 0.2f)->from = PresetValue::Of(0.0f);
    auto* up = AddPreset(o, "show", PresetKind::Move, PresetValue::Of(Vec3{0, 1, 0}), 0.2f);
    up->relative = true;
    EXPECT_EQ(tween::Restart(o, "show"), 3);
    // Checked before a frame runs: waiting for the first update would show the object at its old
    // colour and size for a moment.
    EXPECT_EQ(tint->color().a, 0.0f);  // explicit starts apply at once
    EXPECT_EQ(o->transform().localScale().x, 0.0f);
    // 0.2 s is 12 frames. The end values are compared exactly, since the last update writes the
    // target itself and not a rounded step toward it.
    e.RunFrames(12);
    EXPECT_EQ(tint->color().a, 1.0f);
    EXPECT_EQ(o->transform().localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(Pos(o), (Vec3{0, 1, 0}));

    auto* paint = AddPreset(o, "paint", PresetKind::Color, PresetValue::Of(engine::Color{1, 0, 0, 1}), 0.1f);
    // Play on the component starts just this preset, with no search by id.
    paint->Play();
    e.RunFrames(6);
    EXPECT_EQ(tint->color(), (engine::Color{1, 0, 0, 1}));
}

TEST_F(TweenTest, PresetWithValuesThatDoNotFitWarnsAndPlaysNothing) {
    // The capture must exist before the restarts, as the warnings are logged while the tweens are
    // being built.
    tween_test::LogCapture log;
    auto* o = Make("button");
    AddPreset(o, "Out", PresetKind::Move, PresetValue::Of(3.0f), 0.5f);   // a move needs [x, y]
    AddPreset(o, "fade", PresetKind::Fade, PresetValue::Of(0.0f), 0.5f);  // nothing tinted here
    // The result counts presets with a matching id, not tweens started, so it is 1 even though the
    // preset cannot play.
    EXPECT_EQ(tween::Restart(o, "Out"), 1);
    EXPECT_EQ(tween::Restart(o, "fade"), 1);
    const auto warning = engine::log::Level::Warning;
    EXPECT_TRUE(log.Contains("TweenPreset \"Out\" on \"button\": Move needs \"to\" as [x, y] or [x, y, z]", warning));
    EXPECT_TRUE(log.Contains("TweenPreset \"fade\" on \"button\": \"button\" has nothing with a colour", warning));
    EXPECT_EQ(tween::ActiveCount(), 0);
    e.RunFrames(30);
    EXPECT_EQ(Pos(o), (Vec3{0, 0, 0}));
}

// A preset may tune its ease; without tuning the ease's own parameters hold,
// and a tween's second SetEase starts from the new ease's own parameters.
TEST_F(TweenTest, EaseTuningOfPresetsAndItsReset) {
    struct Case {
        const char* name;
        float amplitude, period;  // NaN: not given
        Ease ease;
        tween::EaseParams expected;
    };
    // The mark for "not given" is NaN, because 0 is a real value for a period. NaN is unequal even
    // to itself, so code testing for it needs isnan and not ==.
    const float none = TweenPreset::kNotGiven;
    // Amplitude and period fall back separately: giving only the period keeps elastic's amplitude
    // of 1, and giving nothing keeps back's 1.70158.
    const Case cases[] = {
        {"elastic, untuned", none, none, Ease::OutElastic, {1, 0}},
        {"elastic, both given", 2, 0.5f, Ease::OutElastic, {2, 0.5f}},
        {"elastic, period only", none, 0.6f, Ease::OutElastic, {1, 0.6f}},
        {"back, amplitude only", 3, none, Ease::OutBack, {3, 0}},
        {"back, untuned", none, none, Ease::OutBack, {1.70158f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object per row keeps the rows apart, since the 1 s move of the row before is
        // still running.
        auto* o = Make(c.name, {0, 0, 0});
        auto* p = AddPreset(o, c.name, PresetKind::LocalMove, PresetValue::Of(Vec3{10, 0, 0}), 1.0f);
        p->ease = c.ease, p->amplitude = c.amplitude, p->period = c.period;
        EXPECT_EQ(tween::Restart(o, c.name), 1);
        e.RunFrames(6);  // 0.1 s in
        // The move goes from 0 to 10, so x / 10 is the eased value. Untuned OutBack gives about
        // 0.409 at 0.1 s and amplitude 3 about 0.514, far more apart than the tolerance.
        float t = o->transform().localPosition().x / 10;
        EXPECT_NEAR(t, tween::Evaluate(c.ease, 0.1f, c.expected), 2e-3);
    }

    auto* o = Make("reset", {0, 0, 0});
    // The amplitude 4 belongs to OutBack and must not carry over. With its own parameters
    // OutElastic is at 1 + 0.5 * sin(30 degrees) = 1.25 after 0.1 s, so x is near 12.5; an
    // amplitude left at 4 would swing well beyond that.
    tween::LocalMove(o, Vec3{10, 0, 0}, 1.0f).SetEase(Ease::OutBack, 4).SetEase(Ease::OutElastic);
    e.RunFrames(6);
    EXPECT_NEAR(o->transform().localPosition().x / 10, tween::Evaluate(Ease::OutElastic, 0.1f), 2e-3);
}
