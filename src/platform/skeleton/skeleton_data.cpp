#include "platform/skeleton/skeleton_data.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/frame_timing.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/skeleton/animation_spans.h"

namespace skeleton {

using Json = nlohmann::json;

int SlotData::FindAttachment(std::string_view attachmentName) const {
    for (size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == attachmentName) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindBone(std::string_view boneName) const {
    for (auto& b : bones)
        if (b.name == boneName) return b.index;
    return -1;
}

int SkeletonData::FindSlot(std::string_view slotName) const {
    for (auto& s : slots)
        if (s.name == slotName) return s.index;
    return -1;
}

const Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
    auto it = animations.find(animationName);
    return it == animations.end() ? nullptr : &it->second;
}

namespace {

// A fault in the file: `place` is where, as a path of keys and list indices
// ("animations.z-win1.bones.head.rotate[1].curve").
struct ParseFault : std::runtime_error {
    ParseFault(std::string place_, const std::string& what) : std::runtime_error(what), place(std::move(place_)) {}
    std::string place;
};

std::string Key(const std::string& place, std::string_view key) {
    return place.empty() ? std::string(key) : place + "." + std::string(key);
}
std::string Index(const std::string& place, size_t i) { return place + "[" + std::to_string(i) + "]"; }

// A fault at `place` unless `ok`. A macro, so that the place and the message,
// texts built from the keys around, are only made for a fault: the pose
// skeleton checks some hundred thousand values.
#define SKELETON_EXPECT(ok, place, what)              \
    do {                                              \
        if (!(ok)) throw ParseFault((place), (what)); \
    } while (false)

class Reader {
public:
    // The warnings are kept in `warnings`, for the main thread to log.
    Reader(std::string_view file, std::string_view fallbackName, std::vector<std::string>& warnings)
        : file_(file), fallbackName_(fallbackName), warnings_(warnings) {}

    std::shared_ptr<SkeletonData> Read(const Json& root) {
        auto data = ReadStructure(root);
        if (root.contains("animations")) {
            const Json& anims = Object(root, "animations", "");
            for (auto& [name, a] : anims.items())
                data->animations.emplace(name, ReadAnimation(a, name, Key("animations", name), *data));
        }
        return data;
    }

    // Everything but the animations.
    std::shared_ptr<SkeletonData> ReadStructure(const Json& root) {
        auto data = std::make_shared<SkeletonData>();
        data->file = file_;
        SKELETON_EXPECT(root.is_object(), "", "expected an object at the top of the file");
        Keys(root, "", {"name", "bones", "slots", "attachments", "animations"});
        data->name = root.contains("name") ? String(root, "name", "") : fallbackName_;
        ReadBones(root, *data);
        ReadSlots(root, *data);
        ReadAttachments(root, *data);
        ReadSetupAttachments(root, *data);
        if (root.contains("animations")) (void)Object(root, "animations", "");
        return data;
    }

private:
    // Keys the format does not know are most likely typos: say so, go on.
    void Keys(const Json& obj, const std::string& place, std::initializer_list<std::string_view> known) {
        for (auto& [k, _] : obj.items())
            if (std::find(known.begin(), known.end(), k) == known.end()) {
                warnings_.push_back(fmt::format("skeleton file {}: {}: unknown key \"{}\" ignored", file_,
                                                place.empty() ? "top level" : place, k));
            }
    }

