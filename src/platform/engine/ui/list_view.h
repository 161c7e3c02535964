#pragma once
// A vertically scrolling list that keeps only the rows in view. A data source
// tells it how many rows there are, how tall each is and, for a row coming
// into view, which row object shows it; the data source takes that object
// from the list's pool of recycled rows (GetCellView) and fills it. Rows
// scrolled out of view are deactivated and wait in the pool for reuse.
//
// The list's own object is the viewport (its rectangle clips the rows); the
// rows hang in a container child whose top edge moves up as the list scrolls.
// Scroll positions count canvas units from the top of the content down.
// Dragging scrolls, a release keeps the motion going and slows it down, and
// the list springs back when dragged past either end.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::ui {

class ListView;

// The component on the root of a row object.
class ListViewCell : public Component {
public:
    // Template field: rows are recycled among cells of the same identifier.
    std::string cellIdentifier;

    // The row this cell shows, -1 while it waits in the pool.
    int dataIndex() const { return dataIndex_; }
    ListView* listView() const { return list_.get(); }

private:
    friend class ListView;
    int dataIndex_ = -1;
    Handle<ListView> list_;
};

class IListViewDataSource {
public:
    virtual ~IListViewDataSource() = default;
    virtual int GetNumberOfCells(ListView& list) = 0;
    // Height of row `dataIndex` in canvas units.
    virtual float GetCellViewSize(ListView& list, int dataIndex) = 0;
    // The filled row object for `dataIndex`, normally from list.GetCellView.
    virtual ListViewCell* GetCellView(ListView& list, int dataIndex) = 0;
};

class ListView : public Component,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Template fields.
    float spacing = 0;        // between two rows
    float paddingTop = 0;     // above the first row
    float paddingBottom = 0;  // below the last row
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    bool elastic = true;              // may be dragged past the ends, springs back
    float elasticity = 0.1f;          // seconds the spring-back takes, roughly

    void Awake() override;
    void LateUpdate() override;

    // The data source; a component data source that is destroyed reads as none.
    void SetDataSource(IListViewDataSource* source);
    IListViewDataSource* dataSource() const;

    // Asks the data source again for everything, recycles every row and fills
    // the view anew with the scroll position at `normalizedPosition` of the
    // way down (0 the top).
    void ReloadData(float normalizedPosition = 0);

    // A row object for the data source: a recycled one with this identifier,
    // activated, or else a new one made by `create` under `container`.
    ListViewCell* GetCellView(const std::string& cellIdentifier,
                              const std::function<ListViewCell*(GameObject& container)>& create);

    // Scrolls at once so that the point of row `dataIndex` at `cellOffset`
    // (0 its top, 1 its bottom) sits at `viewOffset` of the view (0 its top,
    // 1 its bottom). With `countSpacing` the row's extent reaches halfway into
    // the gaps beside it. The position is kept within the content.
    void JumpToRow(int dataIndex, float viewOffset, float cellOffset, bool countSpacing = true);

    float scrollPosition() const { return position_; }
    // Sets the scroll position (kept within the content) and stops any motion.
    void SetScrollPosition(float position);
    // The largest scroll position: content height less view height, at least 0.
    float maxScrollPosition() const;
    float contentHeight() const { return contentHeight_; }
    float viewHeight() const;
    float velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }

    int numberOfCells() const { return static_cast<int>(sizes_.size()); }
    // Distance from the content's top to the top of row `dataIndex`.
    float RowTop(int dataIndex) const;
    // The rows that exist now, by row index.
    std::vector<ListViewCell*> activeCells() const;
    ListViewCell* ActiveCellAt(int dataIndex) const;

    RectTransform* container() const { return container_.get(); }

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

private:
    void EnsureContainer();
    void RefreshLayout();
    void UpdateContent();
    void RefreshVisibleCells();
    void Recycle(int dataIndex);
    void PlaceCell(ListViewCell& cell, int dataIndex);
    float LocalPointerY(const PointerEventData& e) const;
    float RubberBand(float overshoot) const;

    IListViewDataSource* source_ = nullptr;
    Handle<Object> sourceLife_;
    bool sourceIsObject_ = false;
    Handle<RectTransform> container_;
    std::vector<float> sizes_;
    std::vector<float> tops_;
    float contentHeight_ = 0;
    float position_ = 0;
    float velocity_ = 0;
    float lastViewHeight_ = -1;
    bool dragging_ = false;
    float dragStartPointer_ = 0;
    float dragStartPosition_ = 0;
    float previousPosition_ = 0;
    bool filling_ = false;
    std::unordered_map<int, Handle<ListViewCell>> active_;
    std::vector<Handle<ListViewCell>> pool_;
};

}  // namespace engine::ui
