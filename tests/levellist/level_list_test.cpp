// The level list: how each level looks for the stored progress, the last
// row, where the list opens and what a tap on a level does.
#include <cmath>
#include <filesystem>

#include "gameplay/game_controller.h"
#include "gameplay/level.h"
#include "levellist/level_list_fixture.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "shell/screens/cross_ads_cell_view.h"
#include "shell/screens/level_row_cell_view.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"

namespace {

// Expected looks for one stored state. Levels above both lastPassed and current are locked.
struct ProgressCase {
    const char* name;
    int biggest;
    bool winAll;
    int lastPassed;  // levels 1..lastPassed are passed
    int current;     // the one level with the marker, 0 for none
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface instead of TestWithParam.
class ProgressLooks : public LevelListTest, public ::testing::WithParamInterface<ProgressCase> {};

// Visits every level by scrolling to it, so rows are reused along the way. The ID check shows that
// the tile was refilled for this level before its look is judged.
TEST_P(ProgressLooks, EveryLevelShowsItsLook) {
    const ProgressCase c = GetParam();
    Boot(c.biggest, c.winAll);
    for (int level = 1; level <= LocalStore::TotalLevel; ++level) {
        LevelCellView* cell = Cell(level);
        ASSERT_NE(cell, nullptr) << "level " << level;
        EXPECT_EQ(cell->ID, level);
        // Passed is tested first, then current. In the Ten case 9 is passed, 10 is current and 11
        // is locked. A current of 0 matches no level, since levels start at 1.
        const Look expected = level <= c.lastPassed ? Look::Passed : level == c.current ? Look::Current : Look::Locked;
        EXPECT_EQ(LookOf(cell), expected) << "level " << level;
    }
}

// The highest unlocked level is the current one, not a passed one, until everything is won:
// biggest 10 means 9 passed. The two cases at 80 differ only in winAll, which turns level 80 from
// current to passed.
INSTANTIATE_TEST_SUITE_P(LevelList, ProgressLooks,
                         ::testing::Values(ProgressCase{"Fresh", 1, false, 0, 1}, ProgressCase{"Ten", 10, false, 9, 10},
                                           ProgressCase{"LastNotWon", 80, false, 79, 80},
                                           ProgressCase{"AllWon", 80, true, 80, 0}),  // no marker anywhere
                         [](const ::testing::TestParamInfo<ProgressCase>& p) { return std::string(p.param.name); });

// Progress changes in the store alone while the list is already built, so OnOpen has to read it
// again and refill the visible tiles. Going from 10 to 12 takes level 11 from locked straight to
// passed.
TEST_F(LevelListTest, ReopeningShowsProgressMadeMeanwhile) {
    Boot(10);
    EXPECT_EQ(LookOf(Cell(11)), Look::Locked);
    LocalStore::SetBiggestPlayLevel(12);
    list()->OnOpen(false, false);
    Frame();
    EXPECT_EQ(LookOf(Cell(11)), Look::Passed);
    EXPECT_EQ(LookOf(Cell(12)), Look::Current);
}

// 80 levels at three per row need 27 rows, the last holding two, and the closing row makes 28
// entries. The test then checks the short row, the closing row and the reuse of rows after
// scrolling back.
TEST_F(LevelListTest, RowsThenOneClosingRow) {
    Boot(80, true);
    EXPECT_EQ(list()->TotalRow, 27);
    ASSERT_EQ(list()->_data.size(), 28u);
    ASSERT_EQ(scroller()->numberOfCells(), 28);
    for (int k = 0; k < 27; ++k) {
        auto* row = dynamic_cast<RowData*>(list()->_data[k].get());
        ASSERT_NE(row, nullptr) << k;
        // The index k starts at 0 but idRow at 1.
        EXPECT_EQ(row->idRow, k + 1);
        // Each level row is 275 high plus one gap. At k = 26 the next top is that of the closing
        // row.
        EXPECT_FLOAT_EQ(scroller()->RowTop(k + 1) - scroller()->RowTop(k), 275 + scroller()->spacing);
    }
    EXPECT_NE(dynamic_cast<FooterData*>(list()->_data[27].get()), nullptr);

    // Row 26 shows 79 and 80 and leaves its third place empty.
    LevelCellView* cell = Cell(79);
    ASSERT_NE(cell, nullptr);
    auto* row = dynamic_cast<LevelRowCellView*>(scroller()->ActiveCellAt(26));
    ASSERT_NE(row, nullptr);
    // The 78 in the name is 26 * 3, the number of levels before this row, while its first tile has
    // ID 79. startingIndex is the row's own index, not a level.
    EXPECT_EQ(row->name(), "Cell 78 to 80");
    EXPECT_EQ(row->startingIndex(), 26);
    ASSERT_EQ(row->rowCellViews.size(), 3u);
    EXPECT_EQ(row->rowCellViews[0]->ID, 79);
    EXPECT_EQ(row->rowCellViews[1]->ID, 80);
    EXPECT_EQ(LookOf(row->rowCellViews[1].get()), Look::Passed);
    EXPECT_EQ(LookOf(row->rowCellViews[2].get()), Look::Empty);

    // The closing row has an active cell only when in view, so the list goes to its very end and
    // runs a frame before the lookup.
    scroller()->SetScrollPosition(scroller()->maxScrollPosition());
    Frame();
    auto* footer = dynamic_cast<CrossAdsCellView*>(scroller()->ActiveCellAt(27));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->name(), "[Cross Ads]");
    EXPECT_EQ(footer->startingIndex(), 27);
    // Compares addresses: the closing row must point at the list's own entries, not at a copy.
    EXPECT_EQ(footer->entries(), &list()->_data);
    EXPECT_NE(footer->crossAds.get(), nullptr);
    // The empty place of a recycled row shows a level again when the row comes back up.
    scroller()->SetScrollPosition(0);
    Frame();
    // Only row 26 has an empty place, so at the top of the list every tile in a level row must be
    // active. One still hidden would have kept its state from the row it showed earlier.
    for (engine::ui::ListViewCell* c : scroller()->activeCells()) {
        auto* r = dynamic_cast<LevelRowCellView*>(c);
        if (!r) continue;
        for (auto& place : r->rowCellViews) EXPECT_TRUE(place->container->activeSelf()) << r->name();
    }
}

// The two resting positions: the row in the middle of the view as far as the list's ends allow, or
// the last level row at the bottom edge.
enum class Placement { Centred, LastRowAtBottom };

// scrollToFirst and firstOpen are handed to OnOpen as they stand; row is the zero-based row that
// must end up whole in view.
struct OpenCase {
    const char* name;
    int biggest;
    int current;
    bool scrollToFirst, firstOpen;
    int row;
    Placement placement;
};

class OpenPosition : public LevelListTest, public ::testing::WithParamInterface<OpenCase> {};

// Boot has already opened the list once, so this second OnOpen must set the position afresh with
// the case's flags.
TEST_P(OpenPosition, JumpsToTheRowOfTheLevel) {
    const OpenCase c = GetParam();
    Boot(c.biggest, false, c.current);
    list()->OnOpen(c.scrollToFirst, c.firstOpen);
    EXPECT_TRUE(list()->showing);
    Frame();
    engine::ui::ListView* s = scroller();
    const float half = s->spacing * 0.5f;
    const float view = s->viewHeight();
    // If the whole list fitted the view, every position would clamp to 0 and the cases could not
    // tell rows apart.
    ASSERT_GT(s->maxScrollPosition(), 0);
    if (c.placement == Placement::Centred) {
        // 137.5 is half the row height of 275. Subtracting half the view puts that middle at the
        // view's centre, and the clamp holds the result within the scroll range for rows near
        // either end.
        float centre = s->RowTop(c.row) + 137.5f;
        EXPECT_FLOAT_EQ(s->scrollPosition(), std::clamp(centre - view / 2, 0.0f, s->maxScrollPosition()));
    } else {
        // The last level row, with half a gap under it, ends at the view's bottom
        // edge; the closing row is out of view below.
        EXPECT_FLOAT_EQ(s->scrollPosition(), s->RowTop(26) + 275 + half - view);
        // No active cell at index 27 confirms that the closing row stays out of view.
        EXPECT_EQ(s->ActiveCellAt(27), nullptr);
    }
    // The row is whole in view.
    ASSERT_NE(s->ActiveCellAt(c.row), nullptr);
    // Top and bottom edges must both lie inside the view; an active cell alone could be partly cut
    // off.
    EXPECT_GE(s->RowTop(c.row), s->scrollPosition());
    EXPECT_LE(s->RowTop(c.row) + 275, s->scrollPosition() + view);
}

// Rows follow (level - 1) / 3: level 20 gives 6 and level 72 gives 23. Level 73 lies in row 24,
// yet the list already rests at its end, so row 26 is the one checked; 72 and 73 thus mark the
// switch between placements. FirstOpen uses 40, giving row 13, where level 5 would give row 1.
// ScrollToFirst gives row 0 even with level 80 current.
INSTANTIATE_TEST_SUITE_P(LevelList, OpenPosition,
                         ::testing::Values(OpenCase{"Level5", 10, 5, false, false, 1, Placement::Centred},
                                           OpenCase{"Level20", 30, 20, false, false, 6, Placement::Centred},
                                           OpenCase{"Level72", 80, 72, false, false, 23, Placement::Centred},
                                           OpenCase{"Level73", 80, 73, false, false, 26, Placement::LastRowAtBottom},
                                           OpenCase{"Level80", 80, 80, false, false, 26, Placement::LastRowAtBottom},
                                           // The first opening goes by the highest level, not the one played.
                                           OpenCase{"FirstOpen", 40, 5, false, true, 13, Placement::Centred},
                                           OpenCase{"ScrollToFirst", 80, 80, true, false, 0, Placement::Centred}),
                         [](const ::testing::TestParamInfo<OpenCase>& p) { return std::string(p.param.name); });

// Uses the position left by the opening inside Boot, with no further OnOpen.
TEST_F(LevelListTest, LevelFiveCentresRowOneWithinTheTopOfTheList) {
    // Row 1 sits so near the top that centring it keeps the list at its top.
    Boot(10, false, 5);
    EXPECT_FLOAT_EQ(scroller()->scrollPosition(), 0);
    EXPECT_NE(scroller()->ActiveCellAt(0), nullptr);
    EXPECT_NE(scroller()->ActiveCellAt(1), nullptr);
}

// Replaying level 4 must move the current level but leave the highest at 10. Both are checked in
// GameManager and in the store, so memory and saved progress can't drift apart unnoticed.
TEST_F(LevelListTest, TappingAPassedLevelPlaysItAndKeepsTheHighest) {
    Boot(10);
    // The state is checked before the tap, so the later change to GamePlay can be credited to it.
    ASSERT_EQ(ViewController::Instance->viewState, ViewState::SelectLevel);
    LevelCellView* cell = Cell(4);
    ASSERT_NE(cell, nullptr);
    Tap(cell->button->gameObject());
    EXPECT_EQ(GameManager::CurrentLevel, 4);
    EXPECT_EQ(LocalStore::CurrentLevel(), 4);
    EXPECT_EQ(GameManager::BiggestPlayLevel, 10);
    EXPECT_EQ(LocalStore::BiggestPlayLevel(), 10);
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::GamePlay);
    EXPECT_FALSE(root->activeSelf());
    ASSERT_NE(GameController::Instance->level.get(), nullptr);
    EXPECT_EQ(GameController::Instance->level->gameObject()->name(), "Level4");
}

