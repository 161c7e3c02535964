/*
 * Assembles a canvas in code: a header with a title and a tap-counting button and, in the full
 * version, a touch pad, a list and a marker as well. BuildUiDemo starts from the finished bar and
 * adds its parts beside the header, so the order of the children decides what lies over what.
 * DemoRows feeds the list and PadMarker moves the marker. The parts a caller may want to reach
 * come back as plain pointers in a UiDemo.
 */
#include "demos/ui_demo.h"

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/list_view.h"
#include "platform/engine/ui/text.h"

namespace engine::ui {

namespace {

// Anchors are fractions of the parent, and sizeDelta is added to the span between them: {0, 0} to
// {1, 1} with no delta fills the parent, while equal anchors make sizeDelta the whole size.
GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                    Vec2 sizeDelta) {
    GameObject* obj = CreateElement(name, parent);
    RectTransform& rt = RectOf(*obj);
    rt.EditFields([&](RectTransform::Fields& f) {
        f.anchorMin = anchorMin;
        f.anchorMax = anchorMax;
        f.anchoredPosition = position;
    });
    rt.SetSizeDelta(sizeDelta);
    return obj;
}

// The label fills its parent and takes no raycasts, so a press on the text goes to the button or
// cell that holds it.
Text* Label(GameObject* parent, const std::string& text, float size) {
    GameObject* obj = Element("Label", parent, {0, 0}, {1, 1}, {}, {});
    auto* label = obj->AddComponent<Text>();
    label->SetText(text);
    label->fontSize = size;
    label->raycastTarget = false;
    return label;
}

// Moves the marker to wherever the pad is pressed or dragged.
class PadMarker : public Component, public IPointerDownHandler, public IDragHandler {
public:
    Handle<Image> marker;
    void OnPointerDown(const PointerEventData& e) override { MoveTo(e.position); }
    void OnDrag(const PointerEventData& e) override { MoveTo(e.position); }

private:
    // The marker is anchored at {0, 0} of the canvas root, so a canvas point serves directly as
    // its anchored position. Without a marker, or with one outside a canvas, the press is ignored.
    void MoveTo(Vec2 screen) {
        Image* m = marker.get();
        Canvas* c = m ? RectOf(*m->gameObject()).canvas() : nullptr;
        if (!c) return;
        RectOf(*m->gameObject()).SetAnchoredPosition(c->ScreenToCanvas(screen));
        // The marker starts hidden and is shown only once it has been placed, so it first appears
        // under the finger.
        m->gameObject()->SetActive(true);
    }
};

// 28 rows of three numbered cells; cell colours alternate by row.
class DemoRows : public Component, public IListViewDataSource {
public:
    int GetNumberOfCells(ListView&) override { return 28; }
    float GetCellViewSize(ListView&, int) override { return 275; }
    ListViewCell* GetCellView(ListView& list, int row) override {
        // The lambda builds just the fixed structure of a row. All that depends on the row number
        // is set after the call, so a cell that served another row before comes out right too.
        ListViewCell* cell = list.GetCellView("row", [](GameObject& container) {
            GameObject* obj = CreateElement("Row", &container);
            for (int i = 0; i < 3; ++i) {
                // Each slot takes a third of the row, the middle one from 1/3 to 2/3, and the -30
                // leaves a gap around it.
                GameObject* slot = Element("Cell", obj, {i / 3.0f, 0}, {(i + 1) / 3.0f, 1}, {}, {-30, -30});
                slot->AddComponent<Image>();
                slot->AddComponent<Button>();
                Label(slot, "", 90);
            }
            return obj->AddComponent<ListViewCell>();
        });
        GameObject* obj = cell->gameObject();
        // The object name counts cells from 0 and the labels count from 1: row 5 is named "Cell 15
        // to 17" and shows 16, 17 and 18.
        obj->SetName("Cell " + std::to_string(row * 3) + " to " + std::to_string(row * 3 + 2));
        for (int i = 0; i < obj->transform().childCount(); ++i) {
            GameObject* slot = obj->transform().GetChild(i)->gameObject();
            slot->GetComponent<Image>()->SetColor(row % 2 ? Color{0.25f, 0.55f, 0.85f, 1} : Color{0.2f, 0.7f, 0.5f, 1});
            slot->GetComponentInChildren<Text>()->SetText(std::to_string(row * 3 + i + 1));
        }
        return cell;
    }
};

}  // namespace

