/*
 * Reads a JSON list of keys into an AnimationCurve. Read takes the keys in turn, ReadKey accepts
 * either form of a key, and Number converts one value. Errors gain the field's name and the key's
 * index on the way out.
 */
#include "platform/tween/curve_field.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
float Number(const Json& j, const char* what) {
    if (!j.is_number()) throw FieldError(std::string("expected a number for the ") + what);
    try {
        return ReadFloatField(j);
    } catch (const FieldError& e) {
        throw FieldError(std::string(e.what()) + " for the " + what);
    }
}

tween::Keyframe ReadKey(const Json& j) {
    tween::Keyframe k;
    if (j.is_array()) {
        // Three values are refused: a lone slope would not say which side of the key it belongs
        // to.
        if (j.size() != 2 && j.size() != 4)
            throw FieldError("expected [time, value] or [time, value, inTangent, outTangent]");
        k.time = Number(j[0], "time");
        k.value = Number(j[1], "value");
        if (j.size() == 4) {
            k.inTangent = Number(j[2], "inTangent");
            k.outTangent = Number(j[3], "outTangent");
        }
        return k;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& name = it.key();
            if (name == "time") {
                k.time = Number(*it, "time");
            } else if (name == "value") {
                k.value = Number(*it, "value");
            } else if (name == "inTangent") {
                k.inTangent = Number(*it, "inTangent");
            } else if (name == "outTangent") {
                k.outTangent = Number(*it, "outTangent");
            } else {
                // Refusing unknown names keeps a misspelt slope from passing as a flat one.
                throw FieldError("unknown key field \"" + name + "\"");
            }
        }
        // Missing slopes stay 0, but a missing time or value is an error.
        if (!j.contains("time") || !j.contains("value")) throw FieldError("a key needs a time and a value");
        return k;
    }
    throw FieldError("expected a key as a list or an object");
}
}  // namespace

void FieldCodec<tween::AnimationCurve>::Read(tween::AnimationCurve& v, const Json& j, FieldContext&) {
    if (!j.is_array()) throw FieldError("expected a list of keys");
    std::vector<tween::Keyframe> keys;
    keys.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            keys.push_back(ReadKey(j[i]));
        } catch (const FieldError& e) {
            throw FieldError("key " + std::to_string(i) + ": " + e.what());
        }
        // Equal times fail too: times 0, 0.5, 0.5 stop at key 2. Evaluate's binary search relies
        // on this order.
        if (i > 0 && keys[i].time <= keys[i - 1].time)
            throw FieldError("key " + std::to_string(i) + ": times must increase");
    }
    // Assigned only once the whole list has passed, so a failed read leaves `v` as it was. An
    // empty list gives a curve without keys.
    v = tween::AnimationCurve(std::move(keys));
}

}  // namespace engine
