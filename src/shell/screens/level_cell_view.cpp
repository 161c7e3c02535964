/*
 * Draws one tile of the level list from the stored progress and starts its level when tapped.
 * SetData works out the whole look again on each call, so the same tile can be refilled with
 * another number. The ID it stores is what the click handler later passes to GameManager.
 */
#include "shell/screens/level_cell_view.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"

HH_COMPONENT(LevelCellView, "LevelCellView",
             .Field("ID", &LevelCellView::ID)
                 .Field("container", &LevelCellView::container, engine::Required)
                 .Field("itemLevelIdText", &LevelCellView::itemLevelIdText, engine::Required)
                 .Field("objQuestion", &LevelCellView::objQuestion, engine::Required)
                 .Field("bgImage", &LevelCellView::bgImage, engine::Required)
                 .Field("spritePass", &LevelCellView::spritePass)
                 .Field("spritePlaying", &LevelCellView::spritePlaying)
                 .Field("spriteNotPass", &LevelCellView::spriteNotPass)
                 .Field("color_Normal", &LevelCellView::color_Normal)
                 .Field("color_Lock", &LevelCellView::color_Lock)
                 .Field("color_Current", &LevelCellView::color_Current)
                 .Field("button", &LevelCellView::button, engine::Required));

void LevelCellView::Awake() {
    if (auto* b = button.get()) b->onClick.AddListener(this, [this] { OnLevelButtonClick(); });
}

void LevelCellView::SetData(const std::shared_ptr<Data>&, int idCell) {
    engine::GameObject* content = container.get();
    // With 100 levels and three cells to a row, the last row gets 100, 101 and 102, and the last
    // two are hidden here. ID then keeps its former value.
    if (idCell > LocalStore::TotalLevel) {
        if (content) content->SetActive(false);
        return;
    }
    if (content) content->SetActive(true);
    ID = idCell;
    if (auto* t = itemLevelIdText.get()) t->SetText(std::to_string(idCell));

    const int biggest = LocalStore::BiggestPlayLevel();
    // The highest level reached counts as current, not passed: if it is 5, level 4 is passed, 5
    // current and 6 locked. The last level has no successor to move the mark past it, so IsWinAll
    // has to tell whether it was won.
    const bool passed = idCell < biggest ||
                        (idCell == biggest && biggest == LocalStore::TotalLevel && LocalStore::IsWinAll());
    const bool locked = !passed && idCell > biggest;
    const std::string& sprite = passed ? spritePass : locked ? spriteNotPass : spritePlaying;
    const engine::Color color = passed ? color_Normal : locked ? color_Lock : color_Current;
    if (auto* bg = bgImage.get()) bg->SetSprite(sprite);
    if (auto* t = itemLevelIdText.get()) t->SetColor(color);
    if (auto* marker = objQuestion.get()) marker->SetActive(!passed && !locked);
    if (auto* b = button.get()) b->SetInteractable(!locked);
}

void LevelCellView::OnLevelButtonClick() {
    // The level is changed first, so that the play screen is shown with the new choice already
    // made.
    GameManager::Instance()->ChangeLevel(ID);
    if (ViewController* vc = ViewController::Instance) vc->ShowGamePlay();
}
