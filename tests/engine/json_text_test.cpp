// Every reader's JSON goes through json::Parse: too deep is refused before any
// other fault, wherever the two lie in the text, and at the byte where the
// nesting went past the limit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/json_text.h"

namespace {

using engine::json::kMaxDepth;

// Drives json::Parse from a table of texts built largely from runs of brackets. Each case says
// either that the text parses or which message and byte the error carries, and one parameterized
// test checks them all. A separate test compares a parsed value with what nlohmann::json gives for
// the same text.
std::string Open(int n) { return std::string(n, '['); }
std::string Close(int n) { return std::string(n, ']'); }

struct Case {
    const char* name;
    std::string text;
    bool comments;
    std::optional<std::string> message;  // nothing: it parses
    // Checked only when a message is expected. Left empty there, it demands that the error carry
    // no position.
    std::optional<size_t> byte;
};

// Must stay above kCases: both are initialised at start-up in written order, and the table copies
// this string.
const std::string kTooDeep = "nested more than " + std::to_string(kMaxDepth) + " levels deep";

// Bytes count from 1. In BrokenBeforeGoingTooDeep 16 characters precede the run of brackets and
// the outer brace already takes one level, so bracket number kMaxDepth is the one too many, at
// byte 16 + kMaxDepth.
const Case kCases[] = {
    {"AtTheLimit", Open(kMaxDepth) + Close(kMaxDepth), false, std::nullopt, std::nullopt},
    {"OneBeyondTheLimit", Open(kMaxDepth + 1) + Close(kMaxDepth + 1), false, kTooDeep, kMaxDepth + 1},
    {"BeyondTheLimitAndBrokenAfter", Open(kMaxDepth + 1) + "1,,", false, kTooDeep, kMaxDepth + 1},
    {"BrokenBeforeGoingTooDeep", "{\"a\": tru, \"b\": " + Open(kMaxDepth + 5) + "}", false, kTooDeep, 16 + kMaxDepth},
    {"OverflowBeforeGoingTooDeep", "[1e999, " + Open(kMaxDepth + 5), false, kTooDeep, 8 + kMaxDepth},
    {"BracketsInTextsDoNotCount", "[\"" + Open(kMaxDepth * 2) + "\\\"\"]", false, std::nullopt, std::nullopt},
    {"BracketsInCommentsDoNotCount", "// " + Open(kMaxDepth * 2) + "\n[1 /* " + Open(kMaxDepth * 2) + " */]", true,
     std::nullopt, std::nullopt},
    {"ABrokenTextWithinTheLimit", "[1, 2", false,
     "parse error at line 1, column 6: syntax error while parsing array - unexpected end of input; expected ']'", 6},
    {"ANumberBeyondADouble", "[1e999]", false, "number overflow parsing '1e999'", std::nullopt},
};

class Depth : public ::testing::TestWithParam<Case> {};

TEST_P(Depth, IsRefusedFirstAndWhereItWentTooDeep) {
    const Case& c = GetParam();
    engine::json::ParseError error;
    auto parsed = engine::json::Parse(c.text, &error, c.comments);
    if (!c.message) {
        ASSERT_TRUE(parsed.has_value()) << error.message;
        EXPECT_TRUE(parsed->is_array());
        return;
    }
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(error.message, *c.message);
    EXPECT_EQ(error.byte, c.byte);
}

INSTANTIATE_TEST_SUITE_P(Json, Depth, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Json, AParsedValueIsTheLibrarysOwn) {
    const std::string text = R"({"b": [1, 2.5, -3, 18446744073709551615, "x", null, true], "a": {"c": {}}})";
    auto parsed = engine::json::Parse(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, nlohmann::json::parse(text));
    // Number comparison in the library treats 1 and 1.0 as equal; the dumped text tells them
    // apart.
    EXPECT_EQ(parsed->dump(), nlohmann::json::parse(text).dump());
}

}  // namespace
