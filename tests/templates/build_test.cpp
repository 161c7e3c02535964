// Instances of sound templates: properties, fields, references, overrides,
// nested instances and the moment components wake up.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/resources.h"
#include "shell/core/resources_cache.h"
#include "templates/fixture.h"

namespace fixture {
namespace {

using engine::templates::Instantiate;
using engine::templates::Load;
using ::testing::ElementsAre;

// `path` starts below `o`: Child(root, "Node/Highlight") goes down two levels and does not name
// the root itself. A path that matches nothing gives null, so a test can assert on the result; `o`
// must not be null.
GameObject* Child(GameObject* o, const std::string& path) {
    auto* t = o->transform().Find(path);
    return t ? t->gameObject() : nullptr;
}

// A node piece placed by the levels below: a root node and a highlight child
// that the node refers to by id.
const char* kNodePrefab = R"json({
  "name": "Node", "id": "self",
  "components": [{"type": "FixtureNode", "fields": {"kind": "Normal", "highlight": "@glow", "probe": "@glow"}}],
  "children": [
    {"name": "Highlight", "id": "glow", "components": [{"type": "FixtureProbe", "fields": {"value": 1, "target": "@self"}}]}
  ]
})json";

// The proof lies in the journal: the level sits on the root, wakes first and reads through its
// handles in Awake. Had the tree been filled object by object, the later nodes and the counter
// would show as "-" or with default values. Node1, Node2 and Player leave no entry because Node
// overrides no call-back and Player has no component.
TEST_F(TemplatesTest, EveryFieldOfTheTreeIsSetBeforeTheFirstAwake) {
    Write("Prefabs/Node.json", kNodePrefab);
    // The level's references all point forward, at objects declared after it.
    Write("Levels/level_1.json", R"json({
      "name": "Level1", "id": "root",
      "components": [{"type": "FixtureLevel", "fields": {
          "player": "@player", "nodes": ["@n1", "@n2"], "finish": "@n2", "probe": "@counter", "finishPos": [0, 8]}}],
      "children": [
        {"template": "Prefabs/Node", "id": "n1", "name": "Node1"},
        {"template": "Prefabs/Node", "id": "n2", "name": "Node2",
         "overrides": [{"type": "FixtureNode", "fields": {"kind": "Finish"}}]},
        {"name": "Player", "id": "player"},
        {"name": "Counter", "id": "counter", "components": [{"type": "FixtureProbe", "fields": {"value": 7}}]}
      ]
    })json");
    GameObject* level = Instantiate("Levels/level_1");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(errors().empty());
    // Nodes 0 and 1 are Normal and Finish, the counter holds 7: all seen in the level's Awake.
    EXPECT_THAT(Journal(),
                ElementsAre("Awake level player=Player nodes=0,1, probe=7", "Awake Highlight 1", "OnEnable Highlight",
                            "Awake Highlight 1", "OnEnable Highlight", "Awake Counter 7", "OnEnable Counter"));
    // A list of two numbers fills a Vec2 field, here through the registered name "finishPos".
    EXPECT_EQ(level->GetComponent<Level>()->finishPos, Vec2(0, 8));
}

