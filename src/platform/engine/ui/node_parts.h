#pragma once
// What one object of a UI tree carries, found in one pass over its
// components: the drawing walk and the hit-testing walk both start so.

#include "platform/engine/core/object.h"

namespace engine::ui {

class CanvasGroup;
class RectTransform;

struct NodeParts {
    bool nestedCanvas = false;     // a canvas below the root: drawn and hit on its own
    CanvasGroup* group = nullptr;  // the enabled canvas group, if any
    RectTransform* rect = nullptr;
    bool hasMask = false;  // an enabled RectMask
    bool hasGraphic = false;
};

NodeParts ScanNode(const GameObject& obj, bool isRoot);

}  // namespace engine::ui
