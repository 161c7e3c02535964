// Copies of an existing subtree.
#include <gmock/gmock.h>

#include "templates/fixture.h"

namespace fixture {
namespace {

using ::testing::ElementsAre;

// The original holds both kinds of reference: `highlight`, `node->probe` and `partner` stay inside
// the copied subtree, while `target` leaves it. The first kind must move to the copy and the
// second must not.
TEST_F(TemplatesTest, ACopyFollowsItsOwnReferencesAndKeepsOutsideOnes) {
    GameObject* outside = engine::CreateObject("Outside");
    GameObject* original = engine::CreateObject("Bomb");
    original->SetTag("Trap");
    original->SetLayer(2);
    original->transform().SetLocalPosition({1, 2, 0});
    original->transform().SetLocalRotation(90);
    auto* node = original->AddComponent<Node>();
    GameObject* glow = engine::CreateObject("Glow", original);
    glow->SetActive(false);
    auto* probe = glow->AddComponent<Probe>();
    probe->value = 6;
    probe->numbers = {1, 2};
    probe->target = outside;
    // A component that refers to itself: the copy's partner has to be the copied Probe, not the
    // original.
    probe->partner = probe;
    node->kind = Kind::Finish;
    node->highlight = glow;
    node->probe = probe;
    // Drops what building the original may have noted, so that the empty journal checked below
    // speaks for the copy.
    Journal().clear();

    GameObject* copy = engine::templates::Clone(*original, outside);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), outside);
    EXPECT_EQ(copy->name(), "Bomb");
    EXPECT_EQ(copy->tag(), "Trap");
    EXPECT_EQ(copy->layer(), 2);
    EXPECT_EQ(copy->transform().localPosition(), Vec3(1, 2, 0));
    EXPECT_FLOAT_EQ(copy->transform().localRotation(), 90);

    auto* copiedNode = copy->GetComponent<Node>();
    ASSERT_NE(copiedNode, nullptr);
    ASSERT_EQ(copy->children().size(), 1u);
    GameObject* copiedGlow = copy->children()[0].get();
    auto* copiedProbe = copiedGlow->GetComponent<Probe>();
    ASSERT_NE(copiedProbe, nullptr);
    // Without this check the comparisons below would also hold if the copy shared the original's
    // Probe.
    EXPECT_NE(copiedProbe, probe);
    EXPECT_EQ(copiedNode->kind, Kind::Finish);
    EXPECT_EQ(copiedNode->highlight.get(), copiedGlow);  // into the copy
    EXPECT_EQ(copiedNode->probe.get(), copiedProbe);
    EXPECT_EQ(copiedProbe->partner.get(), copiedProbe);
    EXPECT_EQ(copiedProbe->target.get(), outside);  // outside the subtree: unchanged
    EXPECT_EQ(copiedProbe->value, 6);
    EXPECT_THAT(copiedProbe->numbers, ElementsAre(1, 2));
    EXPECT_FALSE(copiedGlow->activeSelf());
    EXPECT_TRUE(Journal().empty());

    // The copied object kept the inactive flag, so its Awake runs only now, and it already sees
    // the copied 6.
    copiedGlow->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("Awake Glow 6", "OnEnable Glow"));
    EXPECT_TRUE(warnings().empty());
}

// Has no HH_COMPONENT entry, so the registry knows neither its name nor its fields.
struct Unlisted : Component {};

// The new parent is the very object being copied. A walk that met the copy among the original's
// children would copy it again.
TEST_F(TemplatesTest, ACopyPlacedInsideItsOriginalCopiesTheOriginalOnly) {
    GameObject* original = engine::CreateObject("Pool");
    original->AddComponent<Unlisted>();
    auto* probe = original->AddComponent<Probe>();
    probe->value = 3;
    engine::CreateObject("Item", original);
    Journal().clear();

    GameObject* copy = engine::templates::Clone(*original, original);
    ASSERT_NE(copy, nullptr);
    // Item and the copy itself. The copy in turn has Item alone, which shows that it did not take
    // itself in.
    ASSERT_EQ(original->children().size(), 2u);
    EXPECT_EQ(copy->parent(), original);
    ASSERT_EQ(copy->children().size(), 1u);
    EXPECT_EQ(copy->children()[0]->name(), "Item");
    // Fields are in place when the copy wakes up; the unregistered component is left out, with a
    // warning.
    EXPECT_THAT(Journal(), ElementsAre("Awake Pool 3", "OnEnable Pool"));
    // The original has two components; only the registered Probe was carried over.
    EXPECT_EQ(copy->components().size(), 1u);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_THAT(warnings()[0], ::testing::HasSubstr("Unlisted"));
}

}  // namespace
}  // namespace fixture