// Level 11 is the first locked one when 10 is the highest. The current level starts at 10 here, so
// any play would show as a change.
TEST_F(LevelListTest, TappingALockedLevelDoesNothing) {
    Boot(10);
    LevelCellView* cell = Cell(11);
    ASSERT_NE(cell, nullptr);
    Tap(cell->button->gameObject());
    EXPECT_EQ(GameManager::CurrentLevel, 10);
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::SelectLevel);
    EXPECT_TRUE(list()->showing);
}

TEST_F(LevelListTest, BackButtonReturnsToTheMainMenu) {
    Boot(3);
    Tap(list()->btnBack->gameObject());
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::Main);
    EXPECT_FALSE(root->activeSelf());

    // OnClose is called directly to check the list's own state: showing and the container must
    // switch off together, and OnOpen must bring both back.
    list()->OnClose();
    EXPECT_FALSE(list()->showing);
    EXPECT_FALSE(list()->container->activeSelf());
    list()->OnOpen(false, false);
    EXPECT_TRUE(list()->showing);
    EXPECT_TRUE(list()->container->activeSelf());
}

// Thirty frames run before the first picture and the log checks. The log capture belongs to the
// fixture, so warnings from booting count too.
TEST_F(LevelListTest, DrawsWithoutWarnings) {
    Boot(5);
    engine_->RunFrames(30);
    auto* renderer = engine_->GetSubsystem<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    std::string path = std::string(HANDHOLD_BINARY_DIR) + "/test_output/levellist/level_list.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    EXPECT_TRUE(log.At(engine::log::Level::Warning).empty()) << log.At(engine::log::Level::Warning).front();
    EXPECT_TRUE(log.At(engine::log::Level::Error).empty()) << log.At(engine::log::Level::Error).front();
    EXPECT_GT(renderer->lastFrameStats().drawables, 0);

    // The end of the list: 79 current, 80 locked, the empty place and the closing row's gap.
    LocalStore::SetBiggestPlayLevel(79);
    // The store is raised to 79 first, then the current level. Level 79 is in row 78 / 3 = 26, so
    // reopening rests at the end of the list.
    GameManager::Instance()->ChangeLevel(79);
    list()->OnOpen(false, false);
    engine_->RunFrames(2);
    ASSERT_TRUE(
        renderer->SaveScreenshot(std::string(HANDHOLD_BINARY_DIR) + "/test_output/levellist/level_list_end.png"));
}

