#pragma once
// A short message over the screen, at the top, centre or bottom, removed by
// itself after a few seconds. One toast at a time: a new one replaces it.
#include <cstdint>
#include <string>

#include "platform/engine/core/object.h"

class ToastUtil {
public:
    enum class Position : int32_t { Top = 0, Center = 1, Bottom = 2 };

    static inline engine::Handle<engine::GameObject> currentClone;
    // Master switch, fixed for the run: the game shows its one message.
    static constexpr bool useToastUtil = true;

    static void ShowMessage(const std::string& msg, Position position, float time);

private:
    static void SetPosition(engine::GameObject* rectTransform, Position position);
    static void RemoveClone(engine::GameObject* clone, float time);
};
