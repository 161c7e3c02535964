#pragma once
// Shared by the tween tests: an engine running headless frames of 1/60 s, a
// tinted component, and a capture of the log's warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/colorable.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/tween/tween.h"
#include "support/log_capture.h"

namespace tween_test {

// A component with a tint, as sprites and labels have.
class Tint : public engine::Component, public engine::Colorable {
public:
    engine::Color color() const override { return color_; }
    void SetColor(engine::Color c) override {
        color_ = c;
        ++writes;
    }
    int writes = 0;

private:
    engine::Color color_{1, 1, 1, 1};
};

// The warnings and errors a tween writes are what its tests read.
using LogCapture = testing_support::LogCapture;

class TweenTest : public ::testing::Test {
protected:
    ~TweenTest() override { tween::Defaults() = saved_; }

    engine::GameObject* Make(const char* name = "object", engine::Vec3 at = {}) {
        auto* o = engine::CreateObject(name);
        o->transform().SetLocalPosition(at);
        return o;
    }
    engine::Vec3 Pos(engine::GameObject* o) const { return o->transform().position(); }

    engine::Engine e;

private:
    tween::Settings saved_ = tween::Defaults();
};

}  // namespace tween_test
