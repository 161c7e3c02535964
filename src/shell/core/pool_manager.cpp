/*
 * Hands out hidden copies of templates and takes them back by their active flag: an inactive copy
 * in a pool counts as free. The public methods pick a kind with Of and pass it on to Get, Init or
 * MakeCopy. Get reuses a free copy or falls back on Init, which fills the pool through MakeCopy.
 */
#include "shell/core/pool_manager.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/templates.h"
#include "shell/core/resources_cache.h"

HH_COMPONENT(PoolManager, "PoolManager", );

// Recognises the pool by its address. Kind holds references to the members, so although it is
// passed by value, MakeCopy's write to `last` reaches Car, Wall and the others.
PoolManager::Kind PoolManager::Of(Pool& pool) {
    if (&pool == &dic_Car_Pool) return {pool, Car, "Cars/"};
    if (&pool == &dic_Obstacle_Pool) return {pool, Obstacle, "Obstacles/"};
    if (&pool == &dic_Wall_Pool) return {pool, Wall, "Walls/"};
    if (&pool == &dic_Enemy_Pool) return {pool, Enemy, "Enemys/"};
    return {pool, Emotion, "Emotion/"};
}

engine::GameObject* PoolManager::MakeCopy(Kind kind, int id, engine::GameObject* parent) {
    auto asset = ResourcesCache::Load<engine::TemplateAsset>(kind.folder + std::to_string(id));
    if (!asset) return nullptr;  // the cache has logged why
    kind.last = asset;
    engine::GameObject* copy = engine::templates::Instantiate(*asset, parent);
    if (!copy) return nullptr;
    // Drops whatever placement the template had; the caller positions the copy and activates it.
    copy->transform().SetPosition({0, 0, 0});
    copy->transform().SetRotation(0);
    copy->SetActive(false);
    return copy;
}

engine::GameObject* PoolManager::Init(Kind kind, int id, int originCount, engine::GameObject* parent) {
    auto& set = kind.pool[id];
    for (int i = 0; i < originCount; ++i) {
        engine::GameObject* copy = MakeCopy(kind, id, parent);
        // Stops at the first failure but keeps the copies already made: if the third of five
        // fails, two stay in the pool.
        if (!copy) break;
        set.emplace_back(copy);
    }
    return set.empty() ? nullptr : set.back().get();
}

engine::GameObject* PoolManager::Get(Kind kind, int id, engine::GameObject* parent) {
    auto& set = kind.pool[id];
    // Copies destroyed with their parent (a reloaded level) leave the pool.
    std::erase_if(set, [](const engine::Handle<engine::GameObject>& h) { return !h || h->isBeingDestroyed(); });
    // The sweep above has removed empty handles, so each one left can be dereferenced. A copy
    // stays free until activated: two calls for the same id with no activation between them return
    // the same object.
    for (auto& h : set)
        if (!h->activeSelf()) {
            h->transform().SetParent(parent ? &parent->transform() : nullptr);
            return h.get();
        }
    return Init(kind, id, 1, parent);
}

engine::GameObject* PoolManager::GetObstacle(int id, engine::GameObject* p) {
    return Get(Of(dic_Obstacle_Pool), id, p);
}
engine::GameObject* PoolManager::GetWall(int id, engine::GameObject* p) { return Get(Of(dic_Wall_Pool), id, p); }
engine::GameObject* PoolManager::GetEnemy(int id, engine::GameObject* p) { return Get(Of(dic_Enemy_Pool), id, p); }

engine::GameObject* PoolManager::InitObstacle(int id, int n, engine::GameObject* p) {
    return Init(Of(dic_Obstacle_Pool), id, n, p);
}
engine::GameObject* PoolManager::InitWall(int id, int n, engine::GameObject* p) {
    return Init(Of(dic_Wall_Pool), id, n, p);
}
engine::GameObject* PoolManager::InitEnemy(int id, int n, engine::GameObject* p) {
    return Init(Of(dic_Enemy_Pool), id, n, p);
}
engine::GameObject* PoolManager::InitCar(int id, int n, engine::GameObject* p) {
    return Init(Of(dic_Car_Pool), id, n, p);
}
engine::GameObject* PoolManager::InitEmotion(int id, int n, engine::GameObject* p) {
    return Init(Of(dic_Emotion_Pool), id, n, p);
}

// Skips the pool, so ReFreshPools does not hide these cars; it reaches only those made by InitCar.
engine::GameObject* PoolManager::GetCar(int id, engine::GameObject* p) { return MakeCopy(Of(dic_Car_Pool), id, p); }
engine::GameObject* PoolManager::GetEmotion(int id, engine::GameObject* p) {
    return MakeCopy(Of(dic_Emotion_Pool), id, p);
}

void PoolManager::ReFreshPools() {
    for (Pool* pool : {&dic_Car_Pool, &dic_Obstacle_Pool, &dic_Wall_Pool, &dic_Enemy_Pool, &dic_Emotion_Pool})
        for (auto& [id, set] : *pool)
            for (auto& h : set)
                if (h) h->SetActive(false);
}