// Root, A, B and the empty third child each cover a different way to write, or leave out, the same
// properties.
TEST_F(TemplatesTest, ObjectPropertiesAndDefaults) {
    Write("Props/Scenery.json", R"json({
      "tag": "Backdrop", "layer": 3, "position": [1, 2], "rotation": 30, "scale": 2,
      "children": [
        {"name": "A", "position": [1, 2, -3], "rotation": [10, 20, 45], "scale": [2, 3]},
        {"name": "B", "active": false, "components": [{"type": "FixtureProbe", "fields": {"value": 2}}]},
        {}
      ]
    })json");
    GameObject* root = Instantiate("Props/Scenery");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Scenery");  // the file's name when the template gives none
    EXPECT_EQ(root->tag(), "Backdrop");
    EXPECT_EQ(root->layer(), 3);
    // Two numbers set x and y, and z stays 0.
    EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 0));
    // A single rotation number is the turn about z, so 30 becomes (0, 0, 30).
    EXPECT_EQ(root->transform().localEulerAngles(), Vec3(0, 0, 30));
    // A single scale number goes to all three axes, unlike a single rotation number.
    EXPECT_EQ(root->transform().localScale(), Vec3(2, 2, 2));
    ASSERT_EQ(root->children().size(), 3u);
    GameObject* a = root->children()[0].get();
    EXPECT_EQ(a->name(), "A");
    // The parent's "Backdrop" is not handed down: a child that gives no tag has the default one.
    EXPECT_EQ(a->tag(), "Untagged");
    EXPECT_EQ(a->transform().localPosition(), Vec3(1, 2, -3));
    EXPECT_EQ(a->transform().localEulerAngles(), Vec3(10, 20, 45));
    // The axis a two-number scale leaves out is 1, where a position's is 0; a z of 0 would flatten
    // the object.
    EXPECT_EQ(a->transform().localScale(), Vec3(2, 3, 1));
    GameObject* b = root->children()[1].get();
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(b->GetComponent<Probe>()->awoken());  // an inactive object sleeps until activated
    // Only the root of a file falls back on the file's name. A nameless child gets this fixed
    // name.
    EXPECT_EQ(root->children()[2]->name(), "GameObject");
    EXPECT_TRUE(root->activeInHierarchy());
    // Activation runs the Awake that was held back, then OnEnable. The 2 in the entry shows that
    // the fields were set while the object slept.
    b->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("Awake B 2", "OnEnable B"));
}

// One component takes a value of each kind at once, so a converter that breaks shows up at its own
// field below.
TEST_F(TemplatesTest, EveryFieldKindReadsItsValue) {
    Write("Probe.json", R"json({
      "components": [{"type": "FixtureProbe", "fields": {
        "value": -4, "weight": 2.5, "flag": true, "label": "hi", "offset": [1, -1], "point": [1, 2],
        "tint": "#ff000080", "kind": 2, "numbers": [3, 1, 2], "target": null}}]
    })json");
    GameObject* root = Instantiate("Probe");
    ASSERT_NE(root, nullptr);
    auto* p = root->GetComponent<Probe>();
    EXPECT_EQ(p->value, -4);
    EXPECT_FLOAT_EQ(p->weight, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->offset, Vec2(1, -1));
    // A Vec3 field accepts two numbers, like an object's position, and keeps z at 0.
    EXPECT_EQ(p->point, Vec3(1, 2, 0));
    // The eight hex digits are red, green, blue and alpha, each divided by 255: ff gives 1, 00
    // gives 0, and 80 is 128, so alpha is about 0.502.
    EXPECT_FLOAT_EQ(p->tint.r, 1);
    EXPECT_FLOAT_EQ(p->tint.g, 0);
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    // An enum field takes a number as well as a member's name. Kind counts from 0, so 2 is Locked.
    EXPECT_EQ(p->kind, Kind::Locked);
    EXPECT_THAT(p->numbers, ElementsAre(3, 1, 2));
    // An explicit null leaves the handle empty. That is accepted here because `target` is not
    // registered as required.
    EXPECT_FALSE(p->target);
}

