/*
 * After the frame's updates, centres the object on the main camera's view and scales it by the
 * larger of the two axis ratios, so one axis just fills the view and the other runs over.
 */
#include "shell/ui/background_cover.h"

#include <algorithm>

#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"

HH_COMPONENT(BackgroundCover, "BackgroundCover");

void BackgroundCover::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!cam || !sprite) return;
    engine::Vec2 size = sprite->localSize();
    // A sprite without a size would make the divisions below divide by zero.
    if (size.x <= 0 || size.y <= 0) return;
    engine::Rect view = cam->WorldBounds();
    // A little over the view so that rounding never leaves a hairline.
    float k = std::max(view.width / size.x, view.height / size.y) * 1.01f;
    float z = transform().position().z;
    transform().SetPosition({view.x + view.width / 2, view.y + view.height / 2, z});
    transform().SetLocalScale({k, k, 1});
}
