// The scan that finds each animation's text in a skeleton file without
// parsing it: strings (with escapes and brackets inside), comments and
// nesting are stepped over whole; anything not plainly split is declined,
// so that the whole file is parsed in one piece instead.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/skeleton/animation_spans.h"

namespace {

// One text with its expected split. Names are expected unescaped but texts raw: the key written
// w\"in comes back as w"in, while the escapes inside its value stay as they were. The rest is the
// input with the animations object emptied.
struct SpansCase {
    const char* what;
    const char* text;
    std::vector<std::pair<std::string, std::string>> spans;  // none: declined
    const char* rest = "";
};

class Spans : public ::testing::TestWithParam<SpansCase> {};

TEST_P(Spans, AreFoundOrDeclined) {
    const SpansCase& c = GetParam();
    auto split = skeleton::SplitAnimations(c.text);
    // An empty list stands for a declined text, so a case cannot describe a split that succeeds
    // with no animations, and its rest goes unchecked.
    if (c.spans.empty()) {
        EXPECT_FALSE(split.has_value()) << c.what;
        return;
    }
    ASSERT_TRUE(split.has_value()) << c.what;
    std::vector<std::pair<std::string, std::string>> got;
    // Kept in the order returned, so the comparison below checks the sorting too: "b" comes before
    // "a" in the first text, yet "a" is expected first.
    for (const auto& a : split->animations) got.emplace_back(a.name, std::string(a.text));
    EXPECT_EQ(got, c.spans) << c.what;
    EXPECT_EQ(split->rest, c.rest) << c.what;
}

// Raw literals keep backslashes as file bytes. The comment case needs an ordinary literal, because
// its \n must be a real line end to close the // comment.
const SpansCase kCases[] = {
    {"two animations, sorted by name",
     R"({"bones": [], "animations": {"b": {"x": [1, 2]}, "a": {}}})",
     {{"a", "{}"}, {"b", R"({"x": [1, 2]})"}},
     R"({"bones": [], "animations": {}})"},
    {"brackets and an escaped quote inside strings",
     R"({"animations": {"w\"in": {"s": "}]\"{"}}, "name": "x"})",
     {{"w\"in", R"({"s": "}]\"{"})"}},
     R"({"animations": {}, "name": "x"})"},
    {"comments with brackets in them",
     "{\"animations\": {\"a\": {/* } */ \"k\": 1 // ]\n}}}",
     {{"a", "{/* } */ \"k\": 1 // ]\n}"}},
     "{\"animations\": {}}"},
    {"a slash that starts no comment",
     R"({"animations": {"a": {"k": 1/2}}})",
     {{"a", R"({"k": 1/2})"}},
     R"({"animations": {}})"},
    {"nested lists and objects",
     R"({"animations": {"a": [[{"b": [{}]}], []]}})",
     {{"a", R"([[{"b": [{}]}], []])"}},
     R"({"animations": {}})"},
    {"a string that never closes", R"({"animations": {"a": {"k": "open}})", {}},
    {"an escape at the very end", "{\"animations\": {\"a\": {\"k\": \"x\\", {}},
    {"a bracket that never closes", R"({"animations": {"a": {"k": [1, 2}})", {}},
    {"a comment that never closes", R"({"animations": {"a": {/* })", {}},
    {"no animations", R"({"bones": []})", {}},
    {"an animation named twice", R"({"animations": {"a": {}, "a": {}}})", {}},
    {"something after the object", R"({"animations": {"a": {}}} x)", {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, Spans, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<SpansCase>& p) {
    std::string name;
    // GoogleTest allows only letters, digits and underscores here and needs unique names, so
    // descriptions must still differ after the replacement. The cast keeps isalnum defined for
    // negative chars.
    for (const char* c = p.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
