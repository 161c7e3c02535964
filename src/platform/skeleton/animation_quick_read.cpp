/*
 * Parses one animation's JSON text in a single forward pass and gives up with an empty result at
 * the first thing it does not accept. A cursor class reads the tokens and calls back for each
 * object member or array element; the callbacks resolve bone, slot and attachment names to indices
 * and collect keys in temporary per-bone and per-slot records. Only after the whole text has been
 * accepted are the records sorted by name and moved into the animation. A false from any reader
 * travels straight up through the enclosing callbacks, and the cursor is not wound back.
 */
#include "platform/skeleton/animation_quick_read.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/type_registry.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

namespace {

// The text of one JSON value, read piece by piece. Every reading function
// gives false for what the quick path leaves to the full reader.
class Text {
public:
    // Keeps pointers into the caller's text, which need not end in a null character, so each read
    // checks against `end_` first.
    explicit Text(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
        // A JSON document's numbers are read with the locale's decimal point, as nlohmann's lexer does.
        const char* point = std::localeconv()->decimal_point;
        point_ = point && *point ? *point : '.';
    }

    // White space is consumed even when the character does not match, which changes nothing for
    // the next reader, as it would skip it too.
    bool Eat(char c) {
        Space();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool AtEnd() {
        Space();
        return p_ == end_;
    }
    // Only white space is consumed on a mismatch, so the caller can go on to try a string. A
    // longer word such as "nullx" passes here but fails at the comma or closing bracket expected
    // next.
    bool Null() {
        Space();
        if (end_ - p_ < 4 || std::string_view(p_, 4) != "null") return false;
        p_ += 4;
        return true;
    }
    bool IsString() {
        Space();
        return p_ < end_ && *p_ == '"';
    }
    // A text without escapes, control characters or bytes beyond ASCII.
    bool String(std::string_view& out) {
        // The result is a view into the source text without its quotes, so it lives only as long
        // as that text.
        if (!IsString()) return false;
        const char* start = ++p_;
        while (p_ < end_ && *p_ != '"') {
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++p_;
        }
        // The text ended before the closing quote.
        if (p_ == end_) return false;
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
    }
    // A number as nlohmann gives it through get<double>(): an integer by way
    // of a 64-bit integer (so "-0" is +0), any other through strtod.
    bool Number(double& out) {
        Space();
        const char* start = p_;
        bool negative = false;
        if (p_ < end_ && *p_ == '-') {
            negative = true;
            ++p_;
        }
        // The digits are checked by hand because strtod accepts more than JSON does, such as "+1",
        // ".5" or hexadecimal. After a leading zero no more digits are taken: "012" reads as 0
        // here and then fails, since the caller finds "1" where a comma or bracket should be.
        const char* digits = p_;
        if (p_ < end_ && *p_ == '0') {
            ++p_;
        } else {
            if (p_ == end_ || *p_ < '1' || *p_ > '9') return false;
            while (p_ < end_ && IsDigit(*p_)) ++p_;
        }
        const size_t intDigits = static_cast<size_t>(p_ - digits);
        bool integer = true;
        if (p_ < end_ && *p_ == '.') {
            integer = false;
            ++p_;
            // JSON wants a digit after the point, so "1." is refused, as is "1e" below.
            if (!SomeDigits()) return false;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!SomeDigits()) return false;
        }
        if (integer) {
            // Well inside a 64-bit integer; longer ones are left to the full reader.
            if (intDigits > 18) return false;
            // Eighteen digits reach at most 999999999999999999, below the 64-bit limit of about
            // 9.22e18, so neither the sum nor the negation can overflow.
            int64_t v = 0;
            for (const char* d = digits; d < p_; ++d) v = v * 10 + (*d - '0');
            out = static_cast<double>(negative ? -v : v);
            return true;
        }
        // strtod needs a terminated text and the locale's decimal point, so the number is copied:
        // under a comma locale "1.5e3" becomes "1,5e3". With the terminator, up to 63 characters
        // fit; longer numbers are refused.
        char buffer[64];
        const size_t length = static_cast<size_t>(p_ - start);
        if (length >= sizeof buffer) return false;
        for (size_t i = 0; i < length; ++i) buffer[i] = start[i] == '.' ? point_ : start[i];
        buffer[length] = '\0';
        char* stop = nullptr;
        out = std::strtod(buffer, &stop);
        // Stopping early means strtod understood only part of the number, so the value is not
        // used.
        return stop == buffer + length;
    }