    static const Json& Object(const Json& obj, std::string_view key, const std::string& place) {
        const Json& v = obj.at(std::string(key));
        SKELETON_EXPECT(v.is_object(), Key(place, key), "expected an object");
        return v;
    }
    static const Json& Array(const Json& obj, std::string_view key, const std::string& place) {
        const Json& v = obj.at(std::string(key));
        SKELETON_EXPECT(v.is_array(), Key(place, key), "expected a list");
        return v;
    }
    static std::string String(const Json& obj, std::string_view key, const std::string& place) {
        auto it = obj.find(std::string(key));
        SKELETON_EXPECT(it != obj.end(), place, "missing \"" + std::string(key) + "\"");
        SKELETON_EXPECT(it->is_string(), Key(place, key), "expected a text");
        return it->get<std::string>();
    }
    static float Number(const Json& obj, std::string_view key, const std::string& place, float fallback) {
        auto it = obj.find(std::string(key));
        if (it == obj.end()) return fallback;
        SKELETON_EXPECT(it->is_number(), Key(place, key), "expected a number");
        double d = it->get<double>();
        SKELETON_EXPECT(std::fabs(d) <= std::numeric_limits<float>::max(), Key(place, key), "number out of range");
        return static_cast<float>(d);
    }
    static float RequiredNumber(const Json& obj, std::string_view key, const std::string& place) {
        SKELETON_EXPECT(obj.contains(std::string(key)), place, "missing \"" + std::string(key) + "\"");
        return Number(obj, key, place, 0);
    }
    static engine::Color Colour(const Json& obj, std::string_view key, const std::string& place,
                                engine::Color fallback) {
        auto it = obj.find(std::string(key));
        if (it == obj.end()) return fallback;
        try {
            return engine::ReadColor(*it);
        } catch (const engine::FieldError& e) {
            throw ParseFault(Key(place, key), e.what());
        }
    }
    static Curve CurveOf(const Json& key, const std::string& place) {
        auto it = key.find("curve");
        if (it == key.end()) return Curve::Linear;
        SKELETON_EXPECT(it->is_string(), Key(place, "curve"), "expected a curve name");
        auto c = CurveFromName(it->get<std::string>());
        SKELETON_EXPECT(c.has_value(), Key(place, "curve"),
                        "unknown curve \"" + it->get<std::string>() + "\" (known: " + KnownCurveNames() + ")");
        return *c;
    }

