#pragma once
// Switches between the three views (play, main menu, level list), starting
// each view's music and loading or clearing the level.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"

enum class ViewState : int32_t { GamePlay = 0, Main = 1, SelectLevel = 2 };

class ViewController : public engine::Component {
public:
    static inline ViewController* Instance = nullptr;

    engine::Handle<engine::GameObject> gamePlay;
    engine::Handle<engine::GameObject> mainView;
    engine::Handle<engine::GameObject> listLevel;
    ViewState viewState = ViewState::GamePlay;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void ShowGamePlay();
    void ShowMain();
    void ShowLevel();

private:
    void Show(ViewState state, const std::vector<std::string>& music, engine::GameObject* view);
};
