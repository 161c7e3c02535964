#include "platform/skeleton/animation_spans.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

namespace skeleton {

namespace {

// A cursor over JSON text that steps over whole values without reading them.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    size_t pos() const { return pos_; }
    bool AtEnd() {
        SkipSpace();
        return pos_ >= text_.size();
    }
    bool Take(char c) {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Peek(char c) {
        SkipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    // A string, quotes included.
    std::optional<std::string_view> String() {
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '"') return std::nullopt;
        size_t start = pos_++;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '\\') {
                ++pos_;
            } else if (c == '"') {
                return text_.substr(start, pos_ - start);
            }
        }
        return std::nullopt;
    }
    // Any value: a string, an object or a list (nested to any depth), or a
    // number or word (checked by the parser later, not here).
    std::optional<std::string_view> Value() {
        SkipSpace();
        if (pos_ >= text_.size()) return std::nullopt;
        size_t start = pos_;
        char c = text_[pos_];
        if (c == '"') return String();
        if (c == '{' || c == '[') return Nested(start);
        while (pos_ < text_.size() && std::string_view(",}] \t\r\n/").find(text_[pos_]) == std::string_view::npos)
            ++pos_;
        if (pos_ == start) return std::nullopt;
        return text_.substr(start, pos_ - start);
    }

private:
    // An object or list from `start` to its closing bracket, in one tight
    // pass: strings (escapes included) and comments are stepped over whole,
    // every other character only counts when it is a bracket. The pose
    // skeleton's scan is most of its reading's serial part.
    std::optional<std::string_view> Nested(size_t start) {
        const char* const begin = text_.data();
        const char* const end = begin + text_.size();
        int depth = 0;
        for (const char* p = begin + start; p < end;) {
            switch (*p) {
                case '"':
                    for (++p; p < end && *p != '"'; ++p)
                        if (*p == '\\' && ++p == end) break;
                    if (p >= end) return std::nullopt;  // the string never closes
                    ++p;
                    continue;
                case '/':
                    if (p + 1 < end && (p[1] == '/' || p[1] == '*')) {
                        pos_ = static_cast<size_t>(p - begin);
                        SkipSpace();
                        p = begin + pos_;
                        continue;
                    }
                    break;
                case '{':
                case '[': ++depth; break;
                case '}':
                case ']':
                    if (--depth == 0) {
                        pos_ = static_cast<size_t>(p + 1 - begin);
                        return text_.substr(start, pos_ - start);
                    }
                    break;
                default: break;
            }
            ++p;
        }
        pos_ = text_.size();
        return std::nullopt;
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                size_t end = text_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
};

std::optional<std::string> Unescape(std::string_view quoted) {
    nlohmann::json j = nlohmann::json::parse(quoted, nullptr, false);
    if (!j.is_string()) return std::nullopt;
    return j.get<std::string>();
}

// The members of the object at the scanner: name and value text each.
std::optional<std::vector<AnimationSpan>> Members(Scanner& s) {
    std::vector<AnimationSpan> out;
    if (!s.Take('{')) return std::nullopt;
    if (s.Take('}')) return out;
    while (true) {
        auto key = s.String();
        if (!key || !s.Take(':')) return std::nullopt;
        auto name = Unescape(*key);
        auto value = s.Value();
        if (!name || !value) return std::nullopt;
        out.push_back({std::move(*name), *value});
        if (s.Take('}')) return out;
        if (!s.Take(',')) return std::nullopt;
    }
}

}  // namespace

std::optional<SplitSkeletonText> SplitAnimations(std::string_view text) {
    Scanner top(text);
    auto members = Members(top);
    if (!members || !top.AtEnd()) return std::nullopt;
    std::set<std::string> seen;
    const AnimationSpan* animations = nullptr;
    for (const AnimationSpan& m : *members) {
        if (!seen.insert(m.name).second) return std::nullopt;  // the parser keeps the last: leave it to it
        if (m.name == "animations") animations = &m;
    }
    if (!animations) return std::nullopt;

    Scanner inner(animations->text);
    auto list = Members(inner);
    if (!list || !inner.AtEnd()) return std::nullopt;
    std::sort(list->begin(), list->end(),
              [](const AnimationSpan& a, const AnimationSpan& b) { return a.name < b.name; });
    for (size_t i = 1; i < list->size(); ++i)
        if ((*list)[i - 1].name == (*list)[i].name) return std::nullopt;

    SplitSkeletonText out;
    size_t at = static_cast<size_t>(animations->text.data() - text.data());
    out.rest.reserve(at + 2 + (text.size() - at - animations->text.size()));
    out.rest.append(text.substr(0, at)).append("{}").append(text.substr(at + animations->text.size()));
    out.animations = std::move(*list);
    return out;
}

}  // namespace skeleton
