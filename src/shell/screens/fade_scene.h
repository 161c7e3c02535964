#pragma once
// A full-screen white flash: covers the screen in 0.15 s, runs the given
// action while covered, and uncovers it in 0.15 s.
#include <functional>

#include "platform/engine/core/object.h"

namespace engine::ui {
class Image;
}

class FadeScene : public engine::Component {
public:
    engine::Handle<engine::ui::Image> render;
    static constexpr float kHalfFlash = 0.15f;

    void Fade(std::function<void()> callback);

private:
    // Changes only the alpha, from `from` to `to`, keeping the colour.
    void FadeAlpha(float from, float to, std::function<void()> done);
};
