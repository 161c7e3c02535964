#pragma once
// The level-select screen: a scrolling list of rows of level cells with a
// closing row under the last one. It feeds the recycling list view and, when
// opened, jumps to the row of the level being played.
#include <cstdint>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/list_view.h"
#include "shell/screens/list_level_data.h"

namespace engine::ui {
class Button;
}

class ListLevel : public engine::Component, public engine::ui::IListViewDataSource {
public:
    static inline ListLevel* instance = nullptr;

    engine::Handle<engine::GameObject> container;
    ListLevelEntries _data;
    engine::Handle<engine::ui::ListView> scroller;
    // Templates the list view's rows are made from (LevelRowCellView and CrossAdsCellView roots).
    std::string rowTemplate = "Prefabs/LevelRow";
    std::string footerTemplate = "Prefabs/LevelListFooter";
    int32_t numberOfCellsPerRow = 3;
    engine::Handle<engine::ui::Button> btnBack;
    bool showing = false;
    int32_t TotalRow = 0;

    static constexpr float kRowHeight = 275;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Shows the list and jumps to a row: the first one when `scrollToFirst`,
    // else the row of the highest unlocked level when `firstOpen`, else that
    // of the level being played.
    void OnOpen(bool scrollToFirst, bool firstOpen);
    void OnClose();
    void OnClickBackToMainMenu();

    int GetNumberOfCells(engine::ui::ListView& list) override;
    float GetCellViewSize(engine::ui::ListView& list, int dataIndex) override;
    engine::ui::ListViewCell* GetCellView(engine::ui::ListView& list, int dataIndex) override;

private:
    // The first-frame set-up; OnOpen runs it too when the list is opened
    // before its first frame.
    void SetUp();
    void LoadData();
    engine::ui::ListViewCell* MakeRow(const std::string& templatePath, engine::GameObject& parent);
    bool setUp_ = false;
};
