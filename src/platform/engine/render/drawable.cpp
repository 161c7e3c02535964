/*
 * Ties the lifetime of textures and drawables to the device and renderer that hold pointers to
 * them.
 */
#include "platform/engine/render/drawable.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/render/internal/render_device.h"
#include "platform/engine/render/renderer.h"

namespace engine {

Texture::Texture() = default;

Texture::~Texture() {
    // The device keeps raw pointers to its textures, so it must drop this one before the data is
    // freed.
    if (device_ && device_->device) device_->device->Forget(device_.get());
}

bool RenderTexture::contentLost() const { return device_ && device_->contentLost; }

namespace {
uint64_t g_nextDrawableIndex = 1;
}

Drawable::Drawable() : creationIndex_(g_nextDrawableIndex++) {}

// Unregistering here covers owners that never did so themselves.
Drawable::~Drawable() { UnregisterDrawable(); }

void Drawable::RegisterDrawable() {
    wanted_ = true;
    if (registered_) return;
    if (Renderer* r = Renderer::Get()) r->Register(this);
}

void Drawable::UnregisterDrawable() {
    wanted_ = false;
    if (registered_ && renderer_) renderer_->Unregister(this);
}

}  // namespace engine
