#include "platform/skeleton/skeleton_data.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/engine/core/type_registry.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/read_ahead.h"
#include "platform/engine/resources.h"
#include "platform/skeleton/animation_quick_read.h"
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

// Where a value lies in the file, as a path of keys and list indices
// ("animations.z-win1.bones.head.rotate[1].curve"). Only a chain of views
// into the parsed document: the text is spelled out for a fault or a
// warning, never for the values that are fine (the pose skeleton checks some
// hundred thousand). A place refers to its parent, which must outlive it.
class Place {
public:
    Place() = default;
    explicit Place(std::string_view top) : key_(top) {}

    std::string Text() const {
        std::string out = parent_ ? parent_->Text() : std::string();
        if (isIndex_) {
            out += "[" + std::to_string(index_) + "]";
        } else {
            if (!out.empty()) out += '.';
            out += key_;
        }
        return out;
    }

    friend Place Key(const Place& parent, std::string_view key) {
        Place p;
        p.parent_ = &parent;
        p.key_ = key;
        return p;
    }
    friend Place Index(const Place& parent, size_t i) {
        Place p;
        p.parent_ = &parent;
        p.index_ = i;
        p.isIndex_ = true;
        return p;
    }

private:
    const Place* parent_ = nullptr;
    std::string_view key_;
    size_t index_ = 0;
    bool isIndex_ = false;
};

// The top of the file, and the lists and objects right under it.
const Place kTop;
const Place kBones("bones"), kSlots("slots"), kAttachments("attachments"), kAnimations("animations");

// A fault in the file: `place` is where.
struct ParseFault : std::runtime_error {
    ParseFault(const Place& at, const std::string& what) : std::runtime_error(what), place(at.Text()) {}
    std::string place;
};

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
            const Json& anims = Object(root, "animations", kTop);
            for (auto& [name, a] : anims.items())
                data->animations.emplace(name, ReadAnimation(a, name, Key(kAnimations, name), *data));
        }
        return data;
    }

    // Everything but the animations.
    std::shared_ptr<SkeletonData> ReadStructure(const Json& root) {
        auto data = std::make_shared<SkeletonData>();
        data->file = file_;
        SKELETON_EXPECT(root.is_object(), kTop, "expected an object at the top of the file");
        Keys(root, kTop, {"name", "bones", "slots", "attachments", "animations"});
        data->name = root.contains("name") ? String(root, "name", kTop) : fallbackName_;
        ReadBones(root, *data);
        ReadSlots(root, *data);
        ReadAttachments(root, *data);
        ReadSetupAttachments(root, *data);
        if (root.contains("animations")) (void)Object(root, "animations", kTop);
        return data;
    }