// Covers the three forms a reference can take: the id of an object, the id of a component, and an
// id followed by a path to an object inside a placed instance.
TEST_F(TemplatesTest, ReferencesByIdComponentIdAndPathIntoAnInstance) {
    Write("Prefabs/Node.json", kNodePrefab);
    Write("Levels/refs.json", R"json({
      "id": "root",
      "components": [
        {"type": "FixtureProbe", "id": "first", "fields": {"value": 1, "partner": "@second", "target": "@n/Highlight"}},
        {"type": "FixtureProbe", "id": "second", "fields": {"value": 2, "partner": "@first", "target": "@root"}},
        {"type": "FixtureLevel", "fields": {"player": "@second", "probe": "@n/Highlight", "nodes": ["@n", null]}}
      ],
      "children": [{"template": "Prefabs/Node", "id": "n"}]
    })json");
    GameObject* root = Instantiate("Levels/refs");
    ASSERT_NE(root, nullptr);
    // The components come back in the order the file lists them, so probes[0] is "first" and
    // probes[1] is "second". The checks below depend on that order.
    auto probes = root->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    GameObject* node = Child(root, "Node");
    GameObject* glow = Child(root, "Node/Highlight");
    ASSERT_TRUE(node && glow);
    // A component id names that very component, even beside another of its type.
    EXPECT_EQ(probes[0]->partner.get(), probes[1]);
    // The two probes name each other, so one of the references points forward and the other back.
    // Neither order of creation alone could settle both.
    EXPECT_EQ(probes[1]->partner.get(), probes[0]);
    EXPECT_EQ(probes[0]->target.get(), glow);
    EXPECT_EQ(probes[1]->target.get(), root);
    auto* level = root->GetComponent<Level>();
    EXPECT_EQ(level->player.get(), root);  // an object field takes the component's object
    // "@n/Highlight" names an object, yet the field holds a Probe: the reference is settled to the
    // component of the field's type on that object.
    EXPECT_EQ(level->probe.get(), glow->GetComponent<Probe>());
    // A null in a list keeps its place as an empty handle, so the list still has two items and
    // later indexes do not shift.
    ASSERT_EQ(level->nodes.size(), 2u);
    EXPECT_EQ(level->nodes[0].get(), node->GetComponent<Node>());
    EXPECT_FALSE(level->nodes[1]);
    // Inside the instance, its own ids name its own objects.
    EXPECT_EQ(node->GetComponent<Node>()->highlight.get(), glow);
    // "@self" was written in the prefab, where it names the prefab's root. Here that root is the
    // placed node, not the level's root.
    EXPECT_EQ(glow->GetComponent<Probe>()->target.get(), node);
}

// Plain and Changed come from the same prefab in one file. Plain is the control: if an override
// were written into the shared parsed template instead of the instance, its values would change
// too.
TEST_F(TemplatesTest, OverridesChangeFieldsPropertiesAndActiveFlagsOfOneInstance) {
    Write("Prefabs/Node.json", kNodePrefab);
    // Changed uses each way to alter an instance: properties beside "template", overrides that
    // find their object by path, and components and children added on top. An empty path means the
    // instance's root.
    Write("Levels/overrides.json", R"json({
      "children": [
        {"template": "Prefabs/Node", "name": "Plain", "position": [-2, 3]},
        {"template": "Prefabs/Node", "name": "Changed", "position": [2, 3], "tag": "Goal",
         "overrides": [
           {"path": "", "type": "FixtureNode", "fields": {"kind": "Finish", "radius": 0.5}},
           {"path": "Highlight", "active": false, "position": [0, 1], "type": "FixtureProbe", "fields": {"value": 5}}
         ],
         "components": [{"type": "FixtureProbe", "fields": {"value": 9}}],
         "children": [{"name": "Extra"}]}
      ]
    })json");
    GameObject* root = Instantiate("Levels/overrides");
    ASSERT_NE(root, nullptr);
    GameObject* plain = Child(root, "Plain");
    GameObject* changed = Child(root, "Changed");
    ASSERT_TRUE(plain && changed);
    EXPECT_EQ(plain->transform().localPosition(), Vec3(-2, 3, 0));
    EXPECT_EQ(plain->GetComponent<Node>()->kind, Kind::Normal);
    // The prefab does not set the radius, so this is the default of the Node struct.
    EXPECT_FLOAT_EQ(plain->GetComponent<Node>()->radius, 1);
    EXPECT_TRUE(Child(plain, "Highlight")->activeInHierarchy());

    EXPECT_EQ(changed->tag(), "Goal");
    EXPECT_EQ(changed->GetComponent<Node>()->kind, Kind::Finish);
    EXPECT_FLOAT_EQ(changed->GetComponent<Node>()->radius, 0.5f);
    GameObject* glow = Child(changed, "Highlight");
    // One override entry may carry object properties and component fields together. This one
    // switches Highlight off, moves it and sets its Probe to 5.
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_EQ(glow->transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(glow->GetComponent<Probe>()->value, 5);
    // The added Probe sits on the instance's root with 9, apart from the 5 on Highlight, so the
    // two components do not mix although they share a type.
    EXPECT_EQ(changed->GetComponent<Probe>()->value, 9);
    EXPECT_NE(Child(changed, "Extra"), nullptr);
    // Only the plain node's highlight and the added probe woke up.
    EXPECT_THAT(Journal(),
                ElementsAre("Awake Highlight 1", "OnEnable Highlight", "Awake Changed 9", "OnEnable Changed"));
}

