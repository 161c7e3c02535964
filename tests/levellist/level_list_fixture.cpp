/*
 * Boots the real game without a window and drives its level list through frames and injected
 * pointer events. Boot must run first, since it creates the engine and the list that the other
 * helpers reach through engine_ and ListLevel::instance. Tests then usually fetch a tile with
 * Cell, judge it with LookOf or press it with Tap. Cell and Tap run frames themselves, so game
 * time moves on with each call.
 */
#include "levellist/level_list_fixture.h"

#include "platform/engine/input/input.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/templates.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "shell/game_app.h"
#include "shell/screens/level_row_cell_view.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"

// The order matters: the data is opened before progress is written to it, and progress is written
// before the engine and main scene start, so the game starts from it. A current of 0 keeps the
// level the game picks itself, which is 10 for Boot(10).
void LevelListTest::Boot(int biggest, bool winAll, int current) {
    GameSetup setup;
    setup.headless = true;
    setup.dataDir = dir.path().string();
    setup.drawEveryFrame = false;
    setup.adNetwork = ads::LocalNetworkSettings{1.0, 0, 0, 0.05, 0.01, 1};
    ASSERT_TRUE(OpenGameData(setup));
    LocalStore::SetBiggestPlayLevel(biggest);
    LocalStore::SetIsWinAll(winAll);
    engine_ = std::make_unique<engine::Engine>();
    AddGameSubsystems(*engine_, setup);
    ASSERT_NE(LoadMainScene(setup), nullptr);
    Frame();
    if (current > 0) GameManager::Instance()->ChangeLevel(current);

    root = engine::templates::Instantiate("Prefabs/LevelList");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(ViewController::Instance, nullptr);
    // ShowLevel works on the view controller's listLevel, so the new list is hooked up before the
    // call.
    ViewController::Instance->listLevel = root;
    Frame();
    ViewController::Instance->ShowLevel();
    // list() and scroller() go through this static pointer, so it must be the component on the
    // root just placed.
    ASSERT_EQ(ListLevel::instance, root->GetComponent<ListLevel>());
    ListLevel::instance->OnOpen(false, false);
    Frame();
}

// The engine goes first, so whatever it destroys still finds the settings store open. The
// temporary folder is a member and outlives both steps.
void LevelListTest::TearDown() {
    engine_.reset();
    engine::SettingsStore::Close();
}

// Levels count from 1, rows and places from 0. With three per row, level 11 gives row 10 / 3 = 3
// and place 10 % 3 = 1. Returns null when the row has no active cell or is not a row of levels.
// Rows are recycled, so fetch the tile again after scrolling.
LevelCellView* LevelListTest::Cell(int level) {
    const int n = list()->numberOfCellsPerRow;
    const int row = (level - 1) / n;
    scroller()->JumpToRow(row, 0.5f, 0.5f);
    Frame();
    auto* view = dynamic_cast<LevelRowCellView*>(scroller()->ActiveCellAt(row));
    if (!view) return nullptr;
    return view->rowCellViews[(level - 1) % n].get();
}

// An empty place returns early, as it has no level to check. Otherwise the background decides the
// look and the remaining parts are held against it; these are EXPECTs, so one call reports every
// part that disagrees.
Look LevelListTest::LookOf(LevelCellView* cell) {
    if (!cell->container->activeSelf()) return Look::Empty;
    const std::string& sprite = cell->bgImage->sprite;
    EXPECT_TRUE(sprite == cell->spritePass || sprite == cell->spritePlaying || sprite == cell->spriteNotPass) << sprite;
    const Look look = sprite == cell->spritePass      ? Look::Passed
                      : sprite == cell->spritePlaying ? Look::Current
                                                      : Look::Locked;
    const engine::Color color = look == Look::Passed    ? cell->color_Normal
                                : look == Look::Current ? cell->color_Current
                                                        : cell->color_Lock;
    EXPECT_EQ(cell->itemLevelIdText->color(), color) << "level " << cell->ID;
    EXPECT_EQ(cell->objQuestion->activeSelf(), look == Look::Current) << "level " << cell->ID;
    EXPECT_EQ(cell->button->IsInteractable(), look != Look::Locked) << "level " << cell->ID;
    EXPECT_EQ(cell->itemLevelIdText->text, std::to_string(cell->ID));
    return look;
}

// Press and release fall in separate frames, so the game sees the button go down before it comes
// up. The point is worked out once, before the press, so both events land on the same spot even if
// the element moves.
void LevelListTest::Tap(engine::GameObject* element) {
    using namespace engine::ui;
    RectTransform& rt = RectOf(*element);
    engine::Vec2 screen = rt.canvas()->CanvasToScreen(RectCenter(rt.canvasRect()));
    engine::Input::Get()->InjectPointer(engine::PointerEventType::Pressed, screen);
    Frame();
    engine::Input::Get()->InjectPointer(engine::PointerEventType::Released, screen);
    Frame();
}