private:
    // Keys the format does not know are most likely typos: say so, go on.
    void Keys(const Json& obj, const Place& place, std::initializer_list<std::string_view> known) {
        for (auto& [k, _] : obj.items())
            if (std::find(known.begin(), known.end(), k) == known.end()) {
                std::string at = place.Text();
                warnings_.push_back(fmt::format("skeleton file {}: {}: unknown key \"{}\" ignored", file_,
                                                at.empty() ? "top level" : at, k));
            }
    }

    static const Json& Object(const Json& obj, std::string_view key, const Place& place) {
        const Json& v = obj.at(std::string(key));
        SKELETON_EXPECT(v.is_object(), Key(place, key), "expected an object");
        return v;
    }
    static const Json& Array(const Json& obj, std::string_view key, const Place& place) {
        const Json& v = obj.at(std::string(key));
        SKELETON_EXPECT(v.is_array(), Key(place, key), "expected a list");
        return v;
    }
    static std::string String(const Json& obj, std::string_view key, const Place& place) {
        auto it = obj.find(key);
        SKELETON_EXPECT(it != obj.end(), place, "missing \"" + std::string(key) + "\"");
        SKELETON_EXPECT(it->is_string(), Key(place, key), "expected a text");
        return it->get<std::string>();
    }
    static float Number(const Json& obj, std::string_view key, const Place& place, float fallback) {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        return NumberAt(*it, key, place);
    }
    static float RequiredNumber(const Json& obj, std::string_view key, const Place& place) {
        auto it = obj.find(key);
        SKELETON_EXPECT(it != obj.end(), place, "missing \"" + std::string(key) + "\"");
        return NumberAt(*it, key, place);
    }
    // The value of `key`, found already.
    static float NumberAt(const Json& v, std::string_view key, const Place& place) {
        SKELETON_EXPECT(v.is_number(), Key(place, key), "expected a number");
        double d = v.get<double>();
        SKELETON_EXPECT(std::fabs(d) <= std::numeric_limits<float>::max(), Key(place, key), "number out of range");
        return static_cast<float>(d);
    }
    static engine::Color Colour(const Json& obj, std::string_view key, const Place& place, engine::Color fallback) {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        try {
            return engine::ReadColor(*it);
        } catch (const engine::FieldError& e) {
            throw ParseFault(Key(place, key), e.what());
        }
    }
    static Curve CurveOf(const Json& key, const Place& place) {
        auto it = key.find("curve");
        if (it == key.end()) return Curve::Linear;
        SKELETON_EXPECT(it->is_string(), Key(place, "curve"), "expected a curve name");
        auto c = CurveFromName(it->get<std::string>());
        SKELETON_EXPECT(c.has_value(), Key(place, "curve"),
                        "unknown curve \"" + it->get<std::string>() + "\" (known: " + KnownCurveNames() + ")");
        return *c;
    }

    void ReadBones(const Json& root, SkeletonData& data) {
        SKELETON_EXPECT(root.contains("bones"), kTop, "missing \"bones\"");
        const Json& bones = Array(root, "bones", kTop);
        SKELETON_EXPECT(!bones.empty(), kBones, "a skeleton needs at least one bone");
        for (size_t i = 0; i < bones.size(); ++i) {
            const Place place = Index(kBones, i);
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
        const Json& slots = Array(root, "slots", kTop);
        for (size_t i = 0; i < slots.size(); ++i) {
            const Place place = Index(kSlots, i);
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
        const Json& all = Object(root, "attachments", kTop);
        for (auto& [slotName, list] : all.items()) {
            const Place slotPlace = Key(kAttachments, slotName);
            int slot = data.FindSlot(slotName);
            SKELETON_EXPECT(slot >= 0, slotPlace, "unknown slot \"" + slotName + "\"");
            SKELETON_EXPECT(list.is_object(), slotPlace, "expected an object of named attachments");
            for (auto& [name, a] : list.items()) {
                const Place place = Key(slotPlace, name);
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
            const Place place = Index(kSlots, i);
            std::string name = String(s, "attachment", place);
            SlotData& slot = data.slots[i];
            slot.attachment = slot.FindAttachment(name);
            SKELETON_EXPECT(slot.attachment >= 0, Key(place, "attachment"),
                            "unknown attachment \"" + name + "\" of slot \"" + slot.name + "\"");
        }
    }

    // The keys of one timeline, each checked for a time not before the one before it.
    template <class K, class F>
    std::vector<K> ReadKeys(const Json& list, const Place& place, F&& readKey) {
        SKELETON_EXPECT(list.is_array(), place, "expected a list of keys");
        std::vector<K> keys;
        for (size_t i = 0; i < list.size(); ++i) {
            const Place kp = Index(place, i);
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
    Animation ReadAnimation(const Json& a, const std::string& name, const Place& place, const SkeletonData& data) {
        SKELETON_EXPECT(a.is_object(), place, "expected an object");
        Keys(a, place, {"duration", "bones", "slots", "drawOrder"});
        Animation anim;
        anim.name = name;
        float lastKey = 0;
        auto seen = [&lastKey](float t) { lastKey = std::max(lastKey, t); };

        if (a.contains("bones")) {
            const Json& bones = Object(a, "bones", place);
            const Place bonesPlace = Key(place, "bones");
            for (auto& [boneName, timelines] : bones.items()) {
                const Place bp = Key(bonesPlace, boneName);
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
                    const Place tp = Key(bp, kind.key);
                    BoneTimeline tl;
                    tl.bone = bone;
                    tl.property = kind.property;
                    tl.keys = ReadKeys<BoneKey>(timelines[kind.key], tp,
                                                [&](const Json& k, const Place& kp, BoneKey& key) {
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
            const Place slotsPlace = Key(place, "slots");
            for (auto& [slotName, timelines] : slots.items()) {
                const Place sp = Key(slotsPlace, slotName);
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
                        [&](const Json& k, const Place& kp, AttachmentKey& key) {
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
                                                 [&](const Json& k, const Place& kp, ColorKey& key) {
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
                a["drawOrder"], Key(place, "drawOrder"), [&](const Json& k, const Place& kp, DrawOrderKey& key) {
                    Keys(k, kp, {"time", "order"});
                    SKELETON_EXPECT(k.contains("order"), kp, "missing \"order\"");
                    const Json& order = Array(k, "order", kp);
                    const Place orderPlace = Key(kp, "order");
                    std::vector<bool> used(data.slots.size(), false);
                    for (size_t i = 0; i < order.size(); ++i) {
                        const Place op = Index(orderPlace, i);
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

#ifndef __EMSCRIPTEN__
// The animations of one file, read one at a time by whoever is free to: the
// thread reading the file, idle read-ahead threads, and the main thread when
// it would otherwise wait for the file (SkeletonFiles::Take). Shared, since a
// helper may come after the file is done: it then finds nothing left.
class AnimationParts {
public:
    AnimationParts(const SplitSkeletonText& split, const SkeletonData& data, std::string_view file,
                   std::string_view fallbackName)
        : split_(split), data_(data), file_(file), fallbackName_(fallbackName), read_(split.animations.size()),
          warnings_(split.animations.size()) {}

    // Reads animations until none is left unclaimed.
    void Help() {
        const size_t count = read_.size();
        for (size_t i = next_++; i < count; i = next_++) {
            if (!failed_) ReadOne(i);
            std::lock_guard lock(mutex_);
            if (++done_ == count) allDone_.notify_all();
        }
    }

    // Blocks until every animation is read (or given up after a fault).
    void WaitForAll() {
        std::unique_lock lock(mutex_);
        allDone_.wait(lock, [&] { return done_ == read_.size(); });
    }

    bool Failed() const { return failed_; }
    std::vector<std::optional<Animation>>& Read() { return read_; }
    std::vector<std::vector<std::string>>& Warnings() { return warnings_; }

private:
    void ReadOne(size_t i) {
        const AnimationSpan& span = split_.animations[i];
        try {
            // The plain case straight from the text; the rest, with its warnings and faults, by the full reader.
            if (auto quick = QuickReadAnimation(span.text, span.name, data_)) {
                read_[i] = std::move(*quick);
                return;
            }
            auto json = engine::json::Parse(span.text, nullptr, true);
            if (!json) {
                failed_ = true;
                return;
            }
            read_[i] = Reader(file_, fallbackName_, warnings_[i])
                           .ReadAnimation(*json, span.name, Key(kAnimations, span.name), data_);
        } catch (...) {
            failed_ = true;
        }
    }

    const SplitSkeletonText& split_;
    const SkeletonData& data_;
    std::string_view file_, fallbackName_;
    std::vector<std::optional<Animation>> read_;
    std::vector<std::vector<std::string>> warnings_;  // each animation's, in the file's order
    std::atomic<size_t> next_{0};                     // the first animation nobody has claimed
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::condition_variable allDone_;
    size_t done_ = 0;  // animations claimed and finished
};

#endif

// The file read in parts: the structure first, then the animations side by
// side. Nothing when anything is amiss: the whole file is then read in one
// piece, which gives the fault its usual message and place.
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

    auto parts = std::make_shared<AnimationParts>(*split, *data, file, fallbackName);
    auto help = [parts] { parts->Help(); };
    // The other read-ahead threads help once they have nothing better to do
    // (the large file is read last), so that no more threads read than there are.
    for (int i = 1; i < engine::read_ahead::Threads(); ++i)
        (void)engine::read_ahead::Queue(std::string(file), engine::read_ahead::Rank::Last, help);
    // So does whoever waits for the file: the main thread, wanting it before it is read.
    engine::read_ahead::AnyReading::OfferShare(help);
    parts->Help();
    parts->WaitForAll();
    if (parts->Failed()) return std::nullopt;

    for (size_t i = 0; i < split->animations.size(); ++i)
        data->animations.emplace(split->animations[i].name, std::move(*parts->Read()[i]));
    // In the order the whole file's reading gives them.
    AddWarnings(warnings, lines);
    for (auto& list : parts->Warnings()) AddWarnings(list, lines);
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

// Skeleton files read once per run, ahead on the read-ahead threads
// (engine::read_ahead). A thread builds each file's data and hands it over
// finished: from then on nobody changes it, and every skeleton made from the
// file shares it. The main thread takes a file on its first load (reading it
// itself when no thread has begun it, waiting for it when one has) and only
// then logs what its reading had to say, as a load on the spot would.
class SkeletonFiles {
public:
    // Never destroyed: a queued job may still run while the process exits.
    static SkeletonFiles& Get() {
        static SkeletonFiles* files = new SkeletonFiles;
        return *files;
    }

    void Start(const std::string& key, engine::read_ahead::Rank rank) {
        std::lock_guard lock(mutex_);
        if (key.empty() || taken_.count(key) || ahead_.count(key)) return;
        // Without a thread (a browser page) nothing is queued: the file is read when first asked for.
        auto reading = ReadingOf(key);
        if (engine::read_ahead::Queue(key, rank, reading)) ahead_.emplace(key, std::move(reading));
    }

    DataPtr Take(const std::string& key) {
        std::shared_ptr<FileReading> reading;
        {
            std::lock_guard lock(mutex_);
            if (auto it = taken_.find(key); it != taken_.end()) return it->second;
            std::shared_ptr<FileReading>& ahead = ahead_[key];
            if (!ahead) {
                // Never asked for ahead: read below.
                ahead = ReadingOf(key);
                ++readOnLoad_;
            }
            reading = ahead;
        }
        // Read here when no thread has begun it, else waited for.
        const FileRead* r = nullptr;
        try {
            r = &reading->Get();
        } catch (...) {
            std::lock_guard lock(mutex_);
            ahead_.erase(key);
            throw;
        }
        {
            std::lock_guard lock(mutex_);
            ahead_.erase(key);
            taken_.emplace(key, r->data);
        }
        Write(r->lines);
        return r->data;
    }

    int ReadOnLoad() {
        std::lock_guard lock(mutex_);
        return readOnLoad_;
    }

    void WaitForAll() {
        std::unique_lock lock(mutex_);
        WaitWhileUnread(lock, /*forgetQueued=*/false);
    }

    void Clear() {
        std::unique_lock lock(mutex_);
        // What no thread has begun is forgotten (its job finds nothing to do);
        // a file under way is let finish, so that nothing read before the clear lands after it.
        WaitWhileUnread(lock, /*forgetQueued=*/true);
        ahead_.clear();
        taken_.clear();
    }

private:
    using FileReading = engine::read_ahead::Reading<FileRead>;

    static std::shared_ptr<FileReading> ReadingOf(const std::string& key) {
        return std::make_shared<FileReading>([key] { return ReadSkeletonFile(key); });
    }

    SkeletonFiles() {
        // The resource folders' lists are made before this, so that they
        // outlive the read-ahead threads, which read through them.
        (void)engine::resources::Roots();
    }

    // Returns, `lock` held, once every file asked for is read, those no
    // thread has begun forgotten first when `forgetQueued`.
    void WaitWhileUnread(std::unique_lock<std::mutex>& lock, bool forgetQueued) {
        while (true) {
            std::shared_ptr<FileReading> unread;
            for (auto it = ahead_.begin(); it != ahead_.end();) {
                if (forgetQueued && it->second->Forget()) {
                    it = ahead_.erase(it);
                    continue;
                }
                if (!unread && !it->second->Done()) unread = it->second;
                ++it;
            }
            if (!unread) return;
            lock.unlock();
            unread->WaitUntilDone();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<FileReading>> ahead_;
    std::unordered_map<std::string, DataPtr> taken_;
    int readOnLoad_ = 0;
};

}  // namespace

std::shared_ptr<const SkeletonData> LoadSkeletonData(std::string_view resourcePath) {
    return SkeletonFiles::Get().Take(std::string(resourcePath));
}

void PreloadSkeletonData(std::string_view resourcePath, engine::read_ahead::Rank rank) {
    SkeletonFiles::Get().Start(std::string(resourcePath), rank);
}

void WaitForSkeletonReadAhead() { SkeletonFiles::Get().WaitForAll(); }

int SkeletonFilesReadOnLoad() { return SkeletonFiles::Get().ReadOnLoad(); }

void ClearSkeletonDataCache() { SkeletonFiles::Get().Clear(); }

}  // namespace skeleton