// The value of Inner passes through three files: 1 in Inner, 2 by the override in Middle, 3 by the
// one in Outer. M1 gets all three steps and ends at 3; M2 has no override in Outer and stays at 2.
TEST_F(TemplatesTest, NestedInstancesLetTheOutermostOverrideWin) {
    Write("Parts/Inner.json", R"json({
      "name": "Inner", "id": "me",
      "components": [{"type": "FixtureProbe", "fields": {"value": 1, "label": "inner", "target": "@me"}}]
    })json");
    // This override has no "path", so it applies to the root of the placed Inner.
    Write("Parts/Middle.json", R"json({
      "name": "Middle",
      "children": [{"template": "Parts/Inner", "overrides": [{"type": "FixtureProbe", "fields": {"value": 2}}]}]
    })json");
    // The path "Inner" is followed from M1's root and reaches an object that Middle itself took
    // from another template.
    Write("Parts/Outer.json", R"json({
      "children": [
        {"template": "Parts/Middle", "name": "M1",
         "overrides": [{"path": "Inner", "type": "FixtureProbe", "fields": {"value": 3}}]},
        {"template": "Parts/Middle", "name": "M2"}
      ]
    })json");
    GameObject* outer = Instantiate("Parts/Outer");
    ASSERT_NE(outer, nullptr);
    auto* p1 = Child(outer, "M1/Inner")->GetComponent<Probe>();
    auto* p2 = Child(outer, "M2/Inner")->GetComponent<Probe>();
    EXPECT_EQ(p1->value, 3);
    EXPECT_EQ(p2->value, 2);
    EXPECT_EQ(p1->label, "inner");  // fields the overrides leave alone keep the inner value
    // Each copy's own references point into that copy.
    EXPECT_EQ(p1->target.get(), Child(outer, "M1/Inner"));
    EXPECT_EQ(p2->target.get(), Child(outer, "M2/Inner"));
    // Awake sees 3 and 2, not the 1 of the innermost file: all layers of overrides are in before
    // anything wakes. M1 comes before M2, as in the file.
    EXPECT_THAT(Journal(), ElementsAre("Awake Inner 3", "OnEnable Inner", "Awake Inner 2", "OnEnable Inner"));
}

