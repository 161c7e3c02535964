// The check of every template under an asset folder.
#include <gmock/gmock.h>

#include "templates/fixture.h"

namespace fixture {
namespace {

using ::testing::ElementsAre;

TEST_F(TemplatesTest, TheSurveyChecksPlacedTemplatesWhereTheyArePlaced) {
    // The hand leaves its level reference to the level that places it.
    Write("Prefabs/Hand.json", R"json({"name": "Hand", "components": [{"type": "FixtureLevel"}]})json");
    Write("Levels/level_1.json", R"json({"id": "root", "children": [{"template": "Prefabs/Hand",
        "overrides": [{"type": "FixtureLevel", "fields": {"player": "@root"}}]}]})json");
    Write("Levels/level_2.json", R"json({"children": [{"template": "Prefabs/Hand"}]})json");
    Write("Levels/level_3.json", R"json({"children": [{"components": [{"type": "FixtureNode",
        "fields": {"kind": "Finsh"}}]}]})json");
    // Too plain to look like a template, but placed by one.
    Write("Prefabs/Empty.json", R"json({"name": "Empty"})json");
    Write("Levels/level_4.json", R"json({"template": "Prefabs/Empty"})json");
    // Never placed, so checked whole.
    Write("Pools/Orphan.json", R"json({"components": [{"type": "FixtureLevel"}]})json");
    Write("Skeletons/head.json", R"json({"name": "head", "bones": []})json");

    auto survey = engine::templates::Survey({assetRoot.string()});
    EXPECT_THAT(survey.checked, ElementsAre("Levels/level_1", "Levels/level_2", "Levels/level_3", "Levels/level_4",
                                            "Pools/Orphan", "Prefabs/Empty", "Prefabs/Hand"));
    EXPECT_THAT(survey.refusals,
                ElementsAre("Levels/level_2.json: children[0]: Prefabs/Hand.json: components[0] (FixtureLevel): "
                            "missing required field \"player\"",
                            "Levels/level_3.json: children[0].components[0] (FixtureNode).fields.kind: unknown "
                            "member \"Finsh\"",
                            "Pools/Orphan.json: components[0] (FixtureLevel): missing required field \"player\""));
    ASSERT_EQ(survey.skipped.size(), 1u);
    EXPECT_THAT(survey.skipped[0], ::testing::EndsWith("Skeletons/head.json"));
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace fixture
