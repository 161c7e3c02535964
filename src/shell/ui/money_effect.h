#pragma once
// A coin that flies along a curve through given points and pays 5 coins to
// the level play when it arrives. The game sends a few of them from the win
// pose to the level-complete popup's coin count on a level's first win.
#include <functional>
#include <vector>

#include "platform/engine/core/object.h"

class MoneyEffect : public engine::Component {
public:
    static constexpr int kCoinValue = 5;
    // Called after the coin has paid, before it goes (the popup counts up with it).
    std::function<void()> onArrive;

    // Flies this object through `points` (positions in its parent's space
    // chain, in order) over `duration` seconds, then pays and destroys itself.
    void MoveTaget(const std::vector<engine::Vec3>& points, float duration);
    // Pays at once and goes, wherever the coin is (the level is left before it lands).
    void Arrive();

private:
    bool paid_ = false;
};