// Parts/L leaves out the required `player`, so it would be refused if placed without this
// override. The check for required fields therefore has to come after the overrides of the placing
// template, not when the part itself is parsed.
TEST_F(TemplatesTest, ARequiredFieldMayBeSetByThePlacingTemplate) {
    Write("Parts/L.json", R"json({"name": "L", "components": [{"type": "FixtureLevel"}]})json");
    // "@hero" is looked up among the ids of this file, where the override is written; Parts/L
    // declares no such id.
    Write("Levels/placed.json", R"json({
      "children": [{"name": "Hero", "id": "hero"},
                   {"template": "Parts/L", "overrides": [{"type": "FixtureLevel", "fields": {"player": "@hero"}}]}]
    })json");
    GameObject* root = Instantiate("Levels/placed");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Child(root, "L")->GetComponent<Level>()->player.get(), Child(root, "Hero"));
    // Fields left unset show as no nodes and a "-" for the probe.
    EXPECT_THAT(Journal(), ElementsAre("Awake level player=Hero nodes= probe=-"));
}

// Here "template" stands on the root of the file, so the whole file is an altered copy of another
// one, with its own name, active flag and overrides.
TEST_F(TemplatesTest, ATemplateMayBeAVariantOfAnother) {
    Write("Prefabs/Node.json", kNodePrefab);
    Write("Prefabs/FinishNode.json", R"json({
      "template": "Prefabs/Node", "name": "FinishNode", "active": false,
      "overrides": [{"type": "FixtureNode", "fields": {"kind": "Finish"}}]
    })json");
    // The parent is active, so the sleep checked below can come only from the variant's own
    // "active": false.
    GameObject* parent = engine::CreateObject("Parent");
    GameObject* node = Instantiate("Prefabs/FinishNode", parent);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent(), parent);
    EXPECT_EQ(node->name(), "FinishNode");
    EXPECT_EQ(node->GetComponent<Node>()->kind, Kind::Finish);
    EXPECT_FALSE(node->activeSelf());  // declared inactive: nothing woke up
    EXPECT_TRUE(Journal().empty());
    // Waking the root also wakes the active Highlight below it. The Node component itself has no
    // call-back to note.
    node->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("Awake Highlight 1", "OnEnable Highlight"));
}

// Two switches are kept apart: the inactive parent holds back all call-backs, while the
// component's own "enabled": false holds back only OnEnable.
TEST_F(TemplatesTest, DisabledComponentsAndInactiveParents) {
    Write("Sleepy.json", R"json({
      "name": "Sleepy",
      "components": [{"type": "FixtureProbe", "enabled": false, "fields": {"value": 4}}]
    })json");
    GameObject* parent = engine::CreateObject("Parent");
    parent->SetActive(false);
    GameObject* root = Instantiate("Sleepy", parent);
    ASSERT_NE(root, nullptr);
    // The object's own flag stays true; it sleeps because of its parent alone.
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(Journal().empty());
    parent->SetActive(true);
    // Awake runs for a disabled component, OnEnable does not.
    EXPECT_THAT(Journal(), ElementsAre("Awake Sleepy 4"));
    EXPECT_FALSE(root->GetComponent<Probe>()->enabled());
}

TEST_F(TemplatesTest, AParsedTemplateIsParsedOnceAndInstantiatedOften) {
    Write("Prefabs/Node.json", kNodePrefab);
    Write("Levels/twice.json", R"json({
      "children": [{"template": "Prefabs/Node", "name": "A"}, {"template": "Prefabs/Node", "name": "B"}]
    })json");
    // Load takes the path without its extension and keeps both forms: `path` as asked for, `file`
    // with ".json".
    auto asset = Load("Levels/twice");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->path, "Levels/twice");
    EXPECT_EQ(asset->file, "Levels/twice.json");
    ASSERT_EQ(asset->root.children.size(), 2u);
    // A template placed twice is read once.
    EXPECT_EQ(asset->root.children[0].instanceOf, asset->root.children[1].instanceOf);

    // Later changes to the file do not reach the parsed template.
    Write("Prefabs/Node.json", "not json");
    // Prefabs/Node.json is no longer valid JSON at this point, so both calls can succeed only from
    // what was parsed before.
    GameObject* first = Instantiate(*asset);
    GameObject* second = Instantiate(*asset);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(Child(first, "A/Highlight"), Child(second, "A/Highlight"));
    // References are settled anew for each instance: the second tree's handle leads to the second
    // tree's Highlight, not to the first one's.
    EXPECT_EQ(Child(second, "A")->GetComponent<Node>()->highlight.get(), Child(second, "A/Highlight"));
    EXPECT_TRUE(errors().empty());
}

