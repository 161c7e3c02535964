// The rewarded video panel: counts down, pays at its end, closes on demand.
#include "gameplay/game_world.h"
#include "platform/engine/ui/button.h"
#include "services/ad_video_overlay.h"

namespace {

class AdOverlay : public GameWorld {};

TEST_F(AdOverlay, PaysAtTheEndAndClosesOnDemand) {
    Boot(1);
    AdVideoOverlay overlay;
    int finished = 0, closed = 0;
    overlay.Present(0.5, [&] { ++finished; }, [&] { ++closed; });
    ASSERT_NE(overlay.panel(), nullptr);
    RunSeconds(0.4f);
    EXPECT_EQ(finished, 0);
    RunSeconds(0.15f);
    EXPECT_EQ(finished, 1) << "the reward comes when the video has played";
    auto* close = overlay.panel()->transform().Find("Close")->gameObject()->GetComponent<engine::ui::Button>();
    close->Press();
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(overlay.panel(), nullptr);
}

TEST_F(AdOverlay, ClosingEarlyForfeitsTheReward) {
    Boot(1);
    AdVideoOverlay overlay;
    int finished = 0, closed = 0;
    overlay.Present(2, [&] { ++finished; }, [&] { ++closed; });
    RunSeconds(0.5f);
    overlay.panel()->transform().Find("Close")->gameObject()->GetComponent<engine::ui::Button>()->Press();
    RunSeconds(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 0) << "the countdown went with the panel";
}

}  // namespace
