#pragma once
// Demo canvases showing the UI at work. The bar: a header with a title label
// and a button that counts its taps in its outlined label. The full demo adds
// a transparent pad under everything that marks where the presses the button
// leaves land and follows drags, and a scrolling list of 28 rows of three
// numbered cells opened at row 5.
#include "platform/engine/core/object.h"

namespace engine::ui {

class Button;
class Canvas;
class ListView;
class Text;
class Image;

struct UiDemo {
    Canvas* canvas = nullptr;
    Text* title = nullptr;
    Button* button = nullptr;
    Text* tapCount = nullptr;  // the button's label, "Taps: n"
    Image* marker = nullptr;   // full demo: moved to every press and drag on the pad
    ListView* list = nullptr;  // full demo
};

// Build the canvas under `parent` (a root when null) in the current engine's
// scene; an EventSystem subsystem makes it react to the pointer.
UiDemo BuildUiDemoBar(GameObject* parent = nullptr);
UiDemo BuildUiDemo(GameObject* parent = nullptr);

}  // namespace engine::ui