// A template that several others place is parsed once, and served again only
// while every file it was made of is unchanged and still the one found.
TEST_F(TemplatesTest, APlacedTemplateIsSharedUntilOneOfItsFilesChanges) {
    // Gives the text of a template with one Probe. A one-digit value keeps the length the same, so
    // an edit from 1 to 2 cannot be noticed by file size.
    auto probe = [](int value) {
        return R"({"components": [{"type": "FixtureProbe", "fields": {"value": )" + std::to_string(value) + "}}]}";
    };
    Write("Prefabs/Inner.json", probe(1));
    // The files form a chain: each level places Outer, and Outer places Inner. Neither level names
    // Inner, yet both depend on it.
    Write("Prefabs/Outer.json", R"({"children": [{"template": "Prefabs/Inner", "name": "In"}]})");
    Write("Levels/one.json", R"({"children": [{"template": "Prefabs/Outer", "name": "Out"}]})");
    Write("Levels/two.json", R"({"name": "Two", "children": [{"template": "Prefabs/Outer", "name": "Out"}]})");
    // Gives the parsed Outer that a level refers to, so that tests can compare identity and not
    // just content. Null when the level does not load.
    auto outer = [&](const char* level) {
        auto asset = Load(level);
        return asset ? asset->root.children.at(0).instanceOf : nullptr;
    };
    // Runs the whole way from file to live component and reads the value there. A failure at any
    // step gives -1, which differs from the 1, 2 and 3 written in this test and so fails the
    // comparison.
    auto value = [&](const char* level) {
        auto asset = Load(level);
        GameObject* root = asset ? Instantiate(*asset) : nullptr;
        GameObject* in = root ? Child(root, "Out/In") : nullptr;
        Probe* p = in ? in->GetComponent<Probe>() : nullptr;
        return p ? p->value : -1;
    };

    auto shared = outer("Levels/one");
    ASSERT_NE(shared, nullptr);
    // Both levels must lead to the very same parsed Outer, not to two equal ones.
    EXPECT_EQ(outer("Levels/two").get(), shared.get());
    EXPECT_EQ(value("Levels/two"), 1);

    // An edit of the same length, two levels down, at once.
    Write("Prefabs/Inner.json", probe(2));
    // Outer.json itself did not change. Its parsed form includes Inner, so a change to Inner must
    // replace Outer too.
    EXPECT_NE(outer("Levels/two").get(), shared.get());
    EXPECT_EQ(value("Levels/one"), 2);

    // A folder searched first now holds another file of that name.
    std::filesystem::path front = assetRoot / "front";
    std::filesystem::create_directories(front / "Prefabs");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the folder is added.
    std::ofstream(front / "Prefabs/Inner.json") << probe(3);
    // From here "Prefabs/Inner" is found in `front`, while Outer.json still comes from the first
    // folder. No file already read has changed, so checking those files alone would still give 2.
    engine::resources::AddRoot(front.string());
    EXPECT_EQ(value("Levels/two"), 3);

    // Gone: refused as a first parse would be.
    std::filesystem::remove(front / "Prefabs/Inner.json");
    // Both copies have to go. With one left, the search would fall back on it and the level would
    // load.
    std::filesystem::remove(assetRoot / "Prefabs/Inner.json");
    EXPECT_EQ(Load("Levels/one"), nullptr);
    ASSERT_EQ(errors().size(), 1u);
    // The message follows the chain of files from the level inwards and ends at the place that
    // names the missing template. The failure passes through two files but is logged once.
    EXPECT_EQ(errors()[0],
              "Levels/one.json: children[0]: Prefabs/Outer.json: children[0].template: no template \"Prefabs/Inner\" "
              "under the asset folders");
}