    void ReadBones(const Json& root, SkeletonData& data) {
        SKELETON_EXPECT(root.contains("bones"), "", "missing \"bones\"");
        const Json& bones = Array(root, "bones", "");
        SKELETON_EXPECT(!bones.empty(), "bones", "a skeleton needs at least one bone");
        for (size_t i = 0; i < bones.size(); ++i) {
            std::string place = Index("bones", i);
            const Json& b = bones[i];
            SKELETON_EXPECT(b.is_object(), place, "expected an object");
            Keys(b, place, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"});
            BoneData bone;
            bone.index = static_cast<int>(i);
            bone.name = String(b, "name", place);
            SKELETON_EXPECT(data.FindBone(bone.name) < 0, Key(place, "name"),
                            "a second bone named \"" + bone.name + "\"");
            if (b.contains("parent") && !b["parent"].is_null()) {
                std::string parent = String(b, "parent", place);
                bone.parent = data.FindBone(parent);
                SKELETON_EXPECT(bone.parent >= 0, Key(place, "parent"),
                                "unknown bone \"" + parent + "\" (a parent comes before its children)");
            }
            bone.x = Number(b, "x", place, 0);
            bone.y = Number(b, "y", place, 0);
            bone.rotation = Number(b, "rotation", place, 0);
            bone.scaleX = Number(b, "scaleX", place, 1);
            bone.scaleY = Number(b, "scaleY", place, 1);
            data.bones.push_back(std::move(bone));
        }
    }

    void ReadSlots(const Json& root, SkeletonData& data) {
        if (!root.contains("slots")) return;
        const Json& slots = Array(root, "slots", "");
        for (size_t i = 0; i < slots.size(); ++i) {
            std::string place = Index("slots", i);
            const Json& s = slots[i];
            SKELETON_EXPECT(s.is_object(), place, "expected an object");
            Keys(s, place, {"name", "bone", "attachment", "color"});
            SlotData slot;
            slot.index = static_cast<int>(i);
            slot.name = String(s, "name", place);
            SKELETON_EXPECT(data.FindSlot(slot.name) < 0, Key(place, "name"),
                            "a second slot named \"" + slot.name + "\"");
            std::string bone = String(s, "bone", place);
            slot.bone = data.FindBone(bone);
            SKELETON_EXPECT(slot.bone >= 0, Key(place, "bone"), "unknown bone \"" + bone + "\"");
            slot.color = Colour(s, "color", place, engine::Color::White());
            data.slots.push_back(std::move(slot));
        }
    }

    void ReadAttachments(const Json& root, SkeletonData& data) {
        if (!root.contains("attachments")) return;
        const Json& all = Object(root, "attachments", "");
        for (auto& [slotName, list] : all.items()) {
            std::string slotPlace = Key("attachments", slotName);
            int slot = data.FindSlot(slotName);
            SKELETON_EXPECT(slot >= 0, slotPlace, "unknown slot \"" + slotName + "\"");
            SKELETON_EXPECT(list.is_object(), slotPlace, "expected an object of named attachments");
            for (auto& [name, a] : list.items()) {
                std::string place = Key(slotPlace, name);
                SKELETON_EXPECT(a.is_object(), place, "expected an object");
                Keys(a, place, {"image", "x", "y", "rotation", "width", "height"});
                Attachment att;
                att.name = name;
                att.image = String(a, "image", place);
                att.x = Number(a, "x", place, 0);
                att.y = Number(a, "y", place, 0);
                att.rotation = Number(a, "rotation", place, 0);
                att.width = RequiredNumber(a, "width", place);
                att.height = RequiredNumber(a, "height", place);
                att.local = engine::Affine2::TRS({att.x, att.y}, att.rotation, {att.width, att.height});
                data.slots[slot].attachments.push_back(std::move(att));
            }
        }
    }

    // Setup attachments are named by slots but defined under "attachments",
    // so they resolve once both are read.
    void ReadSetupAttachments(const Json& root, SkeletonData& data) {
        if (!root.contains("slots")) return;
        const Json& slots = root["slots"];
        for (size_t i = 0; i < slots.size(); ++i) {
            const Json& s = slots[i];
            if (!s.contains("attachment") || s["attachment"].is_null()) continue;
            std::string place = Index("slots", i);
            std::string name = String(s, "attachment", place);
            SlotData& slot = data.slots[i];
            slot.attachment = slot.FindAttachment(name);
            SKELETON_EXPECT(slot.attachment >= 0, Key(place, "attachment"),
                            "unknown attachment \"" + name + "\" of slot \"" + slot.name + "\"");
        }
    }

    // The keys of one timeline, each checked for a time not before the one before it.
    template <class K, class F>
    std::vector<K> ReadKeys(const Json& list, const std::string& place, F&& readKey) {
        SKELETON_EXPECT(list.is_array(), place, "expected a list of keys");
        std::vector<K> keys;
        for (size_t i = 0; i < list.size(); ++i) {
            std::string kp = Index(place, i);
            const Json& k = list[i];
            SKELETON_EXPECT(k.is_object(), kp, "expected an object");
            K key;
            key.time = RequiredNumber(k, "time", kp);
            SKELETON_EXPECT(key.time >= 0, Key(kp, "time"), "a key time cannot be negative");
            SKELETON_EXPECT(keys.empty() || key.time >= keys.back().time, Key(kp, "time"),
                            "key times must not decrease");
            readKey(k, kp, key);
            keys.push_back(std::move(key));
        }
        return keys;
    }

public:
    Animation ReadAnimation(const Json& a, const std::string& name, const std::string& place,
                            const SkeletonData& data) {
        SKELETON_EXPECT(a.is_object(), place, "expected an object");
        Keys(a, place, {"duration", "bones", "slots", "drawOrder"});
        Animation anim;
        anim.name = name;
        float lastKey = 0;
        auto seen = [&lastKey](float t) { lastKey = std::max(lastKey, t); };

        if (a.contains("bones")) {
            const Json& bones = Object(a, "bones", place);
            for (auto& [boneName, timelines] : bones.items()) {
                std::string bp = Key(Key(place, "bones"), boneName);
                int bone = data.FindBone(boneName);
                SKELETON_EXPECT(bone >= 0, bp, "unknown bone \"" + boneName + "\"");
                SKELETON_EXPECT(timelines.is_object(), bp, "expected an object of timelines");
                Keys(timelines, bp, {"rotate", "translate", "scale"});
                struct Kind {
                    const char* key;
                    BoneProperty property;
                    float fallback;
                };
                for (const Kind& kind :
                     {Kind{"rotate", BoneProperty::Rotate, 0.0f}, Kind{"translate", BoneProperty::Translate, 0.0f},
                      Kind{"scale", BoneProperty::Scale, 1.0f}}) {
                    if (!timelines.contains(kind.key)) continue;
                    std::string tp = Key(bp, kind.key);
                    BoneTimeline tl;
                    tl.bone = bone;
                    tl.property = kind.property;
                    tl.keys = ReadKeys<BoneKey>(timelines[kind.key], tp,
                                                [&](const Json& k, const std::string& kp, BoneKey& key) {
                                                    if (kind.property == BoneProperty::Rotate) {
                                                        Keys(k, kp, {"time", "angle", "curve"});
                                                        key.x = Number(k, "angle", kp, 0);
                                                    } else {
                                                        Keys(k, kp, {"time", "x", "y", "curve"});
                                                        key.x = Number(k, "x", kp, kind.fallback);
                                                        key.y = Number(k, "y", kp, kind.fallback);
                                                    }
                                                    key.curve = CurveOf(k, kp);
                                                });
                    if (!tl.keys.empty()) {
                        seen(tl.keys.back().time);
                        anim.bones.push_back(std::move(tl));
                    }
                }
            }
        }

        if (a.contains("slots")) {
            const Json& slots = Object(a, "slots", place);
            for (auto& [slotName, timelines] : slots.items()) {
                std::string sp = Key(Key(place, "slots"), slotName);
                int slot = data.FindSlot(slotName);
                SKELETON_EXPECT(slot >= 0, sp, "unknown slot \"" + slotName + "\"");
                SKELETON_EXPECT(timelines.is_object(), sp, "expected an object of timelines");
                Keys(timelines, sp, {"attachment", "color"});
                const SlotData& sd = data.slots[slot];
                if (timelines.contains("attachment")) {
                    AttachmentTimeline tl;
                    tl.slot = slot;
                    tl.keys = ReadKeys<AttachmentKey>(
                        timelines["attachment"], Key(sp, "attachment"),
                        [&](const Json& k, const std::string& kp, AttachmentKey& key) {
                            Keys(k, kp, {"time", "name"});
                            SKELETON_EXPECT(k.contains("name"), kp, "missing \"name\" (null hides the slot)");
                            if (k["name"].is_null()) return;
                            std::string att = String(k, "name", kp);
                            key.attachment = sd.FindAttachment(att);
                            SKELETON_EXPECT(key.attachment >= 0, Key(kp, "name"),
                                            "unknown attachment \"" + att + "\" of slot \"" + sd.name + "\"");
                        });
                    if (!tl.keys.empty()) {
                        seen(tl.keys.back().time);
                        anim.attachments.push_back(std::move(tl));
                    }
                }
                if (timelines.contains("color")) {
                    ColorTimeline tl;
                    tl.slot = slot;
                    tl.keys = ReadKeys<ColorKey>(timelines["color"], Key(sp, "color"),
                                                 [&](const Json& k, const std::string& kp, ColorKey& key) {
                                                     Keys(k, kp, {"time", "color", "curve"});
                                                     SKELETON_EXPECT(k.contains("color"), kp, "missing \"color\"");
                                                     key.color = Colour(k, "color", kp, engine::Color::White());
                                                     key.curve = CurveOf(k, kp);
                                                 });
                    if (!tl.keys.empty()) {
                        seen(tl.keys.back().time);
                        anim.colors.push_back(std::move(tl));
                    }
                }
            }
        }

        if (a.contains("drawOrder")) {
            anim.drawOrder = ReadKeys<DrawOrderKey>(
                a["drawOrder"], Key(place, "drawOrder"), [&](const Json& k, const std::string& kp, DrawOrderKey& key) {
                    Keys(k, kp, {"time", "order"});
                    SKELETON_EXPECT(k.contains("order"), kp, "missing \"order\"");
                    const Json& order = Array(k, "order", kp);
                    std::vector<bool> used(data.slots.size(), false);
                    for (size_t i = 0; i < order.size(); ++i) {
                        std::string op = Index(Key(kp, "order"), i);
                        SKELETON_EXPECT(order[i].is_string(), op, "expected a slot name");
                        std::string slotName = order[i].get<std::string>();
                        int slot = data.FindSlot(slotName);
                        SKELETON_EXPECT(slot >= 0, op, "unknown slot \"" + slotName + "\"");
                        SKELETON_EXPECT(!used[slot], op, "slot \"" + slotName + "\" given twice");
                        used[slot] = true;
                        key.order.push_back(slot);
                    }
                    SKELETON_EXPECT(
                        order.size() == data.slots.size(), Key(kp, "order"),
                        "the order must name every slot once (" + std::to_string(data.slots.size()) + " slots)");
                });
            if (!anim.drawOrder.empty()) seen(anim.drawOrder.back().time);
        }

        anim.duration = lastKey;
        if (a.contains("duration")) {
            anim.duration = Number(a, "duration", place, lastKey);
            SKELETON_EXPECT(anim.duration >= 0, Key(place, "duration"), "a duration cannot be negative");
        }
        return anim;
    }

private:
    std::string file_;
    std::string fallbackName_;
    std::vector<std::string>& warnings_;
};

// A line for the log, kept until the main thread writes it.
struct LogLine {
    engine::log::Level level;
    std::string text;
};

void AddWarnings(std::vector<std::string>& warnings, std::vector<LogLine>& lines) {
    for (std::string& w : warnings) lines.push_back({engine::log::Level::Warning, std::move(w)});
    warnings.clear();
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the
// rest (line, column, what went wrong) is what a person needs.
std::string PlainJsonMessage(const std::string& what) {
    auto pos = what.find("] ");
    return pos == std::string::npos ? what : what.substr(pos + 2);
}

// The file read in parts: the structure first, then the animations side by
// side on a few threads. Nothing when anything is amiss: the whole file is
// then read in one piece, which gives the fault its usual message and place.
std::optional<std::shared_ptr<const SkeletonData>> ParseInParts(std::string_view text, std::string_view file,
                                                                std::string_view fallbackName,
                                                                std::vector<LogLine>& lines) {
#ifdef __EMSCRIPTEN__
    // A browser page has no threads.
    (void)text, (void)file, (void)fallbackName, (void)lines;
    return std::nullopt;
#else
    constexpr size_t kWorthSplitting = 16;  // animations; fewer are read at once
    if (engine::json::NestingDepth(text, true, engine::json::kMaxDepth) > engine::json::kMaxDepth) return std::nullopt;
    auto split = SplitAnimations(text);
    if (!split || split->animations.size() < kWorthSplitting) return std::nullopt;
    auto root = engine::json::Parse(split->rest, nullptr, true);
    if (!root) return std::nullopt;
    std::vector<std::string> warnings;
    std::shared_ptr<SkeletonData> data;
    try {
        data = Reader(file, fallbackName, warnings).ReadStructure(*root);
    } catch (...) {
        return std::nullopt;
    }

    const size_t count = split->animations.size();
    const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::optional<Animation>> read(count);
    std::vector<std::vector<std::string>> partWarnings(parts);
    std::atomic<bool> failed{false};
    auto readPart = [&](size_t part) {
        Reader reader(file, fallbackName, partWarnings[part]);
        for (size_t i = part * count / parts; i < (part + 1) * count / parts && !failed; ++i) {
            const AnimationSpan& span = split->animations[i];
            try {
                auto json = engine::json::Parse(span.text, nullptr, true);
                if (!json) {
                    failed = true;
                    return;
                }
                read[i] = reader.ReadAnimation(*json, span.name, Key("animations", span.name), *data);
            } catch (...) {
                failed = true;
                return;
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (size_t part = 1; part < parts; ++part) helpers.emplace_back(readPart, part);
    } catch (const std::system_error&) {
        // No thread to be had: the parts not started are read here.
        for (size_t part = helpers.size() + 1; part < parts; ++part) readPart(part);
    }
    readPart(0);
    for (std::thread& t : helpers) t.join();
    if (failed) return std::nullopt;

    for (size_t i = 0; i < count; ++i) data->animations.emplace(split->animations[i].name, std::move(*read[i]));
    // In the order the whole file's reading gives them.
    AddWarnings(warnings, lines);
    for (auto& list : partWarnings) AddWarnings(list, lines);
    return data;
#endif
}

// Logs nothing itself: the warnings and the refusal go to `lines`, in order.
std::shared_ptr<const SkeletonData> Parse(std::string_view text, std::string_view file, std::string_view fallbackName,
                                          std::vector<LogLine>& lines) {
    if (auto data = ParseInParts(text, file, fallbackName, lines)) return *data;
    engine::json::ParseError bad;
    auto parsed = engine::json::Parse(text, &bad, /*ignoreComments=*/true);
    if (!parsed) {
        lines.push_back({engine::log::Level::Error, fmt::format("skeleton file {}: bad JSON: {}", file, bad.message)});
        return nullptr;
    }
    const Json& root = *parsed;
    std::vector<std::string> warnings;
    std::string refusal;
    try {
        auto data = Reader(file, fallbackName, warnings).Read(root);
        AddWarnings(warnings, lines);
        return data;
    } catch (const ParseFault& f) {
        refusal = fmt::format("skeleton file {}: {}: {}", file, f.place.empty() ? "top level" : f.place, f.what());
    } catch (const Json::exception& e) {
        refusal = fmt::format("skeleton file {}: {}", file, PlainJsonMessage(e.what()));
    }
    // The warnings met before the fault come first, as they were found.
    AddWarnings(warnings, lines);
    lines.push_back({engine::log::Level::Error, std::move(refusal)});
    return nullptr;
}

void Write(const std::vector<LogLine>& lines) {
    for (const LogLine& line : lines) engine::log::Write(line.level, line.text);
}

}  // namespace

std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view text, std::string_view file) {
    std::vector<LogLine> lines;
    auto data = Parse(text, file, file, lines);
    Write(lines);
    return data;
}

namespace {
using DataPtr = std::shared_ptr<const SkeletonData>;

// What reading one skeleton file gives: the data (null when refused) and the
// lines its reading has for the log.
struct FileRead {
    DataPtr data;
    std::vector<LogLine> lines;
};

// Touches nothing shared and logs nothing, so that it runs on any thread.
FileRead ReadSkeletonFile(const std::string& key) {
    FileRead r;
    if (auto file = engine::resources::Find(key, {".json"})) {
        if (auto text = engine::resources::ReadText(*file)) {
            // Named after the resource path when the file gives no name.
            r.data = Parse(*text, *file, key, r.lines);
            return r;
        }
        r.lines.push_back({engine::log::Level::Error, fmt::format("skeleton \"{}\": cannot read {}", key, *file)});
        return r;
    }
    r.lines.push_back({engine::log::Level::Error, fmt::format("skeleton \"{}\" not found", key)});
    return r;
}

// Skeleton files read once per run, ahead on two worker threads. A worker
// builds each file's data and hands it over finished: from then on nobody
// changes it, and every skeleton made from the file shares it. The main
// thread takes a file on its first load (waiting for it if need be) and only
// then logs what its reading had to say, as a load on the spot would.
class SkeletonFiles {
public:
    static SkeletonFiles& Get() {
        static SkeletonFiles files;
        return files;
    }

    ~SkeletonFiles() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (std::thread& worker : workers_)
            if (worker.joinable()) worker.join();
    }

    void Start(const std::string& key, bool soon) {
#ifdef __EMSCRIPTEN__
        // A browser page has no threads: the file is read when first asked for.
        (void)key, (void)soon;
#else
        std::lock_guard lock(mutex_);
        if (key.empty() || stopping_ || taken_.count(key) || ahead_.count(key)) return;
        for (std::thread& worker : workers_) {
            if (worker.joinable()) continue;
            try {
                worker = std::thread([this] { Work(); });
            } catch (const std::system_error&) {
                // No thread to be had: with none at all, read when asked for.
                if (&worker == &workers_[0]) return;
                break;
            }
        }
        ahead_.emplace(key, Ahead{});
        // The files wanted soon go before those wanted later, each kind in the order asked.
        auto at = queue_.end();
        if (soon) at = std::find_if(queue_.begin(), queue_.end(), [](const Queued& q) { return !q.soon; });
        queue_.insert(at, Queued{key, soon});
        wake_.notify_all();
#endif
    }

    DataPtr Take(const std::string& key) {
        std::unique_lock lock(mutex_);
        if (auto it = taken_.find(key); it != taken_.end()) return it->second;
        auto it = ahead_.find(key);
        if (it == ahead_.end()) {
            // Never read ahead: read here and now, marked as under way so
            // that nobody queues it meanwhile.
            it = ahead_.emplace(key, Ahead{State::ReadingHere, {}, nullptr}).first;
            ++readOnLoad_;
            lock.unlock();
            Ahead done = ReadNow(key);
            lock.lock();
            it->second = std::move(done);
        } else if (it->second.state != State::Read) {
            // Perhaps not done yet: the time spent here is waiting.
            if (it->second.state == State::Queued) {
                // Wanted now: ahead of every file still queued.
                auto q = std::find_if(queue_.begin(), queue_.end(), [&](const Queued& e) { return e.key == key; });
                if (q != queue_.end()) std::rotate(queue_.begin(), q, std::next(q));
            }
            const double before = engine::SteadySeconds();
            read_.wait(lock, [&] { return it->second.state == State::Read; });
            if (engine::Engine::HasCurrent()) engine::Engine::Current().AddWaiting(engine::SteadySeconds() - before);
        }
        FileRead r = std::move(it->second.read);
        std::exception_ptr fault = it->second.fault;
        ahead_.erase(it);
        if (fault) {
            lock.unlock();
            std::rethrow_exception(fault);
        }
        taken_.emplace(key, r.data);
        lock.unlock();
        Write(r.lines);
        return r.data;
    }

    int ReadOnLoad() {
        std::lock_guard lock(mutex_);
        return readOnLoad_;
    }

    void WaitForAll() {
        std::unique_lock lock(mutex_);
        read_.wait(lock, [&] { return queue_.empty() && !Busy(); });
    }

    void Clear() {
        std::unique_lock lock(mutex_);
        for (const Queued& q : queue_) ahead_.erase(q.key);
        queue_.clear();
        // A file under way is let finish, so that nothing read before the clear lands after it.
        read_.wait(lock, [&] { return !Busy(); });
        ahead_.clear();
        taken_.clear();
    }

private:
    enum class State { Queued, Reading, ReadingHere, Read };
    struct Ahead {
        State state = State::Queued;
        FileRead read;
        std::exception_ptr fault;  // thrown again to the main thread on taking
    };
    struct Queued {
        std::string key;
        bool soon;
    };

    // The file read, or its fault kept to be thrown on taking; no lock held.
    static Ahead ReadNow(const std::string& key) {
        Ahead done;
        done.state = State::Read;
        try {
            done.read = ReadSkeletonFile(key);
        } catch (...) {
            done.fault = std::current_exception();
        }
        return done;
    }

    SkeletonFiles() {
        // The resource folders' lists are made before this, so that they
        // outlive the workers, which read through them until joined.
        (void)engine::resources::Roots();
    }

    bool Busy() const {
        for (auto& [key, a] : ahead_)
            if (a.state == State::Reading || a.state == State::ReadingHere) return true;
        return false;
    }

    void Work() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            std::string key = std::move(queue_.front().key);
            queue_.pop_front();
            auto it = ahead_.find(key);
            it->second.state = State::Reading;
            lock.unlock();
            Ahead done = ReadNow(key);
            lock.lock();
            // Still there: Clear waits for the files under way, and only the main thread erases.
            it->second = std::move(done);
            read_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;  // the workers: a file queued, or the end
    std::condition_variable read_;  // the main thread: a file read
    std::map<std::string, Ahead> ahead_;
    std::deque<Queued> queue_;  // not begun yet, the first one next
    std::unordered_map<std::string, DataPtr> taken_;
    // Two, so that while one reads a large file (the pose, some hundred
    // kilobytes) the small ones behind it are not held back.
    std::thread workers_[2];
    bool stopping_ = false;
    int readOnLoad_ = 0;
};

}  // namespace

std::shared_ptr<const SkeletonData> LoadSkeletonData(std::string_view resourcePath) {
    return SkeletonFiles::Get().Take(std::string(resourcePath));
}

void PreloadSkeletonData(std::string_view resourcePath, ReadAheadPriority priority) {
    SkeletonFiles::Get().Start(std::string(resourcePath), priority == ReadAheadPriority::Soon);
}

void WaitForSkeletonReadAhead() { SkeletonFiles::Get().WaitForAll(); }

int SkeletonFilesReadOnLoad() { return SkeletonFiles::Get().ReadOnLoad(); }

void ClearSkeletonDataCache() { SkeletonFiles::Get().Clear(); }

}  // namespace skeleton