UiDemo BuildUiDemoBar(GameObject* parent) {
    UiDemo demo;
    GameObject* root = Engine::Current().scene().CreateObject("Demo Canvas", parent);
    demo.canvas = root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();

    // Stretched along the top edge: sizeDelta gives the height of 260, and the position moves the
    // header down by half of that.
    GameObject* header = Element("Header", root, {0, 1}, {1, 1}, {0, -130}, {0, 260});
    header->AddComponent<Image>()->SetColor({0.1f, 0.1f, 0.2f, 0.85f});
    // Narrower than the header by 400 and shifted left, which leaves the right end to the button.
    GameObject* titleObj = Element("Title", header, {0, 0}, {1, 1}, {-180, 0}, {-400, 0});
    demo.title = Label(titleObj, "Handhold", 110);

    GameObject* buttonObj = Element("Tap Button", header, {1, 0.5f}, {1, 0.5f}, {-210, 0}, {360, 170});
    buttonObj->AddComponent<Image>()->SetColor({0.95f, 0.6f, 0.15f, 1});
    demo.button = buttonObj->AddComponent<Button>();
    demo.tapCount = Label(buttonObj, "Taps: 0", 64);
    demo.tapCount->SetColor({1, 1, 1, 1});
    demo.tapCount->outlineWidth = 4;
    demo.tapCount->outlineColor = {0.35f, 0.15f, 0, 1};
    Text* count = demo.tapCount;
    // The count is shared with the listener because it has to outlive this function. It is raised
    // before it is printed, so the first tap shows "Taps: 1".
    auto taps = std::make_shared<int>(0);
    demo.button->onClick.AddListener(count, [count, taps] { count->SetText("Taps: " + std::to_string(++*taps)); });
    return demo;
}

UiDemo BuildUiDemo(GameObject* parent) {
    UiDemo demo = BuildUiDemoBar(parent);
    GameObject* root = demo.canvas->gameObject();

    // First child: drawn and hit under everything else.
    GameObject* pad = Element("Pad", root, {0, 0}, {1, 1}, {}, {});
    pad->transform().SetSiblingIndex(0);
    // The image is there to be hit, not seen, hence the alpha of 0.
    pad->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    auto* padMarker = pad->AddComponent<PadMarker>();

    GameObject* listObj = Element("Level List", root, {0, 0}, {1, 0}, {0, 700}, {-60, 1300});
    listObj->AddComponent<Image>()->SetColor({0, 0, 0, 0.35f});
    demo.list = listObj->AddComponent<ListView>();
    demo.list->spacing = 20;
    // The spacing and the data source are in place before ReloadData, and the jump comes last
    // because it needs the loaded rows.
    demo.list->SetDataSource(root->AddComponent<DemoRows>());
    demo.list->ReloadData();
    demo.list->JumpToRow(5, 0.5f, 0.5f);

    // Created after the list, so it is drawn over it.
    GameObject* markerObj = Element("Marker", root, {0, 0}, {0, 0}, {}, {60, 60});
    demo.marker = markerObj->AddComponent<Image>();
    demo.marker->SetColor({1, 1, 1, 0.8f});
    // The marker sits right under the finger and would otherwise take the presses meant for the
    // pad.
    demo.marker->raycastTarget = false;
    markerObj->SetActive(false);
    padMarker->marker = demo.marker;
    return demo;
}

}  // namespace engine::ui
