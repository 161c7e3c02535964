#pragma once
// One level of the level list: its number on a background that tells passed,
// current and locked levels apart. Passed and current levels can be tapped
// to play them; the current one carries the marker.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/core/object.h"
#include "shell/screens/list_level_data.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class LevelCellView : public engine::Component {
public:
    int32_t ID = 0;
    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::ui::Text> itemLevelIdText;
    engine::Handle<engine::GameObject> objQuestion;
    engine::Handle<engine::ui::Image> bgImage;
    std::string spritePass, spritePlaying, spriteNotPass;
    engine::Color color_Normal{1, 1, 1, 1};
    engine::Color color_Lock{0.6f, 0.6f, 0.6f, 1};
    engine::Color color_Current{1, 1, 1, 1};
    engine::Handle<engine::ui::Button> button;

    void Awake() override;
    // Shows level `idCell` as the stored progress says now; a number past the
    // last level leaves the place empty. The entry itself is not used.
    void SetData(const std::shared_ptr<Data>& entry, int idCell);
    void OnLevelButtonClick();
};
