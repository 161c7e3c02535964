#pragma once
// A message banner: the label grows in, waits and shrinks away.
#include <functional>
#include <string>

#include "platform/engine/core/object.h"

namespace engine::ui {
class Text;
}

class Notify : public engine::Component {
public:
    static inline Notify* instance = nullptr;     // the play screen's banner
    engine::Handle<engine::ui::Text> txtMessage;  // template

    void Awake() override;
    void OnDestroy() override;
    // 1 s grow, 0.5 s wait, 1 s shrink.
    void Show(const std::string& mess, std::function<void()> callback = {});
    // Grow and shrink of `time` each, 0.3 s wait.
    void Show(const std::string& mess, float time, std::function<void()> callback = {});
    // Takes the banner away at once: a level loaded meanwhile kills every
    // tween, its shrink among them, and would leave it standing.
    void Hide();

private:
    void Run(const std::string& mess, float grow, float wait, std::function<void()> callback);
};
