#pragma once
// Reading JSON that comes from outside (levels, settings, stored records,
// recorded input). One call for every reader, so that a bad file always ends
// in one message and never in an abort: syntax errors, numbers beyond the
// range of a double and nesting deep enough to exhaust the stack are all
// refused the same way.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::json {

// Deeper nesting than this is refused as soon as the parser meets it: no file of ours
// comes near it, and every reader that walks a value recursively stays far
// from the end of its stack.
inline constexpr int kMaxDepth = 200;

struct ParseError {
    std::string message;         // what went wrong, without the library's prefix
    std::optional<size_t> byte;  // where, when known (bytes from the start)
};

// Parses `text`; on failure returns nothing and fills `error` when given.
std::optional<nlohmann::json> Parse(std::string_view text, ParseError* error = nullptr, bool ignoreComments = false);

// How deeply `text` nests arrays and objects; stops counting past `limit`
// and then reports the byte where it went past it.
int NestingDepth(std::string_view text, bool ignoreComments, int limit, size_t* overAt = nullptr);

}  // namespace engine::json
