/*
 * Lays out a grid of play-scene tiles, three per trap kind, and puts each trap into one of its
 * states by calling the trap's own methods. Place builds the prefab under a scaled holder, Act
 * switches its state, and Picture, Pose and Hit add the scenery, the character and the impact
 * around it. Where a trap or collider must be moved, that happens before Act, because the catch
 * starts from where things then stand. The frames run only after the whole grid is built, so the
 * tiles advance together.
 */
#include "traps_sheet.h"

#include <string>

#include "level_objects/traps/character_traps.h"
#include "level_objects/traps/trap_boom.h"
#include "level_objects/traps/trap_lazer.h"
#include "level_objects/traps/trap_saw_blade.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/templates.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/system.h"

using engine::Vec2;

namespace {

// The order matters: the tile index 0, 1 or 2 is cast straight to this type, so it also sets the
// order of the tiles from left to right.
enum class State { Waiting, Catching, Defeated };

engine::GameObject* Picture(const std::string& path, Vec2 at, float scale, int order) {
    auto* o = engine::CreateObject(path);
    o->transform().SetPosition({at, 0});
    o->transform().SetLocalScale({scale, scale, 1});
    auto* s = o->AddComponent<engine::SpriteRenderer>();
    s->SetSprite(path);
    s->SetSortingOrder(order);
    return o;
}

// Shows the character in a looping animation. The object stays inactive while the skeleton's name
// and sorting are set, and the animation is picked only once it is active; keep that order.
// Sorting 20 puts it under the impact (21) and the hit hand (22).
engine::GameObject* Pose(const std::string& animation, Vec2 at, float scale) {
    auto* o = engine::CreateObject("pose");
    o->SetActive(false);
    o->transform().SetPosition({at, 0});
    o->transform().SetLocalScale({scale, scale, 1});
    auto* s = o->AddComponent<skeleton::SkeletonAnimation>();
    s->skeletonData = "Skeletons/pose";
    s->sorting = 20;
    o->SetActive(true);
    s->state().SetAnimation(0, animation, true);
    return o;
}

// A trap prefab at `at`, scaled; its tile's character and props for `state`.
Trap* Place(const std::string& prefab, Vec2 at, float scale) {
    // The holder carries the position and scale, so the prefab below it keeps its own local
    // offsets. The result is null when the prefab gives no object or has no Trap on it.
    auto* holder = engine::CreateObject(prefab);
    holder->transform().SetPosition({at, 0});
    holder->transform().SetLocalScale({scale, scale, 1});
    engine::GameObject* o = engine::templates::Instantiate("Prefabs/Traps/" + prefab, holder);
    return o ? o->GetComponent<Trap>() : nullptr;
}

// Waiting needs no call, since a freshly placed trap already stands in that state. A null trap is
// skipped.
void Act(Trap* t, State state) {
    if (!t) return;
    if (state == State::Catching) {
        t->Pause(true);
        t->ActiveTrap();
    } else if (state == State::Defeated) {
        t->Deactivate();
    }
}

// The impact burst and the hit hand where a falling kind caught the character.
void Hit(Vec2 at, float scale) {
    Picture("Character/hand_inpact", at, scale, 22);
    auto* o = engine::CreateObject("impact");
    o->SetActive(false);
    o->transform().SetPosition({at, 0});
    o->transform().SetLocalScale({scale, scale, 1});
    auto* s = o->AddComponent<skeleton::SkeletonAnimation>();
    s->skeletonData = "Skeletons/impact";
    s->sorting = 21;
    o->SetActive(true);
    s->state().SetAnimation(0, "animation", true);
}

}  // namespace