// Levels are read ahead on worker threads while others parse on the main
// thread: the shared placed templates stay whole.
TEST_F(TemplatesTest, TemplatesSharingAPlacedOneParseSideBySide) {
    Write("Prefabs/Node.json", kNodePrefab);
    Write("Levels/left.json", R"({"children": [{"template": "Prefabs/Node", "name": "A"}]})");
    Write("Levels/right.json", R"({"children": [{"template": "Prefabs/Node", "name": "B"}]})");
    // Each list belongs to one thread while both run: the worker fills `left`, the main thread
    // `right`. Only the parser's own shared data is used from both sides.
    std::vector<std::shared_ptr<engine::TemplateAsset>> left, right;
    std::thread other([&] {
        for (int i = 0; i < 20; ++i) left.push_back(engine::templates::Parse("Levels/left"));
    });
    for (int i = 0; i < 20; ++i) right.push_back(engine::templates::Parse("Levels/right"));
    // Must come before `left` is read, since the worker may still be appending to it.
    other.join();
    for (const auto& asset : left) ASSERT_NE(asset, nullptr);
    for (const auto& asset : right) ASSERT_NE(asset, nullptr);
    // Objects are created on the main thread after the join; the worker only parses. Following the
    // handles below shows that the shared Node came through whole on both sides.
    GameObject* a = Instantiate(*left.back());
    GameObject* b = Instantiate(*right.front());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Child(a, "A")->GetComponent<Node>()->highlight.get(), Child(a, "A/Highlight"));
    EXPECT_EQ(Child(b, "B")->GetComponent<Node>()->highlight.get(), Child(b, "B/Highlight"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(TemplatesTest, TheResourceCacheKeepsParsedTemplates) {
    Write("Levels/cached.json", kNodePrefab);
    auto first = ResourcesCache::Load<engine::TemplateAsset>("Levels/cached");
    ASSERT_NE(first, nullptr);
    // The same pointer comes back, so the second request did not build another asset.
    EXPECT_EQ(ResourcesCache::Load<engine::TemplateAsset>("Levels/cached"), first);
    EXPECT_NE(Instantiate(*first), nullptr);
    // A missing template gives null and one logged error. The message has no file name in front,
    // since no file was found to name.
    EXPECT_EQ(ResourcesCache::Load<engine::TemplateAsset>("Levels/not_there"), nullptr);
    EXPECT_THAT(errors(), ElementsAre("no template \"Levels/not_there\" under the asset folders"));
}

// Validate returns nothing for a sound template and the message for a broken one. The checks after
// it make sure that it leaves no trace in the journal, the log or the scene.
TEST_F(TemplatesTest, ValidateChecksEverythingWithoutRunningAnything) {
    Write("Prefabs/Node.json", kNodePrefab);
    Write("Good.json", R"json({"children": [{"template": "Prefabs/Node"}]})json");
    // The JSON is well formed and the path and type exist. Only the kind of the value is wrong, so
    // the check has to go as deep as the fields of an override.
    Write("Bad.json", R"json({"children": [{"template": "Prefabs/Node",
      "overrides": [{"path": "Highlight", "type": "FixtureProbe", "fields": {"value": "high"}}]}]})json");
    size_t before = scene().componentCount();
    EXPECT_EQ(engine::templates::Validate("Good"), std::nullopt);
    EXPECT_EQ(engine::templates::Validate("Bad"),
              "Bad.json: children[0].overrides[0] (FixtureProbe).fields.value: expected an integer");
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(errors().empty());  // a check reports, it does not log
    // No objects were made by this test, so any component or root found now would have come from
    // Validate.
    EXPECT_EQ(scene().componentCount(), before);
    EXPECT_TRUE(scene().roots().empty());
}

}  // namespace
}  // namespace fixture
