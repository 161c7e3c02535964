#pragma once
// Animated characters that catch the player's character: a spider, a
// teacher, a father, a security guard with his dog, a police officer. Each
// waits (from creation), catches (`ActiveTrap`) or is defeated (`Deactivate`,
// the player won); the hit freezes them 0.1 s after the contact (`Pause`).
#include <string>

#include "level_objects/traps/trap.h"

namespace engine {
class SpriteRenderer;
}
namespace skeleton {
class SkeletonAnimation;
}

// Frozen for good by the hit; the player's character falls.
class TrapSpider : public Trap {
public:
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    void Awake() override;
    void Pause(bool value) override;
};

// What the four catching characters share: a skeleton with its waiting,
// catching and defeated animations, named per level in the template.
class CharacterTrap : public Trap {
public:
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    std::string animBe, animLose, animWin;
    void Pause(bool value) override;

protected:
    void Play(const std::string& animation, float timeScale);
    // Plays `animLose` 0.5 s from now (if the trap is still there).
    void PlayLoseLater();
};

class TrapTeacher : public CharacterTrap {
public:
    void Awake() override;
    void ActiveTrap() override;
    void Deactivate() override;
};

class TrapFather : public CharacterTrap {
public:
    engine::Handle<engine::GameObject> hide;  // his cover while he waits
    void Awake() override;
    void ActiveTrap() override;
    void Deactivate() override;
};

class TrapSercurity : public CharacterTrap {
public:
    engine::Handle<engine::GameObject> pagebe, pagewin;         // his prop before and after
    engine::Handle<engine::GameObject> dogbe, doglose, dogwin;  // the dog waiting, catching, beaten
    void Awake() override;
    void ActiveTrap() override;
    void Deactivate() override;

private:
    void Show(bool page, engine::GameObject* dog);
};

class TrapPolice : public CharacterTrap {
public:
    engine::Handle<engine::SpriteRenderer> hat;  // shown only when the player wins
    void Awake() override;
    void ActiveTrap() override;
    void Deactivate() override;
};
