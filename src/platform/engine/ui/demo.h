#pragma once
// A demo canvas showing the UI at work: a title label, a button that counts
// its taps in an outlined label, a transparent pad under everything that marks
// where presses the button leaves land and follows drags, and a scrolling
// list of 28 rows of three numbered cells opened at row 5.
#include "platform/engine/object.h"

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
    Text* tapCount = nullptr;  // "Taps: n"
    Image* marker = nullptr;   // moved to every press and drag on the pad
    ListView* list = nullptr;
};

// Builds the demo canvas in the current engine's scene (an EventSystem
// subsystem makes it react to the pointer).
UiDemo BuildUiDemo();

}  // namespace engine::ui
