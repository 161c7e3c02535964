#pragma once
// A headless engine with one canvas and the pointer routed by an event
// system, plus helpers that build elements by their rectangle on the canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/engine/ui/rect_transform.h"

namespace ui_test {

using namespace engine;
using namespace engine::ui;
// The UI image, not the renderer's captured frame (engine::Image).
using engine::ui::Image;

// Writes "name:event" for every pointer event its object hears.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<Vec2> dragPositions;
    void OnPointerDown(const PointerEventData&) override { Write("down"); }
    void OnPointerUp(const PointerEventData&) override { Write("up"); }
    void OnPointerClick(const PointerEventData&) override { Write("click"); }
    void OnBeginDrag(const PointerEventData&) override { Write("begin"); }
    void OnDrag(const PointerEventData& e) override {
        Write("drag");
        dragPositions.push_back(e.position);
    }
    void OnEndDrag(const PointerEventData&) override { Write("end"); }

private:
    void Write(const char* what) {
        if (log) log->push_back(name() + ":" + what);
    }
};

// A rectangle within a thousandth of the expected one.
inline void ExpectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// An element placed by its rectangle on the canvas (x, y of the lower left
// corner), under `parent` or the canvas itself.
inline GameObject* PlaceElement(Canvas& canvas, const std::string& name, Rect r, GameObject* parent = nullptr) {
    GameObject* obj = CreateElement(name, parent ? parent : canvas.gameObject());
    RectTransform& rt = RectOf(*obj);
    Vec2 origin = parent ? RectMin(RectOf(*parent).canvasRect()) : Vec2{};
    rt.EditFields([&](RectTransform::Fields& f) {
        f.anchorMin = f.anchorMax = {0, 0};
        f.pivot = {0, 0};
        f.anchoredPosition = RectMin(r) - origin;
    });
    rt.SetSizeDelta(RectSize(r));
    return obj;
}

class UiFixture : public ::testing::Test {
public:
    UiFixture() {
        events = engine.AddSubsystem<EventSystem>();
        GameObject* obj = engine.scene().CreateObject("Canvas");
        canvas = obj->AddComponent<Canvas>();
        canvas->SetScreenSize({1080, 1920});
    }

    GameObject* Element(const std::string& name, Rect r, GameObject* parent = nullptr) {
        return PlaceElement(*canvas, name, r, parent);
    }
    Image* ImageAt(const std::string& name, Rect r, GameObject* parent = nullptr) {
        return Element(name, r, parent)->AddComponent<Image>();
    }
    // A button with an image; every click is written to `clicks`.
    Button* ButtonAt(const std::string& name, Rect r, GameObject* parent = nullptr) {
        Image* img = ImageAt(name, r, parent);
        auto* b = img->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // Canvas point -> screen pixels (both from the lower left, y up).
    Vec2 Screen(Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }
    void Tap(Vec2 canvasPoint) {
        events->PointerDown(0, Screen(canvasPoint));
        events->PointerUp(0, Screen(canvasPoint));
    }

    Engine engine;
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
    std::vector<std::string> log;
};

}  // namespace ui_test
