/*
 * Pins down the component and field names held by the type registry. Each listed type is looked up
 * by name and its fields are compared with the expected list, so a renamed, added, missing or
 * reordered field fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/type_registry.h"
#include "platform/engine/ui/text.h"

namespace {

// The names templates use for the UI's components and their fields.
TEST(UiTemplateFields, EveryComponentIsDeclaredWithItsFields) {
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    // The order within each list counts, since whole vectors are compared. RectMask's empty list
    // means it must be registered but declare no fields.
    const Case cases[] = {
        {"RectTransform", {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}},
        {"Canvas", {"sortingOrder"}},
        {"CanvasScaler", {"referenceResolution", "matchWidthOrHeight"}},
        {"CanvasGroup", {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"}},
        {"RectMask", {}},
        {"Image", {"sprite", "color", "raycastTarget", "preserveAspect", "type", "sliceBorder"}},
        {"Text",
         {"text", "font", "fontSize", "alignment", "wrap", "outlineWidth", "outlineColor", "color", "raycastTarget"}},
        {"Button",
         {"interactable", "transition", "normalColor", "pressedColor", "disabledColor", "pressedScale",
          "targetGraphic"}},
        {"ListView",
         {"spacing", "paddingTop", "paddingBottom", "inertia", "decelerationRate", "elastic", "elasticity"}},
        {"ListViewCell", {"cellIdentifier"}},
    };
    for (const Case& c : cases) {
        const engine::ComponentType* type = engine::TypeRegistry::Get().Find(c.type);
        // Ends the whole test on an unknown type, before the pointer is used here or in the Text
        // lookup after the loop.
        ASSERT_NE(type, nullptr) << c.type;
        std::vector<std::string> names;
        for (const auto& f : type->fields) names.push_back(f.name);
        EXPECT_EQ(names, c.fields) << c.type;
    }
    EXPECT_EQ(engine::TypeRegistry::Get().Find("Text")->FindField("alignment")->kind, "enum");
    EXPECT_EQ(engine::EnumNames<engine::ui::TextAnchor>::names.size(), 9u);
}

}  // namespace
