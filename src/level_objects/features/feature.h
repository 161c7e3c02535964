#pragma once
// Base of the ending features: scenery that shows the win or the lose state.
#include "platform/engine/object.h"

class Feature : public engine::Component {
public:
    // The level was won.
    virtual void ActiveFeature() { shown = State::Win; }
    // The level was lost.
    virtual void Deactivate() { shown = State::Lose; }
    enum class State { None, Win, Lose };
    State shown = State::None;
};
