#pragma once
// What one object of a UI tree carries, found in one pass over its
// components: the drawing walk and the hit-testing walk both start so.
#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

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

// dynamic_cast<T*>(c), which the drawing and hit-testing walks and the
// pointer events ask of every component they pass. Whether a type is a T
// depends on the type alone, so the answer is remembered for the last few
// types met (per thread); a component that is one is then reached by a
// static cast where T is a component kind, by the cast itself otherwise.
template <class T>
T* ComponentAs(Component* c) {
    struct Known {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    thread_local std::array<Known, 16> known{};
    thread_local uint8_t next = 0;
    if (!c) return nullptr;
    const Component& component = *c;  // typeid of a plain reference: clang warns on *c
    const std::type_info* type = &typeid(component);
    for (const Known& k : known) {
        if (k.type != type) continue;
        if (!k.is) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    T* cast = dynamic_cast<T*>(c);
    known[next] = {type, cast != nullptr};
    next = static_cast<uint8_t>((next + 1) % known.size());
    return cast;
}

}  // namespace engine::ui
