/*
 * Lays rows out from a table of tops and heights and keeps row objects just for those overlapping
 * the view. ReloadData builds the table from the data source and hands over to SetScrollPosition;
 * from there, as after a drag move or a step of LateUpdate, UpdateContent shifts the container and
 * RefreshVisibleCells swaps rows. Row objects move between active_, keyed by row index, and pool_,
 * from which GetCellView serves the data source. Heights are read in ReloadData alone, so a
 * changed row count or height shows after the next ReloadData.
 */
#include "platform/engine/ui/list_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"

namespace engine::ui {

HH_COMPONENT(ListViewCell, "ListViewCell", .Field("cellIdentifier", &ListViewCell::cellIdentifier));
HH_COMPONENT(ListView, "ListView",
             .Field("spacing", &ListView::spacing)
                 .Field("paddingTop", &ListView::paddingTop)
                 .Field("paddingBottom", &ListView::paddingBottom)
                 .Field("inertia", &ListView::inertia)
                 .Field("decelerationRate", &ListView::decelerationRate)
                 .Field("elastic", &ListView::elastic)
                 .Field("elasticity", &ListView::elasticity));

namespace {
// Critically damped approach of `current` to `target` within about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when elasticity is 0. With current 100, target 0,
    // no velocity, smoothTime 0.1 and dt 0.016, omega is 20, decay about 0.726, and the result
    // about 95.9 with velocity near -465.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {  // never past the target
        out = target;
        velocity = 0;
    }
    return out;
}
}  // namespace

void ListView::Awake() {
    if (!GetComponent<RectMask>()) gameObject()->AddComponent<RectMask>();
    EnsureContainer();
}

void ListView::EnsureContainer() {
    // An existing child named "Container" is adopted before a new one is made. Since container_ is
    // a handle, a destroyed container reads as null here and is replaced on the next call.
    if (container_) return;
    GameObject* obj = nullptr;
    if (Transform* t = transform().Find("Container")) obj = t->gameObject();
    if (!obj) obj = CreateElement("Container", gameObject());
    RectTransform& rt = RectOf(*obj);
    rt.EditFields([](RectTransform::Fields& f) {
        f.anchorMin = {0, 1};
        f.anchorMax = {1, 1};
        f.pivot = {0.5f, 1};
    });
    container_ = &rt;
    UpdateContent();
}

void ListView::SetDataSource(IListViewDataSource* source) {
    source_ = source;
    // A source that is also an engine object gets a handle that notices its destruction. Any other
    // source is held by bare pointer and must outlive its use here, or be replaced first.
    auto* obj = dynamic_cast<Object*>(source);
    sourceIsObject_ = obj != nullptr;
    sourceLife_ = obj;
}

IListViewDataSource* ListView::dataSource() const {
    // The flag tells a source that was an object and is gone from one that never was; sourceLife_
    // is null in both cases.
    if (sourceIsObject_ && !sourceLife_) return nullptr;
    return source_;
}

float ListView::viewHeight() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? std::max(0.0f, rt->rect().height) : 0.0f;
}

float ListView::maxScrollPosition() const { return std::max(0.0f, contentHeight_ - viewHeight()); }

float ListView::RowTop(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= numberOfCells()) return 0;
    return tops_[dataIndex];
}

void ListView::RefreshLayout() {
    // The view's height must be current even when fields were written directly this frame.
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // With a canvas the whole tree is laid out, so a height that depends on ancestors is right
    // too; without one, just this rectangle and those below it are.
    if (Canvas* c = rt->canvas())
        c->UpdateLayout();
    else
        rt->Refresh();
}

void ListView::ReloadData(float normalizedPosition) {
    EnsureContainer();
    RefreshLayout();
    // Indices are copied first because Recycle erases from active_, which would break a loop over
    // it. Recycling before the refill lets the same row objects serve the new data.
    std::vector<int> shown;
    for (auto& [index, cell] : active_) shown.push_back(index);
    for (int index : shown) Recycle(index);

    sizes_.clear();
    tops_.clear();
    IListViewDataSource* source = dataSource();
    int count = source ? std::max(0, source->GetNumberOfCells(*this)) : 0;
    // With paddingTop 10, spacing 5, heights 40 and 60 and paddingBottom 10, the tops are 10 and
    // 55 and the content height is 125.
    float y = paddingTop;
    for (int i = 0; i < count; ++i) {
        float size = std::max(0.0f, source->GetCellViewSize(*this, i));
        if (i > 0) y += spacing;
        tops_.push_back(y);
        sizes_.push_back(size);
        y += size;
    }
    contentHeight_ = count > 0 ? y + paddingBottom : 0;
    lastViewHeight_ = viewHeight();
    SetScrollPosition(mathf::Clamp01(normalizedPosition) * maxScrollPosition());
}

void ListView::SetScrollPosition(float position) {
    position_ = std::clamp(position, 0.0f, maxScrollPosition());
    velocity_ = 0;
    // Without this, LateUpdate would take a jump made during a drag for finger speed.
    previousPosition_ = position_;
    UpdateContent();
    RefreshVisibleCells();
}