// The twelve kinds fill six rows: even ones take columns 0 to 2, odd ones 3 to 5. Fire is kind 3,
// so its defeated tile (2) lands in column 5, row 1.
void BuildTrapSheet(engine::Engine& e, float left, float right, float top) {
    tween::System::Get();
    // Two kinds a row, each in three tiles: waiting, catching, defeated.
    const char* kinds[] = {"Spikes", "Thorns", "Spring",  "Fire",   "Spider", "SawBlade",
                           "Laser",  "Bomb",   "Teacher", "Father", "Guard",  "Police"};
    const int columns = 6, rows = 6;
    // Each tile is 39 / 6 = 6.5 units high; s shrinks the traps and characters to fit it.
    const float w = (right - left) / columns, h = 39.0f / rows, s = 0.62f;
    for (int k = 0; k < 12; ++k) {
        std::string kind = kinds[k];
        for (int st = 0; st < 3; ++st) {
            State state = static_cast<State>(st);
            int col = (k % 2) * 3 + st, row = k / 2;
            Vec2 c{left + w * (static_cast<float>(col) + 0.5f), top - h * (static_cast<float>(row) + 0.5f)};
            // The smaller ratio wins, so the backdrop fits the tile both ways, and 0.98 leaves a
            // thin gap between tiles. With h at 6.5 the height ratio is 0.325, so the width
            // decides only when a tile is narrower than 3.9.
            Picture("Backgrounds/play_day", c, std::min(w / 12.0f, h / 20.0f) * 0.98f, -100);
            // Turns tile units, measured from the tile's centre, into world units: P(1.2, -2.6) is
            // 0.744 right of the centre and 1.612 below it.
            auto P = [&](float x, float y) { return Vec2{c.x + s * x, c.y + s * y}; };
            bool person = kind == "Teacher" || kind == "Father" || kind == "Guard" || kind == "Police";
            if (person) {
                // Teacher and Father stand right of the centre and the other two left of it, so
                // the character's offsets below have the opposite sign.
                Trap* t = Place(kind, P(kind == "Teacher" || kind == "Father" ? 1.0f : -0.9f, -1.5f), s);
                Act(t, state);
                // Read from the trap itself after Act, not from the point given to Place, so the
                // caught character is set beside where the trap really is.
                Vec2 at = t->transform().position().xy();
                if (state == State::Catching) {
                    Vec2 off = kind == "Teacher" || kind == "Father" ? Vec2{-1.6f, 0.8f} : Vec2{1.2f, 0.7f};
                    Pose("z-02-1-lose", at + off * s, s);
                } else if (state == State::Defeated) {
                    Pose("pose-win-cheer", P(kind == "Teacher" || kind == "Father" ? -1.6f : 1.6f, 1.6f), s * 0.8f);
                }
            } else {
                // The player beside the hazard: hurt by it, or cheering once it is beaten.
                if (state == State::Catching && kind != "Laser") Pose("pose-lose-dizzy", P(-1.9f, 0.6f), s * 0.75f);
                if (state == State::Defeated) Pose("pose-win-cheer", P(1.9f, 0.6f), s * 0.75f);
            }
            if (person) {
                // Placed above.
            } else if (kind == "SawBlade") {
                auto* saw = static_cast<TrapSawBlade*>(Place(kind, P(0, 0), s));
                // Sets the blade's world position before Act, and the hit below uses the same x,
                // so both stay together.
                saw->Skeleton->transform().SetPosition({P(-0.6f, 0), 0});
                Act(saw, state);
                if (state == State::Catching) Hit(P(-0.6f, 0.5f), s);
            } else if (kind == "Laser") {
                // Along the ground to a mirror that turns the beam up.
                auto* laser = static_cast<TrapLazer*>(Place(kind, P(-3.0f, -2.6f), s));
                laser->maxLength = 3.6f;
                auto* mirror = engine::templates::Instantiate("Prefabs/Traps/Mirror");
                mirror->transform().SetPosition({P(1.2f, -2.6f), 0});
                mirror->transform().SetRotation(45);
                mirror->transform().SetLocalScale({s * 0.6f, s, 1});
                if (state == State::Catching) {
                    // A character where the turned beam goes: it stops inside.
                    Vec2 at = P(1.2f, 1.6f);
                    // The beam turned up by the mirror meets this collider. It stands 4.2 tile
                    // units, or 2.604 world units, straight above the mirror, and its radius is
                    // 0.55 * 0.62 = 0.341.
                    auto* body = engine::CreateObject("body");
                    body->SetTag("Player");
                    body->transform().SetPosition({at, 0});
                    body->AddComponent<engine::CircleCollider2D>()->radius = 0.55f * s;
                    Pose("z-02-1-lose", at, s * 0.75f);
                }
                // The mirror and the body were just moved, so the physics has to take over their
                // new positions before Shoot looks for what the beam meets.
                engine::Physics2D::SyncTransforms();
                Vec2 start = laser->startpoint->transform().position().xy();
                // The beam's list of points begins afresh at its start, and the direction is the
                // vector from there to the direction point.
                laser->targets = {start};
                laser->Shoot(start, laser->directionpoint->transform().position().xy() - start);
                Act(laser, state);
            } else if (kind == "Bomb") {
                auto* belt = engine::templates::Instantiate("Prefabs/Traps/BombConveyor");
                belt->transform().SetPosition({P(0, 1.2f), 0});
                belt->transform().SetLocalScale({s, s, 1});
                // The other two states show the conveyor without this extra bomb.
                if (state == State::Catching) {
                    auto* bomb = static_cast<TrapBoom*>(Place(kind, P(1.5f, -1.8f), s));
                    // Its catch is the blast at once (its sound is left out here).
                    bomb->skeleton->state().SetAnimation(0, "no", false);
                    Hit(P(1.5f, -1.8f), s);
                }
            } else {
                Trap* t = Place(kind, P(0, -0.6f), s);
                Act(t, state);
                if (state == State::Catching) Hit(P(0, -0.1f), s);
            }
        }
    }
    // Long enough for the catches that start 0.5 s late; the blasts stop mid-burst.
    for (int i = 0; i < 40; ++i) e.Frame();
}
