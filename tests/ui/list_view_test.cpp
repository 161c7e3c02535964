/*
 * Runs a scrolling list of 28 equal rows through jumps, steady scrolling, reloads, taps and drags,
 * and checks which rows exist and where they lie. Rows is the data source: the list asks it for a
 * count, a height and a cell, and it hands back a reused cell or builds a new one. ListFixture
 * wires list and source together and loads them, so each test starts at the top with rows 0 to 5
 * in view. Scroll positions count units from the top of the content and grow as it moves up.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/list_view.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Rows of one height, each a button that writes its row index when clicked.
class Rows : public Component, public IListViewDataSource {
public:
    int count = 28;
    float height = 275;
    int created = 0;
    std::vector<int> clicked;

    int GetNumberOfCells(ListView&) override { return count; }
    float GetCellViewSize(ListView&, int) override { return height; }
    // The lambda runs only when the list has no spare "row" cell to give back, so `created` counts
    // objects built, not rows shown. Whatever depends on the row must be set after the call, as
    // the name is, or a reused cell would keep the text of its former row.
    ListViewCell* GetCellView(ListView& list, int dataIndex) override {
        ListViewCell* cell = list.GetCellView("row", [this](GameObject& container) {
            ++created;
            GameObject* obj = CreateElement("row", &container);
            obj->AddComponent<Image>();
            auto* made = obj->AddComponent<ListViewCell>();
            // The row index is read from the cell at the click, not captured here, because the
            // same button serves other rows after reuse.
            obj->AddComponent<Button>()->onClick.AddListener(made,
                                                             [this, made] { clicked.push_back(made->dataIndex()); });
            return made;
        });
        cell->gameObject()->SetName("Cell " + std::to_string(dataIndex));
        return cell;
    }
};

// A list 1500 units tall across the canvas, its top edge at y = 1710.
class ListFixture : public UiFixture {
public:
    static constexpr float kViewTop = 1710;
    ListFixture() {
        GameObject* view = Element("List", {0, 210, 1080, 1500});
        view->AddComponent<Image>()->SetColor({1, 1, 1, 0});
        list = view->AddComponent<ListView>();
        // The source lives on an object of its own, so a test can destroy it while the list stays
        // alive.
        rows = engine.scene().CreateObject("Rows")->AddComponent<Rows>();
        list->SetDataSource(rows);
        list->ReloadData();
    }

    // Keeps the order of activeCells(); the comparisons with Range also require the rows to run
    // from top to bottom.
    std::vector<int> ActiveRows() const {
        std::vector<int> out;
        for (ListViewCell* c : list->activeCells()) out.push_back(c->dataIndex());
        return out;
    }
    static std::vector<int> Range(int first, int last) {
        std::vector<int> out;
        for (int i = first; i <= last; ++i) out.push_back(i);
        return out;
    }
    // Cells out of use stay in the container as inactive children, so only those with activeSelf()
    // set are counted.
    int ActiveObjectsInContainer() const {
        int n = 0;
        for (auto& ch : list->container()->gameObject()->children()) n += ch->activeSelf();
        return n;
    }

    ListView* list;
    Rows* rows;
};

struct JumpCase {
    const char* what;
    float spacing;
    int row;
    float viewOffset, cellOffset;
    bool countSpacing;
    float position;
    int firstRow, lastRow;
};
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.what; }

class Jump : public ListFixture, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jump, PlacesTheRowAndKeepsOnlyTheRowsInView) {
    const JumpCase& c = GetParam();
    // The fixture has already loaded the list, so a new spacing needs another reload before the
    // jump.
    list->spacing = c.spacing;
    list->ReloadData();
    list->JumpToRow(c.row, c.viewOffset, c.cellOffset, c.countSpacing);

    EXPECT_FLOAT_EQ(list->scrollPosition(), c.position);
    // The content's top edge rises above the view's top by the scroll position.
    EXPECT_FLOAT_EQ(list->container()->anchoredPosition().y, c.position);
    EXPECT_NEAR(list->container()->canvasRect().yMax(), kViewTop + c.position, 1e-2f);
    EXPECT_EQ(ActiveRows(), Range(c.firstRow, c.lastRow));
    EXPECT_EQ(ActiveObjectsInContainer(), c.lastRow - c.firstRow + 1);
    for (ListViewCell* cell : list->activeCells()) {
        int i = cell->dataIndex();
        EXPECT_EQ(cell->name(), "Cell " + std::to_string(i));
        Rect r = RectOf(*cell->gameObject()).canvasRect();
        // Row 5 centred at position 762.5 has its top at 1710 + 762.5 - 1375 = 1097.5 and its
        // middle at 960, the middle of a view that spans 210 to 1710.
        EXPECT_NEAR(r.yMax(), kViewTop + c.position - i * (275 + c.spacing), 1e-2f) << "row " << i;
        EXPECT_NEAR(r.height, 275, 1e-3f);
        EXPECT_NEAR(r.width, 1080, 1e-3f);
    }
}

// The position is the chosen point of the row minus the chosen point of the view, held within the
// scroll range. Row 5 centred: 1375 + 137.5 - 750 = 762.5. With spacing 25 and gaps counted, row
// 26 reaches from 7787.5 to 8087.5, so its end at the view's bottom gives 8087.5 - 1500 = 6587.5;
// without the gaps it ends at 8075, giving 6575.
INSTANTIATE_TEST_SUITE_P(Cases, Jump,
                         ::testing::Values(
                             // 28 rows of 275: content 7700, view 1500, scroll positions 0 to 6200.
                             JumpCase{"row_centred", 0, 5, .5f, .5f, true, 762.5f, 2, 8},
                             JumpCase{"first_row_centred_stops_at_the_top", 0, 0, .5f, .5f, true, 0, 0, 5},
                             JumpCase{"last_level_row_at_the_bottom_edge", 0, 26, 1, 1, true, 5925, 21, 26},
                             JumpCase{"past_the_end_stops_at_the_bottom", 0, 27, 0, 0, true, 6200, 22, 27},
                             JumpCase{"row_top_at_the_view_top", 0, 10, 0, 0, true, 2750, 10, 15},
                             JumpCase{"row_top_at_the_view_bottom", 0, 10, 1, 0, true, 1250, 4, 9},
                             // Spacing 25: rows every 300 units, content 8375. The row's extent
                             // reaches halfway into the gaps, so centring still centres the row.
                             JumpCase{"spaced_row_centred", 25, 5, .5f, .5f, true, 887.5f, 3, 7},
                             JumpCase{"spaced_row_top_half_a_gap_below_the_view_top", 25, 3, 0, 0, true, 887.5f, 3, 7},
                             JumpCase{"spaced_last_level_row_at_the_bottom", 25, 26, 1, 1, true, 6587.5f, 22, 26},
                             JumpCase{"spaced_without_counting_the_gaps", 25, 26, 1, 1, false, 6575, 22, 26}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(ListFixture, OnlyVisibleRowsExistWhileScrolling) {
    // Ends at 7: a view of 1500 holds about 5.45 rows, and at position 185 row 0 is still partly
    // in view while row 6, starting at 1650, has come in.
    size_t mostVisible = 0;
    for (float pos = 0; pos <= list->maxScrollPosition(); pos += 37) {
        list->SetScrollPosition(pos);
        std::vector<int> expected;
        // Both comparisons are strict: a row that merely touches an edge of the view does not
        // count as visible.
        for (int i = 0; i < 28; ++i)
            if (275.0f * i < pos + 1500 && 275.0f * (i + 1) > pos) expected.push_back(i);
        ASSERT_EQ(ActiveRows(), expected) << "at " << pos;
        mostVisible = std::max(mostVisible, expected.size());
    }
    // Rows leaving the view are reused: never more objects than rows once in view.
    EXPECT_EQ(rows->created, static_cast<int>(mostVisible));
    EXPECT_EQ(static_cast<int>(list->container()->gameObject()->children().size()), rows->created);
    EXPECT_EQ(ActiveObjectsInContainer(), static_cast<int>(list->activeCells().size()));
}

TEST_F(ListFixture, ReloadAsksTheDataSourceAgain) {
    list->JumpToRow(20, 0, 0);
    rows->count = 10;
    list->ReloadData();
    EXPECT_EQ(list->numberOfCells(), 10);
    EXPECT_FLOAT_EQ(list->contentHeight(), 2750);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);
    EXPECT_EQ(ActiveRows(), Range(0, 5));
    // The argument is a fraction of the scroll range: 1 means the end, 2750 - 1500 = 1250. Without
    // it the reload above went back to 0.
    list->ReloadData(1);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 1250);
    EXPECT_EQ(ActiveRows(), Range(4, 9));
}

TEST_F(ListFixture, ATapOnARowClicksItsButton) {
    list->JumpToRow(5, 0, 0);
    // Row 5 fills 1710 down to 1435, so y = 1335 falls in row 6.
    Tap({540, kViewTop - 275 - 100});  // the second row in view
    EXPECT_EQ(rows->clicked, std::vector<int>{6});
}

TEST_F(ListFixture, DraggingScrollsAndTheMotionRunsOnAfterTheRelease) {
    Vec2 finger = Screen({540, 1000});
    events->PointerDown(0, finger);
    for (int i = 0; i < 15; ++i) {
        finger.y += 20;  // the finger moves up the screen
        events->PointerMove(0, finger);
        // A frame after each move gives the list time steps from which to work out its velocity.
        engine.Frame();
    }
    // All 15 moves of 20 count, including those made before the gesture was recognised as a drag.
    EXPECT_FLOAT_EQ(list->scrollPosition(), 300);  // the content stays under the finger
    events->PointerUp(0, finger);
    EXPECT_TRUE(rows->clicked.empty()) << "the drag took the press from the row's button";
    EXPECT_GT(list->velocity(), 900);

    engine.RunFrames(30);
    float coasting = list->scrollPosition();
    EXPECT_GT(coasting, 500);
    engine.RunFrames(600);
    EXPECT_EQ(list->velocity(), 0);
    float rest = list->scrollPosition();
    EXPECT_GT(rest, coasting);
    EXPECT_LT(rest, list->maxScrollPosition());
    engine.RunFrames(10);
    EXPECT_EQ(list->scrollPosition(), rest);
    // The resting place depends on the slowdown, so the visible rows are worked out from it
    // instead of being listed.
    std::vector<int> expected;
    for (int i = 0; i < 28; ++i)
        if (275.0f * i < rest + 1500 && 275.0f * (i + 1) > rest) expected.push_back(i);
    EXPECT_EQ(ActiveRows(), expected);
}

TEST_F(ListFixture, ATouchStopsTheMotion) {
    Vec2 finger = Screen({540, 1000});
    events->PointerDown(0, finger);
    for (int i = 0; i < 10; ++i) {
        finger.y += 30;
        events->PointerMove(0, finger);
        engine.Frame();
    }
    events->PointerUp(0, finger);
    engine.RunFrames(5);
    // Were the list already at rest, the checks below would pass without showing anything, hence
    // the ASSERT.
    ASSERT_GT(list->velocity(), 0);
    events->PointerDown(0, finger);
    EXPECT_EQ(list->velocity(), 0);
    float held = list->scrollPosition();
    engine.RunFrames(5);
    EXPECT_EQ(list->scrollPosition(), held);
}

TEST_F(ListFixture, DraggedPastTheTopItSpringsBack) {
    Vec2 finger = Screen({540, 1000});
    events->PointerDown(0, finger);
    for (int i = 0; i < 8; ++i) {
        finger.y -= 50;  // pulling the content down past its top
        events->PointerMove(0, finger);
        engine.Frame();
    }
    // The finger moved 8 x 50 = 400 units, so an undamped pull would read -400.
    float pulled = list->scrollPosition();
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -400) << "the pull is damped";
    events->PointerUp(0, finger);
    engine.RunFrames(120);
    EXPECT_EQ(list->scrollPosition(), 0);
    EXPECT_EQ(list->velocity(), 0);
    EXPECT_EQ(ActiveRows(), Range(0, 5));
}

TEST_F(ListFixture, ADestroyedDataSourceEmptiesTheList) {
    // `rows` must not be used after this line; the list still has its source set when it reloads.
    engine.scene().DestroyImmediate(rows->gameObject());
    list->ReloadData();
    EXPECT_EQ(list->numberOfCells(), 0);
    EXPECT_TRUE(list->activeCells().empty());
}

}  // namespace
}  // namespace ui_test
