#pragma once
// Recorded pointer input: one JSON object a line,
//   {"t": 0.5, "event": "down", "x": -2.0, "y": 3.0}
// with event "down", "move" or "up", t in seconds of game time since the
// level was loaded and x, y in world units. Used to replay players' bug
// reports and by the tests.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input.h"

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
    // One line of a script (blank lines are none); `previous` is the time of
    // the event before it, which it may not precede.
    enum class LineResult { Event, Blank, Fault };
    static LineResult ParseLine(const std::string& line, double previous, InputEvent& out, std::string& error);
};

// Reads a script file one line at a time, so that a file of any length is
// played in constant memory. Anything but a regular file is refused, and so
// is a line longer than any event can be.
// A recorded event's kind as the pointer event it replays as, and back.
engine::PointerEventType PointerTypeOf(InputEvent::Kind kind);
InputEvent::Kind KindOf(engine::PointerEventType type);

class InputScriptReader {
public:
    static constexpr size_t kMaxLineLength = 4096;
    InputScriptReader() = default;
    InputScriptReader(const InputScriptReader&) = delete;
    InputScriptReader& operator=(const InputScriptReader&) = delete;
    ~InputScriptReader();
    bool Open(const std::string& file, std::string& error);
    // The next event; false at the end (error empty) or on a fault (error
    // names the file and the line).
    bool Next(InputEvent& out, std::string& error);

private:
    std::FILE* in_ = nullptr;
    std::string file_;
    int line_ = 0;
    double last_ = 0;
};
