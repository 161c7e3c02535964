// Broken templates: each is refused with one message naming the file and the
// place, and leaves nothing in the scene.
#include <gmock/gmock.h>

#include "templates/fixture.h"

namespace fixture {
namespace {

// `files` are the path and text pairs to write, and `path` is the template to ask for, without its
// extension. `message` is the complete expected text, not a part of it, so a change to the wording
// or to the way a place is written has to be made here as well.
struct RefusalCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string path;
    std::string message;
};

// Failure output shows the case's name instead of all its files.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// A sound prefab for the cases whose fault lies in the file that places it. It has a FixtureNode
// on the root and a FixtureProbe on Highlight, so "Glow" is a path that does not exist and a
// FixtureNode on Highlight is a component that does not. It must stay above kRefusals, which
// copies it while the program starts.
const std::pair<std::string, std::string> kNode = {"Prefabs/Node.json", R"json({
  "name": "Node",
  "components": [{"type": "FixtureNode"}],
  "children": [{"name": "Highlight", "components": [{"type": "FixtureProbe"}]}]
})json"};

// A message gives the file, the place and the reason. Places count from 0, so children[2] is the
// third child, while lines and columns count from 1: in BadJson column 12 is the "u" of "tru". A
// fault inside a placed template puts the placing file and its place in front, as in "T.json:
// children[1]: Parts/L.json: ...". A cycle is reported where it closes: A places B, B places A, so
// the place is in B and the chain ends with A again. Near misses such as "radios" bring a
// suggestion; "colour" has no close match and brings none.
const RefusalCase kRefusals[] = {
    {"BadJson",
     {{"Levels/bad.json", "{\n  \"name\": \"A\",\n  \"tag\": tru\n}"}},
     "Levels/bad",
     "Levels/bad.json: line 3, column 12: syntax error while parsing value - invalid literal; last "
     "read: "
     "'\"tag\": tru<U+000A>'"},
    {"RootIsNotAnObject", {{"Levels/list.json", "[1, 2]"}}, "Levels/list", "Levels/list.json: expected an object"},
    {"UnknownKey",
     {{"T.json", R"json({"children": [{"name": "A", "postion": [0, 1]}]})json"}},
     "T",
     "T.json: children[0]: unknown key \"postion\" (did you mean \"position\"?)"},
    {"WrongPropertyType",
     {{"T.json", R"json({"children": [{"active": "yes"}]})json"}},
     "T",
     "T.json: children[0].active: expected true or false"},
    {"WrongPositionShape",
     {{"T.json", R"json({"position": [1]})json"}},
     "T",
     "T.json: position: expected a list of 2 to 3 numbers"},
    {"UnknownComponentType",
     {{"T.json", R"json({"components": [{"type": "FixtureNod"}]})json"}},
     "T",
     "T.json: components[0]: unknown component type \"FixtureNod\" (did you mean "
     "\"FixtureNode\"?)"},
    {"UnknownField",
     {{"T.json", R"json({"children": [{"components": [{"type": "FixtureNode", "fields": {"radios": 2}}]}]})json"}},
     "T",
     "T.json: children[0].components[0] (FixtureNode).fields: unknown field \"radios\" (did you "
     "mean \"radius\"?)"},
    {"UnknownEnumMember",
     {{"Levels/level_3.json", R"json({"children": [{}, {},
        {"components": [{"type": "FixtureNode", "fields": {"kind": "Finsh"}}]}]})json"}},
     "Levels/level_3",
     "Levels/level_3.json: children[2].components[0] (FixtureNode).fields.kind: unknown member "
     "\"Finsh\""},
    {"WrongFieldType",
     {{"T.json", R"json({"components": [{"type": "FixtureNode", "fields": {"radius": "big"}}]})json"}},
     "T",
     "T.json: components[0] (FixtureNode).fields.radius: expected a number"},
    {"WrongListItem",
     {{"T.json", R"json({"components": [{"type": "FixtureProbe", "fields": {"numbers": [1, "two"]}}]})json"}},
     "T",
     "T.json: components[0] (FixtureProbe).fields.numbers: item 1: expected an integer"},
    {"UnresolvedReference",
     {{"T.json", R"json({"id": "nobody",
        "components": [{"type": "FixtureProbe", "fields": {"target": "@nobdy"}}]})json"}},
     "T",
     "T.json: components[0] (FixtureProbe).fields.target: no object with id \"nobdy\" (did you "
     "mean \"nobody\"?)"},
    {"NotAReference",
     {{"T.json", R"json({"components": [{"type": "FixtureProbe", "fields": {"target": "player"}}]})json"}},
     "T",
     "T.json: components[0] (FixtureProbe).fields.target: expected a reference \"@id\", not "
     "\"player\""},
    {"ReferencedObjectLacksTheComponent",
     {{"T.json", R"json({"children": [{"id": "plain"}],
        "components": [{"type": "FixtureNode", "fields": {"probe": "@plain"}}]})json"}},
     "T",
     "T.json: components[0] (FixtureNode).fields.probe: \"@plain\" has no FixtureProbe component"},
    {"ComponentIdOfAnotherType",
     {{"T.json", R"json({"components": [{"type": "FixtureNode", "id": "node"},
        {"type": "FixtureNode", "fields": {"probe": "@node"}}]})json"}},
     "T",
     "T.json: components[1] (FixtureNode).fields.probe: \"@node\" names a FixtureNode component, "
     "not a FixtureProbe "
     "component"},
    {"PathIntoAnInstanceNotFound",
     {kNode, {"T.json", R"json({"children": [{"template": "Prefabs/Node", "id": "n"}],
        "components": [{"type": "FixtureProbe", "fields": {"target": "@n/Glow"}}]})json"}},
     "T",
     "T.json: components[0] (FixtureProbe).fields.target: \"@n\" has no object \"Glow\" below it"},
    {"MissingRequiredField",
     {{"T.json", R"json({"components": [{"type": "FixtureLevel"}]})json"}},
     "T",
     "T.json: components[0] (FixtureLevel): missing required field \"player\""},
    {"RequiredFieldNull",
     {{"T.json", R"json({"components": [{"type": "FixtureLevel", "fields": {"player": null}}]})json"}},
     "T",
     "T.json: components[0] (FixtureLevel).fields.player: a required field cannot be null"},
    {"RequiredFieldLeftUnsetInAnInstance",
     {{"Parts/L.json", R"json({"components": [{"type": "FixtureLevel"}]})json"},
      {"T.json", R"json({"children": [{}, {"template": "Parts/L"}]})json"}},
     "T",
     "T.json: children[1]: Parts/L.json: components[0] (FixtureLevel): missing required field "
     "\"player\""},
    {"MissingNestedTemplate",
     {{"T.json", R"json({"children": [{"template": "Prefabs/Nothing"}]})json"}},
     "T",
     "T.json: children[0].template: no template \"Prefabs/Nothing\" under the asset folders"},
    {"BrokenNestedTemplate",
     {{"Prefabs/Broken.json", R"json({"components": [{"type": "FixtureNode", "fields": {"colour": 1}}]})json"},
      {"T.json", R"json({"children": [{"template": "Prefabs/Broken"}]})json"}},
     "T",
     "T.json: children[0]: Prefabs/Broken.json: components[0] (FixtureNode).fields: unknown field "
     "\"colour\""},
    {"InstanceCycle",
     {{"Cycle/A.json", R"json({"children": [{"template": "Cycle/B"}]})json"},
      {"Cycle/B.json", R"json({"children": [{"template": "Cycle/A"}]})json"}},
     "Cycle/A",
     "Cycle/A.json: children[0]: Cycle/B.json: children[0].template: instance cycle Cycle/A -> "
     "Cycle/B -> Cycle/A"},
    {"TemplatePlacingItself",
     {{"Cycle/Self.json", R"json({"children": [{"children": [{"template": "Cycle/Self"}]}]})json"}},
     "Cycle/Self",
     "Cycle/Self.json: children[0].children[0].template: instance cycle Cycle/Self -> Cycle/Self"},
    {"OverridePathNotFound",
     {kNode, {"T.json", R"json({"children": [{"template": "Prefabs/Node",
        "overrides": [{"path": "Glow", "active": false}]}]})json"}},
     "T",
     "T.json: children[0].overrides[0].path: no object \"Glow\" in the instance of Prefabs/Node"},
    {"OverrideOfAMissingComponent",
     {kNode, {"T.json", R"json({"children": [{"template": "Prefabs/Node",
        "overrides": [{"path": "Highlight", "type": "FixtureNode", "fields": {"radius": 2}}]}]})json"}},
     "T",
     "T.json: children[0].overrides[0]: \"Highlight\" has no FixtureNode component"},
    {"OverrideOfFieldsWithoutType",
     {kNode,
      {"T.json", R"json({"children": [{"template": "Prefabs/Node", "overrides": [{"fields": {"radius": 2}}]}]})json"}},
     "T",
     "T.json: children[0].overrides[0]: an override of fields names the component's \"type\""},
    {"OverridesOnAPlainObject",
     {{"T.json", R"json({"children": [{"overrides": []}]})json"}},
     "T",
     "T.json: children[0].overrides: only an instance of another template has overrides"},
    {"DuplicateId",
     {{"T.json", R"json({"children": [{"id": "a"}, {"id": "a"}]})json"}},
     "T",
     "T.json: children[1].id: id \"a\" is already used by children[0]"},
    {"MissingTemplate", {}, "Levels/level_99", "no template \"Levels/level_99\" under the asset folders"},
};

