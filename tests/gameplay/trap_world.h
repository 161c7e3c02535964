#pragma once
// A game at level 1 with traps put into the running level: from the prefabs
// the levels use, or a bare hazard of a given kind and size.
#include <string>

#include "gameplay/game_world.h"
#include "level_objects/traps/trap.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/templates.h"

class TrapWorld : public GameWorld {
protected:
    // An instance of Prefabs/Traps/NAME in the level at `at`, listed in the level's traps.
    template <class T = Trap>
    T* Place(const std::string& prefab, engine::Vec2 at, bool listed = true) {
        // Built in place, as a level builds it: a trap reads its points when created.
        engine::GameObject* holder = engine::CreateObject("At", level()->gameObject());
        holder->transform().SetPosition({at.x, at.y, 0});
        engine::GameObject* o = engine::templates::Instantiate("Prefabs/Traps/" + prefab, holder);
        EXPECT_NE(o, nullptr) << prefab;
        if (!o) return nullptr;
        T* t = o->GetComponent<T>();
        if (t && listed) level()->traps.push_back(t);
        return t;
    }
    // A small hazard of kind T (a square trigger `size` across) at `at`.
    template <class T>
    T* Hazard(engine::Vec2 at, float size = 0.3f) {
        engine::GameObject* o = engine::CreateObject("Hazard", level()->gameObject());
        o->transform().SetPosition({at.x, at.y, 0});
        auto* box = o->AddComponent<engine::BoxCollider2D>();
        box->size = {size, size};
        box->isTrigger = true;
        T* t = o->AddComponent<T>();
        level()->traps.push_back(t);
        return t;
    }
    float When(const std::function<bool()>& pred, float limit = 10) {
        EXPECT_TRUE(RunUntil(pred, limit));
        return T();
    }
    bool Ended() const { return gc()->lastOutcome != GameController::Outcome::None; }
    bool HandsLoose() const { return !left()->IsKinematic() && !right()->IsKinematic(); }
    int Count(const std::string& effect) const {
        int n = 0;
        for (auto& e : Effects()) n += e == effect;
        return n;
    }
    engine::Collider2D* BodyCollider() const { return player()->body->GetComponent<engine::Collider2D>(); }
    engine::Collider2D* HandCollider(HandController* h) const { return h->GetComponent<engine::Collider2D>(); }
};
