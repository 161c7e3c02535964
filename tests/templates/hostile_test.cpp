// Hostile level files: numbers out of range, keys of the wrong type and
// nesting deep enough to exhaust the stack are each refused with one message,
// and the game goes on.
#include <gmock/gmock.h>

#include "templates/fixture.h"

namespace fixture {
namespace {

// Depth 1 gives {"name": "c", "children": [{}]}. Each step adds an object and a list, so depth 60
// makes 121 levels of JSON.
std::string DeepChildren(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "c", "children": [)";
    s += "{}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// The brackets match, so the text is well-formed JSON and its depth is what gets it refused.
std::string DeepFieldValue(int depth) {
    return R"({"components": [{"type": "FixtureProbe", "fields": {"numbers": )" + std::string(depth, '[') +
           std::string(depth, ']') + "}}]}";
}

struct HostileCase {
    const char* name;
    std::string text;
    std::string message;  // a part of the one message
};

// Keeps failure output to the case's name; some texts are over a hundred thousand characters long.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class Hostile : public TemplatesTest, public ::testing::WithParamInterface<HostileCase> {};

// The holder would show a half-built tree as a child. Validate must give the very message that
// Instantiate logged.
TEST_P(Hostile, OneMessageAndTheGameGoesOn) {
    const HostileCase& c = GetParam();
    Write("Levels/hostile.json", c.text);
    GameObject* holder = engine::CreateObject("Holder");
    EXPECT_EQ(engine::templates::Instantiate("Levels/hostile", holder), nullptr);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], ::testing::StartsWith("Levels/hostile.json"));
    EXPECT_THAT(errors()[0], ::testing::HasSubstr(c.message));
    EXPECT_TRUE(holder->children().empty());
    EXPECT_EQ(engine::templates::Validate("Levels/hostile"), errors()[0]);
    engine.RunFrames(2);
}

// The numbers fail at two stages. 1e400 is too large for a double, so the parser itself stops.
// 1e39 fits a double but not a float, whose limit is about 3.4e38, so it is refused on conversion.
// Likewise 4294967296 is 2 to the power 32 and would turn into 0 if cut down to 32 bits.
const HostileCase kHostileTexts[] = {
    {"NumberBeyondADouble", R"({"position": [1e400, 0]})", "number overflow parsing '1e400'"},
    {"NegativeNumberBeyondADouble", R"({"children": [{"rotation": -1e999}]})", "number overflow"},
    {"FloatFieldBeyondAFloat", R"({"components": [{"type": "FixtureProbe", "fields": {"weight": 1e300}}]})",
     "weight: number out of range"},
    {"IntFieldBeyondAnInt", R"({"components": [{"type": "FixtureProbe", "fields": {"value": 4294967296}}]})",
     "value: integer out of range"},
    {"IntListItemBeyondAnInt",
     R"({"components": [{"type": "FixtureProbe", "fields": {"numbers": [1, -9223372036854775808]}}]})",
     "item 1: integer out of range"},
    {"ScaleBeyondAFloat", R"({"scale": 1e39})", "scale: number out of range"},
    {"LayerBeyondAnInt", R"({"layer": 18446744073709551615})", "layer: integer out of range"},
    {"LayerOfTheWrongType", R"({"layer": "front"})", "layer: expected an integer"},
    {"TenThousandNestedChildren", DeepChildren(10000), "nested more than 200 levels deep"},
    {"HundredThousandNestedArraysInAField", DeepFieldValue(100000), "nested more than 200 levels deep"},
};

INSTANTIATE_TEST_SUITE_P(Templates, Hostile, ::testing::ValuesIn(kHostileTexts),
                         [](const auto& p) { return std::string(p.param.name); });

// The counterpart of the cases above: 121 levels stay below the limit of 200, so the limit does
// not get in the way of deep but reasonable files.
TEST_F(TemplatesTest, NestingWithinTheLimitIsRead) {
    Write("Levels/deep.json", DeepChildren(60));
    GameObject* root = engine::templates::Instantiate("Levels/deep");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace fixture
