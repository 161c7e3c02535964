#pragma once
// Small component types and a temporary asset folder for the template tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "support/log_capture.h"

namespace fixture {

using engine::Color;
using engine::Component;
using engine::GameObject;
using engine::Handle;
using engine::Vec2;
using engine::Vec3;

// What the fixture components saw, in order ("Awake Node1 ...").
std::vector<std::string>& Journal();

enum class Kind { Normal, Finish, Locked };

// Holds one field of every plain kind and notes its call-backs.
struct Probe : Component {
    int value = 0;
    float weight = 0;
    bool flag = false;
    std::string label;
    Vec2 offset;
    Vec3 point;
    Color tint;
    Kind kind = Kind::Normal;
    std::vector<int> numbers;
    Handle<GameObject> target;
    Handle<Probe> partner;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

struct Node : Component {
    Kind kind = Kind::Normal;
    float radius = 1;
    Handle<GameObject> highlight;
    Handle<Probe> probe;
};

// Notes in Awake what its references show, to prove that the whole tree had
// its fields before anything woke up.
struct Level : Component {
    Handle<GameObject> player;  // required
    std::vector<Handle<Node>> nodes;
    Handle<Node> finish;
    Handle<Probe> probe;
    Vec2 finishPos;

    void Awake() override;
};

class TemplatesTest : public ::testing::Test {
protected:
    TemplatesTest();
    ~TemplatesTest() override;

    // Writes `text` to `path` ("Levels/a.json") under the temporary asset folder.
    void Write(const std::string& path, const std::string& text);

    engine::Scene& scene() { return engine.scene(); }

    engine::Engine engine;
    std::filesystem::path assetRoot;  // the temporary asset folder
    // The log's errors and warnings since the test began.
    std::vector<std::string> errors() const { return log.At(engine::log::Level::Error); }
    std::vector<std::string> warnings() const { return log.At(engine::log::Level::Warning); }
    testing_support::LogCapture log;
};

}  // namespace fixture
