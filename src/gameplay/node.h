#pragma once
// A round spot a hand can rest on. It knows whether a hand holds it, shows a
// highlight while it is the landing candidate and fades out at the end.
#include <cstdint>

#include "platform/engine/core/object.h"

namespace engine {
class SpriteRenderer;
}
namespace skeleton {
class SkeletonAnimation;
}

enum class NodeType : int32_t { Normal = 0, Finish = 1 };

class Node : public engine::Component {
public:
    NodeType nodeType = NodeType::Normal;
    bool hasHand = false;
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    engine::Handle<engine::SpriteRenderer> render;
    int nodeId = 0;
    bool isHide = false;

    void Awake() override;
    void Focus(bool isfocus);
    void ShowRender(bool isShow);
    void FadeOut(float time);
    engine::Vec3 WorldPosition() const { return transform().position(); }
};
