#pragma once
// The whole game, headless, on a fresh data folder, with the level list
// placed in the scene and wired to the view controller as the main scene
// does. Progress is set through the store before the game starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/list_view.h"
#include "shell/screens/level_cell_view.h"
#include "shell/screens/list_level.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

enum class Look { Passed, Current, Locked, Empty };

class LevelListTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Starts the game with `biggest` levels unlocked (the last one won when
    // `winAll`), places the level list and opens it as the view controller does.
    void Boot(int biggest, bool winAll = false, int current = 0);

    ListLevel* list() const { return ListLevel::instance; }
    engine::ui::ListView* scroller() const { return list()->scroller.get(); }
    void Frame() { engine_->Frame(); }

    // The row of the list that shows `level`, scrolled into view.
    LevelCellView* Cell(int level);
    // The look of a level's place, checked for agreement between background,
    // marker, button, label text and label colour.
    Look LookOf(LevelCellView* cell);
    // A tap through the pointer at the centre of an element.
    void Tap(engine::GameObject* element);

    testing_support::TempDir dir;
    testing_support::LogCapture log;
    std::unique_ptr<engine::Engine> engine_;
    engine::GameObject* root = nullptr;
};