// Each case gets a fresh fixture, with its own engine, folder and log, so files such as T.json can
// be used again by many cases.
class Refusals : public TemplatesTest, public ::testing::WithParamInterface<RefusalCase> {};

// Checks a refusal from three sides: the log has one message, the scene is as it was before, and
// the engine still runs.
TEST_P(Refusals, OneMessageAndNothingLeftBehind) {
    const RefusalCase& c = GetParam();
    // MissingTemplate lists no files, so nothing is written and the search itself has to fail.
    for (auto& [path, text] : c.files) Write(path, text);
    // The one root this test creates. A tree left half built would show as its child, or as a
    // second root if it was never attached.
    GameObject* holder = engine::CreateObject("Holder");
    // Taken before the attempt, so that components left behind without a visible object are
    // noticed too.
    size_t components = scene().componentCount();

    EXPECT_EQ(engine::templates::Instantiate(c.path, holder), nullptr);
    // Matches the whole list: a second error, for example one for each file in a nested chain,
    // fails the test as much as a wrong text.
    EXPECT_THAT(errors(), ::testing::ElementsAre(c.message));
    EXPECT_TRUE(holder->children().empty());
    // Only the holder may be there.
    EXPECT_EQ(scene().roots().size(), 1u);
    EXPECT_EQ(scene().componentCount(), components);
    EXPECT_TRUE(Journal().empty());  // nothing woke up, nothing was told it is destroyed

    // The check of a level file finds the same refusal; the game goes on.
    EXPECT_EQ(engine::templates::Validate(c.path), c.message);
    // Trouble left over from the refused template would have two frames in which to surface; the
    // root count is then checked again.
    engine.RunFrames(2);
    EXPECT_EQ(scene().roots().size(), 1u);
}

// The case's name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits, as GoogleTest requires. A single case can then be run by its name, such as
// BadJson.
INSTANTIATE_TEST_SUITE_P(Templates, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace fixture