void ListView::JumpToRow(int dataIndex, float viewOffset, float cellOffset, bool countSpacing) {
    if (sizes_.empty()) return;
    RefreshLayout();
    dataIndex = std::clamp(dataIndex, 0, numberOfCells() - 1);
    float top = tops_[dataIndex];
    float extent = sizes_[dataIndex];
    // Half of each neighbouring gap counts as the row; the first and last rows have a gap on one
    // side only. With spacing 10, a middle row at 200 of height 50 spans 195 to 255, so offsets of
    // 0.5 in a view of 300 scroll to 195 + 30 - 150 = 75.
    if (countSpacing) {
        if (dataIndex > 0) {
            top -= spacing * 0.5f;
            extent += spacing * 0.5f;
        }
        if (dataIndex < numberOfCells() - 1) extent += spacing * 0.5f;
    }
    SetScrollPosition(top + cellOffset * extent - viewOffset * viewHeight());
}

void ListView::UpdateContent() {
    RectTransform* rt = container_.get();
    if (!rt) return;
    rt->EditFields([&](RectTransform::Fields& f) {
        f.anchorMin = {0, 1};
        f.anchorMax = {1, 1};
        f.pivot = {0.5f, 1};
        f.sizeDelta = {0, contentHeight_};
        // The container hangs from the view's top edge and y grows upward, so a positive scroll
        // position lifts it by that much.
        f.anchoredPosition = {0, position_};
    });
    rt->Refresh();
}

ListViewCell* ListView::GetCellView(const std::string& cellIdentifier,
                                    const std::function<ListViewCell*(GameObject& container)>& create) {
    EnsureContainer();
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        ListViewCell* cell = it->get();
        if (!cell || cell->cellIdentifier != cellIdentifier) continue;
        // Taken out of the pool before it is handed over, so that one object can't serve two rows.
        pool_.erase(it);
        cell->gameObject()->SetActive(true);
        return cell;
    }
    std::erase_if(pool_, [](const Handle<ListViewCell>& h) { return !h; });
    ListViewCell* cell = create ? create(*container_->gameObject()) : nullptr;
    if (!cell) return nullptr;
    if (cell->gameObject()->parent() != container_->gameObject())
        cell->transform().SetParent(&container_->transform(), false);
    cell->cellIdentifier = cellIdentifier;
    cell->list_ = this;
    return cell;
}

void ListView::Recycle(int dataIndex) {
    auto it = active_.find(dataIndex);
    if (it == active_.end()) return;
    // A row object destroyed elsewhere just loses its entry; a live one goes back to the pool
    // switched off.
    if (ListViewCell* cell = it->second.get()) {
        cell->dataIndex_ = -1;
        cell->gameObject()->SetActive(false);
        pool_.push_back(cell);
    }
    active_.erase(it);
}

void ListView::PlaceCell(ListViewCell& cell, int dataIndex) {
    RectTransform& rt = RectOf(*cell.gameObject());
    rt.EditFields([&](RectTransform::Fields& f) {
        f.anchorMin = {0, 1};
        f.anchorMax = {1, 1};
        f.pivot = {0.5f, 1};
        f.anchoredPosition = {0, -tops_[dataIndex]};
        f.sizeDelta = {0, sizes_[dataIndex]};
    });
    rt.Refresh();
}

void ListView::RefreshVisibleCells() {
    // A data source that scrolls from inside GetCellView must not start a second fill.
    if (filling_) return;
    filling_ = true;
    int count = numberOfCells();
    float viewTop = position_, viewBottom = position_ + viewHeight();
    // Rows overlap the view when their bottom is below its top and their top above its bottom.
    int first = 0, hi = count;
    // Binary search for the first row whose bottom lies below the view's top; it relies on bottoms
    // not decreasing with the index. With tops 10 and 55, heights 40 and 60 and the view's top at
    // 50, row 0 ends exactly there and is left out, so first is 1.
    while (first < hi) {
        int mid = (first + hi) / 2;
        if (tops_[mid] + sizes_[mid] <= viewTop)
            first = mid + 1;
        else
            hi = mid;
    }
    int last = first;
    while (last < count && tops_[last] < viewBottom) ++last;  // one past the last

    // Rows leaving are pooled before new ones are requested, so they can be reused in this same
    // pass. Entries whose object was destroyed go too, which makes the loop below ask for that row
    // again.
    std::vector<int> gone;
    for (auto& [index, cell] : active_)
        if (index < first || index >= last || !cell) gone.push_back(index);
    for (int index : gone) Recycle(index);

    IListViewDataSource* source = dataSource();
    for (int i = first; i < last && source; ++i) {
        if (active_.count(i)) continue;
        ListViewCell* cell = source->GetCellView(*this, i);
        // The row stays out of active_, so each later refresh that finds it in view asks for it
        // again.
        if (!cell) {
            log::Error("List view \"{}\": the data source gave no row object for row {}", name(), i);
            continue;
        }
        cell->dataIndex_ = i;
        cell->list_ = this;
        if (!cell->gameObject()->activeSelf()) cell->gameObject()->SetActive(true);
        active_[i] = cell;
        PlaceCell(*cell, i);
    }
    filling_ = false;
}

