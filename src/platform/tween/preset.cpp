/*
 * Turns template fields into a running tween and lets code replay it by id. FieldCodec::Read
 * stores one to four raw numbers without knowing the kind; Build later checks them against the
 * kind through Convert, creates the tween and applies the settings. Start, Restart and Play build
 * only when the component holds no active tween, and otherwise reuse the one in tween_. The free
 * functions find presets by id, on one object or in the whole scene, and call these same methods.
 */
#include "platform/tween/preset.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"

namespace tween {

namespace {

const char* KindName(PresetKind k) {
    switch (k) {
        case PresetKind::Move: return "Move";
        case PresetKind::LocalMove: return "LocalMove";
        case PresetKind::Scale: return "Scale";
        case PresetKind::Rotate: return "Rotate";
        case PresetKind::LocalRotate: return "LocalRotate";
        case PresetKind::Fade: return "Fade";
        case PresetKind::Color: return "Color";
    }
    return "?";
}

// The value a preset kind tweens, built from the template's numbers.
struct KindValue {
    // Tells which of the three members below holds the value; Convert leaves the others at their
    // defaults. Build compares shapes to see whether "from" and "to" fit together.
    enum class Shape { Vec3, Float, Color } shape = Shape::Vec3;
    engine::Vec3 vec;
    float scalar = 0;
    engine::Color color;
};

// Fills `out` from `p` for `kind`; false when the count of numbers does not fit.
bool Convert(PresetKind kind, const PresetValue& p, KindValue& out) {
    const float* v = p.v;
    switch (kind) {
        case PresetKind::Move:
        case PresetKind::LocalMove:
            if (p.count != 2 && p.count != 3) return false;
            out.shape = KindValue::Shape::Vec3;
            out.vec = {v[0], v[1], p.count == 3 ? v[2] : 0.0f};
            return true;
        case PresetKind::Scale:
            if (p.count < 1 || p.count > 3) return false;
            out.shape = KindValue::Shape::Vec3;
            out.vec = p.count == 1 ? engine::Vec3{v[0], v[0], v[0]}
                                   : engine::Vec3{v[0], v[1], p.count == 3 ? v[2] : 1.0f};
            return true;
        case PresetKind::Rotate:
        case PresetKind::LocalRotate:
            // A single angle and three Euler angles get different shapes, because Build calls a
            // different Rotate overload for each.
            if (p.count == 1) {
                out.shape = KindValue::Shape::Float;
                out.scalar = v[0];
                return true;
            }
            if (p.count != 3) return false;
            out.shape = KindValue::Shape::Vec3;
            out.vec = {v[0], v[1], v[2]};
            return true;
        case PresetKind::Fade:
            if (p.count != 1 && p.count != 4) return false;
            out.shape = KindValue::Shape::Float;
            // Four numbers come from a colour text or a full list; only the fourth, the alpha,
            // counts here.
            out.scalar = p.count == 1 ? v[0] : v[3];
            return true;
        case PresetKind::Color:
            if (p.count != 3 && p.count != 4) return false;
            out.shape = KindValue::Shape::Color;
            out.color = {v[0], v[1], v[2], p.count == 4 ? v[3] : 1.0f};
            return true;
    }
    return false;
}

const char* Expected(PresetKind kind) {
    switch (kind) {
        case PresetKind::Move:
        case PresetKind::LocalMove: return "[x, y] or [x, y, z]";
        case PresetKind::Scale: return "a number, [x, y] or [x, y, z]";
        case PresetKind::Rotate:
        case PresetKind::LocalRotate: return "an angle or [x, y, z]";
        case PresetKind::Fade: return "an alpha";
        case PresetKind::Color: return "[r, g, b], [r, g, b, a] or a colour text";
    }
    return "";
}

}  // namespace

// Checks everything before it creates a tween, so a bad preset leaves a warning and an empty
// Tween, and nothing half set up starts to run.
Tween TweenPreset::Build() {
    engine::GameObject* object = target ? target.get() : gameObject();
    auto warn = [&](const std::string& what) {
        engine::log::Warning("TweenPreset \"{}\" on \"{}\": {}", id, gameObject()->name(), what);
    };
    if (!object) {
        warn("its target is gone");
        return {};
    }
    KindValue end, start;
    if (!Convert(kind, to, end)) {
        warn(fmt::format("{} needs \"to\" as {}", KindName(kind), Expected(kind)));
        return {};
    }
    // Both values must have the same shape, not only a valid count: a Rotate to 90 from [0, 0, 45]
    // is refused, since one is a Float and the other a Vec3.
    if (from.given() && (!Convert(kind, from, start) || start.shape != end.shape)) {
        warn(fmt::format("{} needs \"from\" like \"to\": {}", KindName(kind), Expected(kind)));
        return {};
    }

    Tween t;
    engine::Colorable* tint = nullptr;
    if (kind == PresetKind::Fade || kind == PresetKind::Color) {
        // The tint must be on the object itself; the search here does not go to its children.
        tint = object->GetComponent<engine::Colorable>();
        if (!tint) {
            warn(fmt::format("\"{}\" has nothing with a colour", object->name()));
            return {};
        }
    }
    bool euler = end.shape == KindValue::Shape::Vec3;
    switch (kind) {
        case PresetKind::Move: t = tween::Move(object, end.vec, duration); break;
        case PresetKind::LocalMove: t = tween::LocalMove(object, end.vec, duration); break;
        case PresetKind::Scale: t = tween::Scale(object, end.vec, duration); break;
        case PresetKind::Rotate:
            t = euler ? tween::Rotate(object, end.vec, duration) : tween::Rotate(object, end.scalar, duration);
            break;
        case PresetKind::LocalRotate:
            t = euler ? tween::LocalRotate(object, end.vec, duration)
                      : tween::LocalRotate(object, end.scalar, duration);
            break;
        case PresetKind::Fade: t = tween::Fade(tint, end.scalar, duration); break;
        case PresetKind::Color: t = tween::Color(tint, end.color, duration); break;
    }
    t.SetId(id).SetDelay(delay).SetLoops(loops, loopType).SetAutoKill(autoKill).SetUpdate(ignoreTimeScale);
    t.SetRelative(relative);
    if (curve.empty()) {
        t.SetEase(ease);
        // kNotGiven is NaN, which is unequal even to itself, so only isnan can detect it.
        if (!std::isnan(amplitude) || !std::isnan(period)) {
            // When just one of the two is given, the other keeps the ease's own value instead of
            // passing NaN on.
            EaseParams own = EaseParams::For(ease);
            t.SetEase(ease, std::isnan(amplitude) ? own.amplitude : amplitude,
                      std::isnan(period) ? own.period : period);
        }
    } else {
        // With a curve, the fields ease, amplitude and period are not read.
        t.SetEase(curve);
    }
    if (from.given()) {
        switch (start.shape) {
            case KindValue::Shape::Vec3: t.From(start.vec); break;
            case KindValue::Shape::Float: t.From(start.scalar); break;
            case KindValue::Shape::Color: t.From(start.color); break;
        }
    }
    return t;
}

void TweenPreset::Start() {
    // A Restart or Play called before Start may already have built the tween; a second one would
    // then drive the same value.
    if (autoPlay && !tween_.IsActive()) tween_ = Build();
}

// The target can be another object that outlives this one, so the tween is ended here explicitly.
void TweenPreset::OnDestroy() { tween_.Kill(); }

void TweenPreset::Restart() {
    if (tween_.IsActive()) {
        tween_.Restart();
    } else {
        tween_ = Build();
    }
}

void TweenPreset::Play() {
    // A completed tween that was kept is still active, so it needs its own test to be played from
    // the start again.
    if (!tween_.IsActive() || tween_.IsComplete()) {
        Restart();
    } else {
        tween_.Play();
    }
}

void TweenPreset::Pause() { tween_.Pause(); }
void TweenPreset::Complete() { tween_.Complete(); }
void TweenPreset::Kill() { tween_.Kill(); }

// The count is of presets with a matching id, and includes those whose Build only gave a warning.
// Several presets on one object may share an id; all of them restart.
int Restart(engine::GameObject* object, const std::string& id) {
    if (!object) return 0;
    int count = 0;
    for (TweenPreset* p : object->GetComponents<TweenPreset>()) {
        if (p->id != id) continue;
        p->Restart();
        ++count;
    }
    return count;
}

namespace {
template <class F>
int ForPresets(const std::string& id, F&& f) {
    // Without a current engine there is no scene to search, so the call does nothing and reports
    // 0.
    if (!engine::Engine::HasCurrent()) return 0;
    int count = 0;
    for (TweenPreset* p : engine::Engine::Current().scene().FindObjectsOfType<TweenPreset>()) {
        if (p->id != id) continue;
        f(p);
        ++count;
    }
    return count;
}
}  // namespace

int RestartById(const std::string& id) {
    return ForPresets(id, [](TweenPreset* p) { p->Restart(); });
}
int PlayById(const std::string& id) {
    return ForPresets(id, [](TweenPreset* p) { p->Play(); });
}
int PauseById(const std::string& id) {
    return ForPresets(id, [](TweenPreset* p) { p->Pause(); });
}

namespace {
// Runs during static initialisation, ahead of the statics defined further down in this file. The
// names stand in enumerator order: the ease list is built by index and the PresetKind list follows
// its enum, so a new kind must be added at the same place in both.
const bool kEnumsDeclared = [] {
    std::vector<std::string> eases;
    for (int i = 0; i < kEaseCount; ++i) eases.emplace_back(EaseName(static_cast<Ease>(i)));
    engine::DeclareEnum<Ease>(std::move(eases));
    engine::DeclareEnum<LoopType>({"Restart", "Yoyo", "Incremental"});
    engine::DeclareEnum<PresetKind>({"Move", "LocalMove", "Scale", "Rotate", "LocalRotate", "Fade", "Color"});
    return true;
}();
}  // namespace

// Only id, kind and to are marked Required; the other fields have defaults in the class.
HH_COMPONENT(TweenPreset, "TweenPreset",
             .Field("id", &TweenPreset::id, engine::Required)
                 .Field("kind", &TweenPreset::kind, engine::Required)
                 .Field("target", &TweenPreset::target)
                 .Field("from", &TweenPreset::from)
                 .Field("to", &TweenPreset::to, engine::Required)
                 .Field("relative", &TweenPreset::relative)
                 .Field("duration", &TweenPreset::duration)
                 .Field("delay", &TweenPreset::delay)
                 .Field("ease", &TweenPreset::ease)
                 .Field("amplitude", &TweenPreset::amplitude)
                 .Field("period", &TweenPreset::period)
                 .Field("curve", &TweenPreset::curve)
                 .Field("loops", &TweenPreset::loops)
                 .Field("loopType", &TweenPreset::loopType)
                 .Field("autoPlay", &TweenPreset::autoPlay)
                 .Field("autoKill", &TweenPreset::autoKill)
                 .Field("ignoreTimeScale", &TweenPreset::ignoreTimeScale));

}  // namespace tween

namespace engine {

// Clears the value first, so a shorter list leaves zeros behind its numbers: [3, 4] gives 3, 4, 0,
// 0 with count 2. A text is read as a colour and gives count 4. An empty list, a longer one or
// another JSON type throws.
void FieldCodec<tween::PresetValue>::Read(tween::PresetValue& v, const Json& j, FieldContext&) {
    v = {};
    if (j.is_number()) {
        v.v[0] = ReadFloatField(j);
        v.count = 1;
        return;
    }
    if (j.is_string()) {
        engine::Color c = ReadColor(j);
        v = tween::PresetValue::Of(c);
        return;
    }
    if (j.is_array() && !j.empty() && j.size() <= 4) {
        ReadFloats(j, v.v, 1, 4);
        v.count = static_cast<int>(j.size());
        return;
    }
    throw FieldError("expected a number, a list of 1 to 4 numbers or a colour \"#rrggbb\"");
}

}  // namespace engine