    // Calls `member(key)` for each member of an object, which reads its value;
    // a key given twice is left to the full reader (it keeps the last).
    template <class F>
    bool Object(F&& member) {
        if (!Eat('{')) return false;
        // Keys seen so far in this object, searched one by one. They are views into the text, so
        // nothing is copied.
        std::vector<std::string_view> keys;
        if (Eat('}')) return true;
        // A trailing comma is refused: after it the loop needs another key, and finds the closing
        // brace instead.
        do {
            std::string_view key;
            if (!String(key) || !Eat(':')) return false;
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) return false;
            keys.push_back(key);
            if (!member(key)) return false;
        } while (Eat(','));
        return Eat('}');
    }
    template <class F>
    bool Array(F&& element) {
        // `element` must consume exactly one value each time, or the comma or bracket check after
        // it fails.
        if (!Eat('[')) return false;
        if (Eat(']')) return true;
        do {
            if (!element()) return false;
        } while (Eat(','));
        return Eat(']');
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    bool SomeDigits() {
        const char* from = p_;
        while (p_ < end_ && IsDigit(*p_)) ++p_;
        return p_ > from;
    }
    void Space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    // The cursor, which only moves forward and never passes `end_`.
    const char* p_;
    const char* end_;
    char point_ = '.';
};

// A number the full reader takes as a float.
bool Float(Text& t, float& out) {
    double d;
    // Refuses 1e39, which is beyond a float, and the infinity strtod gives for 1e999. The
    // comparison is negated so that a NaN would be refused as well.
    if (!t.Number(d) || !(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool CurveNamed(Text& t, Curve& out) {
    std::string_view name;
    if (!t.String(name)) return false;
    // An unknown curve name fails the whole read; no fallback curve is chosen here.
    auto c = CurveFromName(name);
    if (!c) return false;
    out = *c;
    return true;
}

// The keys of one timeline: objects with a time, none negative, none before
// the one before it. Each starts as `proto` (the fallbacks of what it may
// leave out); `field(key, name, given)` reads its other members and sets
// `given` on the one it must have.
template <class K, class F>
bool Keys(Text& t, std::vector<K>& keys, const K& proto, bool needsOne, F&& field) {
    return t.Array([&] {
        K key = proto;
        // When no member is required, `given` starts true and the check below passes without the
        // field reader touching it.
        bool timed = false, given = !needsOne;
        bool ok = t.Object([&](std::string_view name) {
            // The assignment is the result too: a time that cannot be read stops the object at
            // once.
            if (name == "time") return timed = Float(t, key.time);
            return field(key, name, given);
        });
        // Equal times are allowed: 0, 0.5, 0.5 passes, while 0.5, 0.2 fails. This keeps the
        // ascending order that sampling searches by.
        if (!ok || !timed || !given || key.time < 0 || (!keys.empty() && key.time < keys.back().time)) return false;
        keys.push_back(std::move(key));
        return true;
    });
}

// What one bone's member of "bones" held, with its name kept for sorting later. The name is a view
// into the source text.
struct BoneTimelines {
    std::string_view name;
    int bone = 0;
    std::vector<BoneKey> keys[3];  // rotate, translate, scale, as BoneProperty counts them
};

// The same for one slot; its two lists become separate timelines.
struct SlotTimelines {
    std::string_view name;
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
};

// Each kind fills its own list at most once, because a repeated member name is already refused by
// the object reader.
bool ReadBoneTimelines(Text& t, BoneTimelines& b) {
    return t.Object([&](std::string_view kind) {
        if (kind == "rotate")
            return Keys(t, b.keys[0], BoneKey{}, false, [&](BoneKey& k, std::string_view name, bool&) {
                if (name == "angle") return Float(t, k.x);
                return name == "curve" && CurveNamed(t, k.curve);
            });
        const int at = kind == "translate" ? 1 : kind == "scale" ? 2 : -1;
        // Any kind other than the three ends the quick read.
        if (at < 0) return false;
        BoneKey proto;
        // A coordinate left out must have no effect: 1 for a factor, 0 for an offset. A scale key
        // with only "x": 2 therefore becomes (2, 1).
        proto.x = proto.y = at == 2 ? 1.0f : 0.0f;
        return Keys(t, b.keys[at], proto, false, [&](BoneKey& k, std::string_view name, bool&) {
            if (name == "x") return Float(t, k.x);
            if (name == "y") return Float(t, k.y);
            return name == "curve" && CurveNamed(t, k.curve);
        });
    });
}

// Needs the slot's data because attachment names are looked up within that slot alone.
bool ReadSlotTimelines(Text& t, const SlotData& slot, SlotTimelines& s) {
    return t.Object([&](std::string_view kind) {
        if (kind == "attachment")
            return Keys(t, s.attachment, AttachmentKey{}, true,
                        [&](AttachmentKey& k, std::string_view name, bool& given) {
                            if (name != "name") return false;
                            // Set before the value is read, so that null counts as given; the key
                            // then keeps its default attachment of -1.
                            given = true;
                            if (t.Null()) return true;  // hides the slot
                            std::string_view att;
                            if (!t.String(att)) return false;
                            k.attachment = slot.FindAttachment(att);
                            // A name the slot does not have gives a negative index, which must not
                            // pass for a deliberate hide.
                            return k.attachment >= 0;
                        });
        if (kind == "color")
            return Keys(t, s.color, ColorKey{}, true, [&](ColorKey& k, std::string_view name, bool& given) {
                if (name == "curve") return CurveNamed(t, k.curve);
                if (name != "color") return false;
                given = true;
                std::string_view text;
                if (!t.String(text)) return false;
                // The color goes through the shared JSON color reader, wrapped as a JSON string.
                // Whatever it throws is turned into false here, so a bad color ends the quick read
                // without an exception leaving it.
                try {
                    k.color = engine::ReadColor(nlohmann::json(std::string(text)));
                } catch (...) {
                    return false;
                }
                return true;
            });
        return false;
    });
}

bool ReadDrawOrder(Text& t, const SkeletonData& data, std::vector<DrawOrderKey>& keys) {
    return Keys(t, keys, DrawOrderKey{}, true, [&](DrawOrderKey& k, std::string_view name, bool& given) {
        if (name != "order") return false;
        given = true;
        // Together with the size check at the end, this makes each order a full permutation. With
        // three slots, a list of two fails on its size, and one naming a slot twice fails at the
        // repeat.
        std::vector<bool> used(data.slots.size(), false);
        return t.Array([&] {
            std::string_view slotName;
            if (!t.String(slotName)) return false;
            const int slot = data.FindSlot(slotName);
            if (slot < 0 || used[slot]) return false;
            used[slot] = true;
            k.order.push_back(slot);
            return true;
        }) && k.order.size() == data.slots.size();
    });
}

}  // namespace

// The result's names and keys are its own copies, so it may outlive `text`. Bone, slot and
// attachment indices in it refer to `data` and fit only that skeleton.
std::optional<Animation> QuickReadAnimation(std::string_view text, const std::string& name, const SkeletonData& data) {
    Text t(text);
    std::vector<BoneTimelines> bones;
    std::vector<SlotTimelines> slots;
    std::vector<DrawOrderKey> drawOrder;
    std::optional<float> duration;
    bool ok = t.Object([&](std::string_view key) {
        if (key == "bones")
            return t.Object([&](std::string_view boneName) {
                // The reference holds only until the next bone is added, which may move the
                // vector's contents; this bone is read completely before that.
                BoneTimelines& b = bones.emplace_back();
                b.name = boneName;
                b.bone = data.FindBone(boneName);
                return b.bone >= 0 && ReadBoneTimelines(t, b);
            });
        if (key == "slots")
            return t.Object([&](std::string_view slotName) {
                SlotTimelines& s = slots.emplace_back();
                s.name = slotName;
                s.slot = data.FindSlot(slotName);
                return s.slot >= 0 && ReadSlotTimelines(t, data.slots[s.slot], s);
            });
        if (key == "drawOrder") return ReadDrawOrder(t, data, drawOrder);
        if (key == "duration") {
            // Kept as an optional, so that an explicit duration of 0 differs from one left out.
            float d;
            if (!Float(t, d) || d < 0) return false;
            duration = d;
            return true;
        }
        return false;
    });
    // Anything but white space after the closing brace also refuses the text.
    if (!ok || !t.AtEnd()) return std::nullopt;

    // In the full reader's order: bones and slots by name, as a JSON object's members are read.
    auto byName = [](const auto& a, const auto& b) { return a.name < b.name; };
    // Names are unique within each list, so the sort has exactly one possible result.
    std::sort(bones.begin(), bones.end(), byName);
    std::sort(slots.begin(), slots.end(), byName);
    Animation anim;
    anim.name = name;
    float lastKey = 0;
    // Tracks the latest key time over all timelines. Looking at each list's last key is enough,
    // since times ascend.
    auto seen = [&lastKey](float time) { lastKey = std::max(lastKey, time); };
    for (BoneTimelines& b : bones)
        for (int kind = 0; kind < 3; ++kind) {
            // An empty key list leaves no timeline behind.
            if (b.keys[kind].empty()) continue;
            // The time has to be taken before the keys are moved out below.
            seen(b.keys[kind].back().time);
            BoneTimeline& tl = anim.bones.emplace_back();
            tl.bone = b.bone;
            // Depends on the enumerators standing in the order rotate, translate, scale, matching
            // the index of `keys`.
            tl.property = static_cast<BoneProperty>(kind);
            tl.keys = std::move(b.keys[kind]);
        }
    for (SlotTimelines& s : slots) {
        if (!s.attachment.empty()) {
            seen(s.attachment.back().time);
            anim.attachments.push_back({s.slot, std::move(s.attachment)});
        }
        if (!s.color.empty()) {
            seen(s.color.back().time);
            anim.colors.push_back({s.slot, std::move(s.color)});
        }
    }
    anim.drawOrder = std::move(drawOrder);
    if (!anim.drawOrder.empty()) seen(anim.drawOrder.back().time);
    // Without a duration the animation ends at its latest key: keys up to 1.5 give 1.5, and no
    // keys at all give 0. A given duration wins even when keys lie beyond it.
    anim.duration = duration.value_or(lastKey);
    return anim;
}

}  // namespace skeleton