std::vector<ListViewCell*> ListView::activeCells() const {
    std::vector<std::pair<int, ListViewCell*>> byIndex;
    for (auto& [index, cell] : active_)
        if (cell) byIndex.emplace_back(index, cell.get());
    // active_ has no order of its own; sorting gives the rows from top to bottom.
    std::sort(byIndex.begin(), byIndex.end());
    std::vector<ListViewCell*> out;
    for (auto& [index, cell] : byIndex) out.push_back(cell);
    return out;
}

ListViewCell* ListView::ActiveCellAt(int dataIndex) const {
    auto it = active_.find(dataIndex);
    return it == active_.end() ? nullptr : it->second.get();
}

// Measured in the viewport, not the container, so the value doesn't shift as the content scrolls.
// Without a canvas it is 0.
float ListView::LocalPointerY(const PointerEventData& e) const {
    Vec2 local;
    auto* rt = GetComponent<RectTransform>();
    return rt && rt->ScreenToLocal(e.position, local) ? local.y : 0.0f;
}

float ListView::RubberBand(float overshoot) const {
    float view = std::max(1.0f, viewHeight());
    // Starts at 0.55 of the finger's travel and flattens out, staying below the view height: an
    // overshoot of 300 in a view of 600 shows about 129.
    return (1.0f - 1.0f / (overshoot * 0.55f / view + 1.0f)) * view;
}

// A press stops a gliding list even if no drag follows.
void ListView::OnInitializePotentialDrag(const PointerEventData&) { velocity_ = 0; }

void ListView::OnBeginDrag(const PointerEventData& e) {
    dragging_ = true;
    velocity_ = 0;
    // Measured from where the finger went down, so the content stays under it.
    PointerEventData atPress = e;
    atPress.position = e.pressPosition;
    dragStartPointer_ = LocalPointerY(atPress);
    dragStartPosition_ = position_;
    previousPosition_ = position_;
}

void ListView::OnDrag(const PointerEventData& e) {
    if (!dragging_) return;
    // The finger moving up (y grows) carries the content up: further down the list.
    float raw = dragStartPosition_ + (LocalPointerY(e) - dragStartPointer_);
    float max = maxScrollPosition();
    float pos = std::clamp(raw, 0.0f, max);
    if (elastic && raw < 0) pos = -RubberBand(-raw);
    if (elastic && raw > max) pos = max + RubberBand(raw - max);
    if (pos == position_) return;
    position_ = pos;
    UpdateContent();
    RefreshVisibleCells();
}

void ListView::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    if (!inertia) velocity_ = 0;
}

void ListView::LateUpdate() {
    float dt = Time::unscaledDeltaTime();
    float before = position_;
    // A taller view can uncover rows without any scrolling.
    if (viewHeight() != lastViewHeight_) {
        lastViewHeight_ = viewHeight();
        RefreshVisibleCells();
    }
    if (dragging_) {
        // Velocity is a running average in units per second: 8 units moved in 0.016 s is 500,
        // weighted 0.16, so it rises from 0 to 80. A finger held still pulls it back towards 0, so
        // a release after a pause hardly glides.
        if (dt > 0) velocity_ = mathf::Lerp(velocity_, (position_ - previousPosition_) / dt, std::min(1.0f, dt * 10));
    } else if (dt > 0) {
        // Being outside the content comes before gliding, and the spring starts with the speed the
        // glide or drag left.
        float target = std::clamp(position_, 0.0f, maxScrollPosition());
        if (position_ != target) {
            if (elastic) {
                position_ = SmoothDamp(position_, target, velocity_, elasticity, dt);
                if (std::fabs(position_ - target) < 0.01f) position_ = target;
            } else {
                position_ = target;
            }
            if (position_ == target) velocity_ = 0;
        } else if (inertia && velocity_ != 0) {
            // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
            // speed of 1000 is 135 after one second, however many frames that took.
            velocity_ *= std::pow(decelerationRate, dt);
            if (std::fabs(velocity_) < 1) velocity_ = 0;
            position_ += velocity_ * dt;
            // An elastic list may glide past the end; the spring branch brings it back from the
            // next frame on.
            if (!elastic) {
                float clamped = std::clamp(position_, 0.0f, maxScrollPosition());
                if (clamped != position_) velocity_ = 0;
                position_ = clamped;
            }
        } else {
            velocity_ = 0;
        }
    }
    previousPosition_ = position_;
    // Compared with the position at the start of this call, since OnDrag has already applied its
    // own moves.
    if (position_ != before) {
        UpdateContent();
        RefreshVisibleCells();
    }
}

}  // namespace engine::ui
