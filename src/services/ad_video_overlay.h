#pragma once
// The rewarded video as the player sees it in the window: a full-screen
// panel counting down the video, with a close control. Closing before the
// end forfeits the reward; once the video has played, the panel says so and
// closes by itself after kEarnedSeconds (closing it sooner keeps the reward).
#include <functional>
#include <memory>

#include "platform/ads/local_network.h"
#include "platform/engine/core/object.h"

class AdVideoOverlay : public ads::VideoPresenter {
public:
    static constexpr float kEarnedSeconds = 0.8f;
    void Present(double seconds, std::function<void()> finished, std::function<void()> closed) override;

    // The panel on screen, if any (tests read it).
    engine::GameObject* panel() const { return panel_.get(); }
    // The panel of whichever overlay shows a video now, if any (the back key closes it).
    static engine::GameObject* OpenPanel() { return open_.get(); }

private:
    engine::Handle<engine::GameObject> panel_;
    static inline engine::Handle<engine::GameObject> open_;
};