// Level 2 is passed and would start on a tap, so staying on level 5 shows that the drag cancelled
// the click.
TEST_F(LevelListTest, DraggingOverATileScrollsInsteadOfPlaying) {
    Boot(5);
    LevelCellView* cell = Cell(2);
    ASSERT_NE(cell, nullptr);
    // Cell may have scrolled the list. Starting from 0 makes the final position the result of the
    // drag alone.
    scroller()->SetScrollPosition(0);
    Frame();
    using namespace engine::ui;
    RectTransform& rt = RectOf(*cell->button->gameObject());
    engine::Vec2 from = rt.canvas()->CanvasToScreen(RectCenter(rt.canvasRect()));
    // The 400 is added in canvas units before the conversion, so the drag covers the same part of
    // the layout at any screen size.
    engine::Vec2 to = rt.canvas()->CanvasToScreen(RectCenter(rt.canvasRect()) + engine::Vec2{0, 400});
    auto* input = engine::Input::Get();
    input->InjectPointer(engine::PointerEventType::Pressed, from);
    Frame();
    // Ten moves of 40 canvas units, each with its own frame, imitate a finger; the last has factor
    // 1 and ends exactly on the release point.
    for (int i = 1; i <= 10; ++i) {
        input->InjectPointer(engine::PointerEventType::Moved, engine::Vec2::Lerp(from, to, i / 10.0f));
        Frame();
    }
    input->InjectPointer(engine::PointerEventType::Released, to);
    Frame();
    EXPECT_GT(scroller()->scrollPosition(), 100);
    EXPECT_EQ(GameManager::CurrentLevel, 5);
    EXPECT_EQ(ViewController::Instance->viewState, ViewState::SelectLevel);
}

}  // namespace
