#pragma once
// A popup whose visual root grows in when it opens.
#include <functional>

#include "platform/engine/core/object.h"

class BasePopup : public engine::Component {
public:
    engine::Handle<engine::GameObject> container;

    void Show(std::function<void()> showComplete);
    void OnClose(std::function<void()> nextAction);
};
