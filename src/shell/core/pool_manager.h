#pragma once
// Keeps reusable copies of objects made from resource templates, by kind and
// numeric id, so that level code can hide an object and hand it out again
// instead of destroying and recreating it. Five kinds, each with its folder:
// "Cars/", "Obstacles/", "Walls/", "Enemys/" and "Emotion/" + id.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {
struct TemplateAsset;
}

class PoolManager : public engine::Component {
public:
    static inline PoolManager* Instance = nullptr;

    // Copies by id, in the order they were made.
    using Pool = std::map<int32_t, std::vector<engine::Handle<engine::GameObject>>>;
    Pool dic_Car_Pool, dic_Obstacle_Pool, dic_Wall_Pool, dic_Enemy_Pool, dic_Emotion_Pool;
    // The template each kind loaded last.
    std::shared_ptr<engine::TemplateAsset> Car, Obstacle, Wall, Enemy, Emotion;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    // The first inactive copy of `id`, moved under `parent`, or a new one.
    // The object handed out is inactive: the caller activates it. Null when
    // the template cannot be loaded.
    engine::GameObject* GetObstacle(int id, engine::GameObject* parent);
    engine::GameObject* GetWall(int id, engine::GameObject* parent);
    engine::GameObject* GetEnemy(int id, engine::GameObject* parent);

    // Makes `originCount` inactive copies of `id` under `parent`, adds them
    // to the pool of `id` and returns the last one.
    engine::GameObject* InitObstacle(int id, int originCount, engine::GameObject* parent);
    engine::GameObject* InitWall(int id, int originCount, engine::GameObject* parent);
    engine::GameObject* InitEnemy(int id, int originCount, engine::GameObject* parent);
    engine::GameObject* InitCar(int id, int originCount, engine::GameObject* parent);
    engine::GameObject* InitEmotion(int id, int originCount, engine::GameObject* parent);

    // Cars and emotions are not pooled: one new inactive copy each call.
    engine::GameObject* GetCar(int id, engine::GameObject* parent);
    engine::GameObject* GetEmotion(int id, engine::GameObject* parent);

    // Every pooled object becomes available again (deactivated, not destroyed).
    void ReFreshPools();
    void InitPools() {}

private:
    struct Kind {
        Pool& pool;
        std::shared_ptr<engine::TemplateAsset>& last;
        const char* folder;
    };
    Kind Of(Pool& pool);
    engine::GameObject* Get(Kind kind, int id, engine::GameObject* parent);
    engine::GameObject* Init(Kind kind, int id, int originCount, engine::GameObject* parent);
    engine::GameObject* MakeCopy(Kind kind, int id, engine::GameObject* parent);
};
