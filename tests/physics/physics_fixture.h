#pragma once
// Scene building blocks for the physics tests: a headless engine and one-line
// makers for bodies and colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace physics_test {

using engine::Vec2;
using engine::Vec3;

class PhysicsTest : public ::testing::Test {
public:
    engine::Engine engine;

    engine::GameObject* Object(const std::string& name, Vec2 pos, engine::GameObject* parent = nullptr) {
        auto* o = engine::CreateObject(name, parent);
        o->transform().SetPosition({pos, 0});
        return o;
    }
    engine::Rigidbody2D* Body(engine::GameObject* o, engine::RigidbodyType2D type) {
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        rb->bodyType = type;
        return rb;
    }
    engine::BoxCollider2D* Box(engine::GameObject* o, Vec2 size, bool trigger = false) {
        auto* c = o->AddComponent<engine::BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    engine::CircleCollider2D* Circle(engine::GameObject* o, float radius, bool trigger = false) {
        auto* c = o->AddComponent<engine::CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    engine::EdgeCollider2D* Edge(engine::GameObject* o, std::vector<Vec2> points, bool trigger = false) {
        auto* c = o->AddComponent<engine::EdgeCollider2D>();
        c->points = std::move(points);
        c->isTrigger = trigger;
        return c;
    }
    // A dynamic ball of radius 0.25 at `pos`.
    engine::Rigidbody2D* Ball(const std::string& name, Vec2 pos, float radius = 0.25f) {
        auto* o = Object(name, pos);
        Circle(o, radius);
        return Body(o, engine::RigidbodyType2D::Dynamic);
    }
    // A static floor: a box 20 wide whose top is at `top`.
    engine::BoxCollider2D* Floor(float top) {
        auto* o = Object("Floor", {0, top - 0.5f});
        return Box(o, {20, 1});
    }
    void Steps(int n) {
        // One frame of exactly one fixed step each.
        for (int i = 0; i < n; ++i) engine::Engine::Current().Frame(engine::Engine::kFixedDeltaTime);
    }
};

// Counts the contact call-backs its object receives, by the other object's name.
class ContactLog : public engine::Component {
public:
    struct Entry {
        std::string what;   // "trigger enter", "trigger exit", "collision enter", "collision exit"
        std::string other;  // the other object's name
    };
    std::vector<Entry> entries;
    engine::Collision2D lastCollision;

    int Count(const std::string& what, const std::string& other = "") const {
        int n = 0;
        for (auto& e : entries)
            if (e.what == what && (other.empty() || e.other == other)) ++n;
        return n;
    }
    void OnTriggerEnter2D(engine::Collider2D& other) override { entries.push_back({"trigger enter", other.name()}); }
    void OnTriggerExit2D(engine::Collider2D& other) override { entries.push_back({"trigger exit", other.name()}); }
    void OnCollisionEnter2D(const engine::Collision2D& c) override {
        entries.push_back({"collision enter", c.collider->name()});
        lastCollision = c;
    }
    void OnCollisionExit2D(const engine::Collision2D& c) override {
        entries.push_back({"collision exit", c.collider->name()});
    }
};

}  // namespace physics_test
