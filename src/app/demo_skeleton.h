#pragma once
// The engine demo's animated skeleton: the character's head, cycling through
// its expressions.
namespace engine {
class GameObject;
}
engine::GameObject* AddDemoSkeleton();
