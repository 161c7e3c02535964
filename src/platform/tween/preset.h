#pragma once
// Preset tweens: a tween declared on an object in a template and played or
// restarted by its id, like the "In" and "Out" moves of the settings buttons.
//
//   {"type": "TweenPreset", "fields": {"id": "Out", "kind": "LocalMove",
//     "to": [0, -180], "duration": 0.4, "ease": "OutBack", "autoPlay": false}}
//
//   tween::Restart(button, "Out");
//
// A preset keeps its tween when it completes (autoKill false), paused at its
// end, so that a restart plays it again from the start values read the first
// time. If the tween is gone (killed, or autoKill set), a restart builds a
// fresh one, which reads the target's current value again.
#include <limits>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/type_registry.h"
#include "platform/tween/curve_field.h"
#include "platform/tween/tween.h"

namespace tween {

enum class PresetKind {
    Move,         // world position: [x, y] or [x, y, z]
    LocalMove,    // local position: the same
    Scale,        // local scale: s (uniform), [x, y] (z 1) or [x, y, z]
    Rotate,       // world rotation in degrees: z, or [x, y, z] Euler angles
    LocalRotate,  // local rotation: the same
    Fade,         // alpha of the object's tint: a
    Color,        // tint: [r, g, b], [r, g, b, a] or "#rrggbb(aa)"
};

// One to four numbers; a template gives a number, a list or a colour text.
struct PresetValue {
    float v[4] = {0, 0, 0, 0};
    int count = 0;  // 0: not given
    bool given() const { return count > 0; }
    static PresetValue Of(float a) { return {{a, 0, 0, 0}, 1}; }
    static PresetValue Of(engine::Vec3 p) { return {{p.x, p.y, p.z, 0}, 3}; }
    static PresetValue Of(engine::Color c) { return {{c.r, c.g, c.b, c.a}, 4}; }
};

class TweenPreset : public engine::Component {
public:
    static constexpr float kNotGiven = std::numeric_limits<float>::quiet_NaN();

    // Template fields.
    std::string id;
    PresetKind kind = PresetKind::Move;
    engine::Handle<engine::GameObject> target;  // empty: this object
    PresetValue from;                           // not given: the value when the tween first starts
    PresetValue to;
    bool relative = false;  // `to` is an offset from the start value
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    // The ease's tuning (overshoot, swing, period); not given: the ease's own.
    float amplitude = kNotGiven;
    float period = kNotGiven;
    AnimationCurve curve;  // when it has keys, the ease
    int loops = 1;         // -1: endless
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool autoKill = false;
    bool ignoreTimeScale = Defaults().ignoreTimeScale;

    void Start() override;
    void OnDestroy() override;

    // From the start, delay included; builds the tween when there is none.
    void Restart();
    // Resumes a paused tween; one that has finished or is gone plays again from the start.
    void Play();
    void Pause();
    void Complete();
    void Kill();
    Tween tween() const { return tween_; }

private:
    Tween Build();
    Tween tween_;
};

// Restarts the presets with this id on `object` (not its children); returns how many.
int Restart(engine::GameObject* object, const std::string& id);
// Restarts, or plays, every preset with this id on an active object of the scene.
int RestartById(const std::string& id);
int PlayById(const std::string& id);
int PauseById(const std::string& id);

}  // namespace tween

namespace engine {

template <>
struct FieldCodec<tween::PresetValue> {
    static std::string Kind() { return "tween value"; }
    static void Read(tween::PresetValue& v, const Json& j, FieldContext& ctx);
};

}  // namespace engine
