#include "platform/engine/json_text.h"

namespace engine::json {

namespace {
// The library's messages start with "[json.exception.parse_error.101] ".
std::string Plain(const std::string& what) {
    auto pos = what.find("] ");
    return what.rfind("[json.exception.", 0) == 0 && pos != std::string::npos ? what.substr(pos + 2) : what;
}
}  // namespace

int NestingDepth(std::string_view text, bool ignoreComments, int limit, size_t* overAt) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (ignoreComments && c == '/' && i + 1 < text.size()) {
            if (text[i + 1] == '/') {
                size_t end = text.find('\n', i + 2);
                i = end == std::string_view::npos ? text.size() : end;
                continue;
            }
            if (text[i + 1] == '*') {
                size_t end = text.find("*/", i + 2);
                i = end == std::string_view::npos ? text.size() : end + 1;
                continue;
            }
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (depth > limit) {
                if (overAt) *overAt = i;
                return depth;
            }
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> Parse(std::string_view text, ParseError* error, bool ignoreComments) {
    auto fail = [&](std::string message, std::optional<size_t> byte) -> std::optional<nlohmann::json> {
        if (error) *error = {std::move(message), byte};
        return std::nullopt;
    };
    size_t overAt = 0;
    if (NestingDepth(text, ignoreComments, kMaxDepth, &overAt) > kMaxDepth)
        return fail("nested more than " + std::to_string(kMaxDepth) + " levels deep", overAt + 1);
    try {
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, ignoreComments);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(Plain(e.what()), e.byte);
    } catch (const nlohmann::json::exception& e) {
        // Numbers beyond the range of a double ("number overflow") land here.
        return fail(Plain(e.what()), std::nullopt);
    }
}

}  // namespace engine::json
