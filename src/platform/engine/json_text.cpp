#include "platform/engine/json_text.h"

#include <array>

namespace engine::json {

namespace {
// The library's messages start with "[json.exception.parse_error.101] ".
std::string Plain(const std::string& what) {
    auto pos = what.find("] ");
    return what.rfind("[json.exception.", 0) == 0 && pos != std::string::npos ? what.substr(pos + 2) : what;
}
}  // namespace

namespace {
// What the depth count looks at; everything else is passed over in a tight loop.
enum Kind : unsigned char { kOther, kQuote, kOpen, kClose, kSlash, kBackslash };
constexpr auto kKinds = [] {
    std::array<unsigned char, 256> k{};
    k['"'] = kQuote;
    k['['] = k['{'] = kOpen;
    k[']'] = k['}'] = kClose;
    k['/'] = kSlash;
    k['\\'] = kBackslash;
    return k;
}();
}  // namespace

int NestingDepth(std::string_view text, bool ignoreComments, int limit, size_t* overAt) {
    int depth = 0, deepest = 0;
    const size_t n = text.size();
    auto kind = [&](size_t i) { return kKinds[static_cast<unsigned char>(text[i])]; };
    size_t i = 0;
    while (i < n) {
        switch (kind(i)) {
            case kQuote:
                // To the closing quote, stepping over escaped characters.
                for (++i; i < n; ++i) {
                    if (text[i] == '\\')
                        ++i;
                    else if (text[i] == '"')
                        break;
                }
                ++i;
                break;
            case kOpen:
                if (++depth > deepest) deepest = depth;
                if (depth > limit) {
                    if (overAt) *overAt = i;
                    return depth;
                }
                ++i;
                break;
            case kClose:
                if (depth > 0) --depth;
                ++i;
                break;
            case kSlash:
                if (ignoreComments && i + 1 < n && text[i + 1] == '/') {
                    size_t end = text.find('\n', i + 2);
                    i = end == std::string_view::npos ? n : end + 1;
                } else if (ignoreComments && i + 1 < n && text[i + 1] == '*') {
                    size_t end = text.find("*/", i + 2);
                    i = end == std::string_view::npos ? n : end + 2;
                } else {
                    ++i;
                }
                break;
            default:
                ++i;
                while (i < n && kind(i) == kOther) ++i;
                break;
        }
    }
    return deepest;
}

namespace {
// Builds the value as the library's own parse does, counting the nesting on
// the way: deeper than kMaxDepth stops the parse at once, so that no separate
// pass over the text is needed to refuse it. The parser itself does not
// recurse; only the readers that walk the value afterwards would.
class DepthLimitedBuilder {
public:
    using Json = nlohmann::json;
    explicit DepthLimitedBuilder(Json& result) : dom_(result, /*allow_exceptions=*/true) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
        return dom_.parse_error(at, token, e);
    }

private:
    bool Deeper() { return ++depth_ <= kMaxDepth; }
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
};
}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text, ParseError* error, bool ignoreComments) {
    auto fail = [&](std::string message, std::optional<size_t> byte) -> std::optional<nlohmann::json> {
        if (error) *error = {std::move(message), byte};
        return std::nullopt;
    };
    // Too deep is refused before any other fault, wherever that lies. Only a
    // failed parse pays for the pass that finds the place.
    auto tooDeep = [&] {
        size_t overAt = 0;
        if (NestingDepth(text, ignoreComments, kMaxDepth, &overAt) <= kMaxDepth) return false;
        fail("nested more than " + std::to_string(kMaxDepth) + " levels deep", overAt + 1);
        return true;
    };
    try {
        nlohmann::json result;
        DepthLimitedBuilder builder(result);
        if (nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                      /*strict=*/true, ignoreComments))
            return result;
    } catch (const nlohmann::json::parse_error& e) {
        if (tooDeep()) return std::nullopt;
        return fail(Plain(e.what()), e.byte);
    } catch (const nlohmann::json::exception& e) {
        if (tooDeep()) return std::nullopt;
        // Numbers beyond the range of a double ("number overflow") land here.
        return fail(Plain(e.what()), std::nullopt);
    }
    // Every other fault throws: the builder stopped for the depth.
    if (!tooDeep()) fail("nested more than " + std::to_string(kMaxDepth) + " levels deep", std::nullopt);
    return std::nullopt;
}

}  // namespace engine::json
