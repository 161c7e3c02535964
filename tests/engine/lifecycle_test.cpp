#include <gtest/gtest.h>

#include "platform/engine/engine.h"

TEST(Lifecycle, Smoke) {
    engine::Engine e;
    auto* o = engine::CreateObject("a");
    EXPECT_TRUE(o->activeInHierarchy());
    e.RunFrames(3);
}
