/*
 * Sorts one object's components into a NodeParts, comparing exact types first and trying the cast
 * to Graphic on whatever is left.
 */
#include "platform/engine/ui/node_parts.h"

#include <typeinfo>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::ui {

NodeParts ScanNode(const GameObject& obj, bool isRoot) {
    NodeParts parts;
    for (auto& c : obj.components()) {
        Component* comp = c.get();
        // The UI's own kinds are final, so their exact type tells them apart cheaply.
        const std::type_info& type = typeid(*comp);
        if (type == typeid(Canvas)) {
            // The scan stops here, leaving later components unread, so callers must check
            // nestedCanvas before trusting the other fields. The root's own canvas is passed over.
            if (!isRoot) {
                parts.nestedCanvas = true;
                return parts;
            }
        } else if (type == typeid(CanvasGroup)) {
            // A disabled group reads as none, as a disabled mask does below; a graphic counts
            // whether enabled or not.
            if (comp->enabled()) parts.group = static_cast<CanvasGroup*>(comp);
        } else if (type == typeid(RectTransform)) {
            parts.rect = static_cast<RectTransform*>(comp);
        } else if (type == typeid(RectMask)) {
            parts.hasMask = parts.hasMask || comp->enabled();
        } else if (GameObject::ComponentAs<Graphic>(comp)) {
            parts.hasGraphic = true;
        }
    }
    return parts;
}

}  // namespace engine::ui
