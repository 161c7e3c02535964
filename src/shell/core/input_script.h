#pragma once
// Recorded pointer input: one JSON object a line,
//   {"t": 0.5, "event": "down", "x": -2.0, "y": 3.0}
// with event "down", "move" or "up", t in seconds of game time since the
// level was loaded and x, y in world units. Used to replay players' bug
// reports and by the tests.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

struct InputEvent {
    enum class Kind { Down, Move, Up };
    double t = 0;
    Kind kind = Kind::Down;
    engine::Vec2 position;
};

struct InputScript {
    std::vector<InputEvent> events;
    double lastTime() const { return events.empty() ? 0.0 : events.back().t; }

    // Reads a whole script; on failure `error` names the line and the fault.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    static std::optional<InputScript> Load(const std::string& file, std::string& error);
    static std::string Line(const InputEvent& e);
    static const char* KindName(InputEvent::Kind k);
};
