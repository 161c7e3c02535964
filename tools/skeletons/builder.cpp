/*
 * Builds a skeleton and its animations as a JSON tree through chained calls, then prints it as
 * text. An Anim gathers timed keys in a tree of its own, and Skeleton::Animation copies that tree
 * in under a name, so finish an Anim before adding it. Times, positions, angles, scales and sizes
 * go through R, which keeps the text short and steady. Nothing here checks that a named bone, slot
 * or parent exists.
 */
#include "builder.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace skelgen {

// Rounds to four decimals: 0.12345678 becomes 0.1235. A tiny negative such as -0.00001 rounds to
// minus zero, which the comparison below turns into plain zero.
double R(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0.0" in the files
}

namespace {
// A null curve leaves the entry out altogether instead of writing null.
void SetCurve(Json& key, const char* curve) {
    if (curve != nullptr) key["curve"] = curve;
}
}  // namespace

Anim::Anim(double duration) { j_["duration"] = R(duration); }

// The bone's list is created on first use and later calls add to it. Keys stay in the order given
// and are not sorted by time, so pass them in ascending order. An empty key list leaves null in
// the tree.
Anim& Anim::Rotate(const std::string& bone, std::initializer_list<Angle> keys) {
    Json& list = j_["bones"][bone]["rotate"];
    for (const auto& k : keys) {
        Json key = {{"time", R(k.t)}, {"angle", R(k.angle)}};
        SetCurve(key, k.curve);
        list.push_back(key);
    }
    return *this;
}

Anim& Anim::Translate(const std::string& bone, std::initializer_list<XY> keys) {
    Json& list = j_["bones"][bone]["translate"];
    for (const auto& k : keys) {
        Json key = {{"time", R(k.t)}, {"x", R(k.x)}, {"y", R(k.y)}};
        SetCurve(key, k.curve);
        list.push_back(key);
    }
    return *this;
}

Anim& Anim::Scale(const std::string& bone, std::initializer_list<XY> keys) {
    Json& list = j_["bones"][bone]["scale"];
    for (const auto& k : keys) {
        Json key = {{"time", R(k.t)}, {"x", R(k.x)}, {"y", R(k.y)}};
        SetCurve(key, k.curve);
        list.push_back(key);
    }
    return *this;
}

// A null name is written as JSON null, a key that names no attachment. These keys take no curve.
Anim& Anim::Attach(const std::string& slot, std::initializer_list<Name> keys) {
    Json& list = j_["slots"][slot]["attachment"];
    for (const auto& k : keys) list.push_back({{"time", R(k.t)}, {"name", k.name ? Json(k.name) : Json(nullptr)}});
    return *this;
}

// Only the time is rounded; the colour goes in as given.
Anim& Anim::Color(const std::string& slot, std::initializer_list<Tint> keys) {
    Json& list = j_["slots"][slot]["color"];
    for (const auto& k : keys) {
        Json key = {{"time", R(k.t)}, {"color", k.color}};
        SetCurve(key, k.curve);
        list.push_back(key);
    }
    return *this;
}

Anim& Anim::DrawOrder(double t, std::initializer_list<const char*> order) {
    return DrawOrderList(t, std::vector<const char*>(order));
}

// Each call adds one key holding the full list of names. Starting from an array makes an empty
// order print as [] and not null.
Anim& Anim::DrawOrderList(double t, const std::vector<const char*>& order) {
    Json names = Json::array();
    for (const char* n : order) names.push_back(n);
    j_["drawOrder"].push_back({{"time", R(t)}, {"order", names}});
    return *this;
}

// The sections are created up front, so an empty one still prints as [] or {}.
Skeleton::Skeleton(const std::string& name) {
    j_["name"] = name;
    j_["bones"] = Json::array();
    j_["slots"] = Json::array();
    j_["attachments"] = Json::object();
    j_["animations"] = Json::object();
}

// With an empty parent only the name is written, and the position, rotation and scale passed in
// are dropped. Bones are listed in the order of the calls.
Skeleton& Skeleton::Bone(const std::string& name, const std::string& parent, double x, double y, double rotation,
                         double scaleX, double scaleY) {
    Json b = {{"name", name}};
    if (!parent.empty()) {
        b["parent"] = parent;
        b["x"] = R(x);
        b["y"] = R(y);
        b["rotation"] = R(rotation);
        b["scaleX"] = R(scaleX);
        b["scaleY"] = R(scaleY);
    }
    j_["bones"].push_back(b);
    return *this;
}

Skeleton& Skeleton::Slot(const std::string& name, const std::string& bone, const char* attachment, const char* color) {
    j_["slots"].push_back({{"name", name},
                           {"bone", bone},
                           {"attachment", attachment ? Json(attachment) : Json(nullptr)},
                           {"color", color}});
    return *this;
}

// Filed under slot and then name, so a second call with the same pair replaces the first.
Skeleton& Skeleton::Attachment(const std::string& slot, const std::string& name, const std::string& image, double width,
                               double height, double x, double y, double rotation) {
    j_["attachments"][slot][name] = {{"image", image},          {"x", R(x)},         {"y", R(y)},
                                     {"rotation", R(rotation)}, {"width", R(width)}, {"height", R(height)}};
    return *this;
}

// Stores a copy: later changes to anim do not reach the skeleton, and reusing a name replaces the
// earlier animation.
Skeleton& Skeleton::Animation(const std::string& name, const Anim& anim) {
    j_["animations"][name] = anim.json();
    return *this;
}

std::vector<std::string> Skeleton::AnimationNames() const {
    std::vector<std::string> names;
    for (auto it = j_["animations"].begin(); it != j_["animations"].end(); ++it) names.push_back(it.key());
    return names;
}

std::string Skeleton::Text() const {
    // Objects and arrays are opened down to `open` levels; below that each
    // value sits on one line.
    std::string out;
    // A lambda cannot call itself by name while its type is being deduced, so it is handed itself
    // as self.
    auto emit = [&](auto& self, const Json& v, int depth, int open) -> void {
        std::string pad(static_cast<size_t>(depth) * 2, ' ');
        std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
        // Empty containers are also dumped here, giving {} or [] on one line.
        if (depth >= open || !(v.is_object() || v.is_array()) || v.empty()) {
            out += v.dump();
            return;
        }
        out += v.is_object() ? "{\n" : "[\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            out += inner;
            int childOpen = open;
            if (v.is_object()) {
                // Dumping the key as JSON adds the quotes and any escapes it needs.
                out += Json(it.key()).dump() + ": ";
                // Attachments are nested one level deeper, by slot and then name. With the usual 2
                // a whole slot would share one line; 3 gives each attachment its own, just as each
                // bone has one.
                if (depth == 0 && it.key() == "attachments") childOpen = 3;
            }
            self(self, *it, depth + 1, childOpen);
            out += (i + 1 < v.size()) ? ",\n" : "\n";
        }
        out += pad + (v.is_object() ? "}" : "]");
    };
    emit(emit, j_, 0, 2);
    out += "\n";
    return out;
}

}  // namespace skelgen
