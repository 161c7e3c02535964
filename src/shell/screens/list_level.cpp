/*
 * Supplies a recycling list view with one entry per level row and a footer, and picks the row to
 * jump to when the screen opens. SetUp registers this object as the data source and builds the
 * entries once; after that the view asks for cells through GetCellView, which chooses the template
 * by the entry's type. Rows keep a pointer to _data, so the list must outlive their use of it.
 */
#include "shell/screens/list_level.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/engine/ui/button.h"
#include "shell/core/resources_cache.h"
#include "shell/screens/cross_ads_cell_view.h"
#include "shell/screens/level_row_cell_view.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"

HH_COMPONENT(ListLevel, "ListLevel",
             .Field("container", &ListLevel::container, engine::Required)
                 .Field("scroller", &ListLevel::scroller, engine::Required)
                 .Field("rowTemplate", &ListLevel::rowTemplate)
                 .Field("footerTemplate", &ListLevel::footerTemplate)
                 .Field("numberOfCellsPerRow", &ListLevel::numberOfCellsPerRow)
                 .Field("btnBack", &ListLevel::btnBack));

void ListLevel::Awake() {
    instance = this;
    if (auto* b = btnBack.get()) b->onClick.AddListener(this, [this] { OnClickBackToMainMenu(); });
}

void ListLevel::OnDestroy() {
    // Clears the pointer only if it is still this list, so destroying an older one leaves a newer
    // one registered.
    if (instance == this) instance = nullptr;
}

void ListLevel::Start() { SetUp(); }

void ListLevel::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    // At least 1, because the row arithmetic here and in OnOpen divides by it.
    numberOfCellsPerRow = std::max(1, numberOfCellsPerRow);
    if (auto* list = scroller.get()) list->SetDataSource(this);
    const int n = numberOfCellsPerRow;
    // Rounds up: 100 levels at three per row give 33 + 1 = 34 rows, 99 give 33.
    TotalRow = LocalStore::TotalLevel / n + (LocalStore::TotalLevel % n != 0 ? 1 : 0);
    LoadData();
}

void ListLevel::LoadData() {
    _data = ListLevelEntries();
    for (int row = 1; row <= TotalRow; ++row) _data.push_back(std::make_shared<RowData>(row));
    _data.push_back(std::make_shared<FooterData>());
    if (auto* list = scroller.get()) list->ReloadData(0);
}

void ListLevel::OnOpen(bool scrollToFirst, bool firstOpen) {
    // Needed before the divisions below when the list is opened ahead of its Start; otherwise it
    // returns at once.
    SetUp();
    if (auto* c = container.get()) {
        c->SetActive(true);
        c->transform().SetLocalPosition({0, 0, 0});
    }
    engine::ui::ListView* list = scroller.get();
    // Progress may have changed since the last opening, and the tiles read it only when they are
    // filled.
    if (list) list->ReloadData(0);
    const int n = numberOfCellsPerRow;
    const int lastRow = (LocalStore::TotalLevel - 1) / n;
    if (list) {
        if (!firstOpen && scrollToFirst) {
            list->JumpToRow(0, 0.5f, 0.5f);
        } else {
            // A first opening goes to the highest level reached even if scrollToFirst is set too.
            const int level = firstOpen ? LocalStore::BiggestPlayLevel() : GameManager::CurrentLevel;
            const int row = (level - 1) / n;
            // With 100 levels and three per row, lastRow is 33. Level 50 is in row 16, and 33 - 16
            // = 17 is above 2, so it is centred; level 94 is in row 31, only 2 from the end, so
            // the list goes to its bottom.
            if (lastRow - row > n - 1)
                list->JumpToRow(row, 0.5f, 0.5f);  // the row centred in the view
            else
                list->JumpToRow(lastRow, 1, 1);  // the last level row at the bottom edge
        }
    }
    showing = true;
}

void ListLevel::OnClose() {
    showing = false;
    if (auto* c = container.get()) c->SetActive(false);
}

void ListLevel::OnClickBackToMainMenu() {
    if (ViewController* vc = ViewController::Instance) vc->ShowMain();
}

int ListLevel::GetNumberOfCells(engine::ui::ListView&) { return static_cast<int>(_data.size()); }

float ListLevel::GetCellViewSize(engine::ui::ListView&, int) { return kRowHeight; }

engine::ui::ListViewCell* ListLevel::MakeRow(const std::string& templatePath, engine::GameObject& parent) {
    auto asset = ResourcesCache::Load<engine::TemplateAsset>(templatePath);
    engine::GameObject* root = asset ? engine::templates::Instantiate(*asset, &parent) : nullptr;
    if (!root) return nullptr;
    auto* cell = root->GetComponent<engine::ui::ListViewCell>();
    // A root without a cell is destroyed, so that no stray object stays under the parent; the
    // caller then gets null.
    if (!cell) {
        engine::log::Error("{}: the root holds no list row", templatePath);
        engine::Destroy(root);
    }
    return cell;
}

engine::ui::ListViewCell* ListLevel::GetCellView(engine::ui::ListView& list, int k) {
    if (k < 0 || k >= static_cast<int>(_data.size())) return nullptr;
    if (dynamic_cast<RowData*>(_data[k].get())) {
        // The lambda builds a row when the view needs a new one. A reused row may have shown other
        // levels, so its name and cells are set again every time.
        auto* cell = list.GetCellView(rowTemplate,
                                      [this](engine::GameObject& parent) { return MakeRow(rowTemplate, parent); });
        auto* row = dynamic_cast<LevelRowCellView*>(cell);
        if (!row) return cell;
        const int n = numberOfCellsPerRow;
        // The name counts from 0: row 2 of three cells is "Cell 6 to 8" although it shows levels 7
        // to 9.
        row->gameObject()->SetName("Cell " + std::to_string(k * n) + " to " + std::to_string(k * n + n - 1));
        row->SetData(_data, k);
        return row;
    }
    auto* cell = list.GetCellView(footerTemplate,
                                  [this](engine::GameObject& parent) { return MakeRow(footerTemplate, parent); });
    if (!cell) return nullptr;
    cell->gameObject()->SetName("[Cross Ads]");
    if (auto* footer = dynamic_cast<CrossAdsCellView*>(cell)) footer->SetData(_data, k);
    return cell;
}
