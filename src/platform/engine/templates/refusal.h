#pragma once
// What the template parser and builder share: the one message of a refusal
// and the helpers that name places in a file.
#include <string>
#include <vector>

namespace engine::templates::detail {

// Carries a refusal out of the parser or the builder to the public calls,
// which turn it into a returned or logged message.
struct Refusal {
    std::string message;
};

// "children[2]" + "components[0]" -> "children[2].components[0]".
std::string Join(const std::string& place, const std::string& part);
// "Levels/level_3.json" + "children[2]" -> "Levels/level_3.json: children[2]".
std::string At(const std::string& file, const std::string& place);
// " (did you mean \"position\"?)" when one of `known` is close to `word`, else "".
std::string Suggestion(const std::string& word, const std::vector<std::string>& known);

}  // namespace engine::templates::detail
