/*
 * Turns recorded pointer input into InputEvent values and back into text. ParseLine alone decides
 * whether a line is valid. Parse feeds it from a string and InputScriptReader::Next from a file,
 * each passing the time of the last accepted event and adding the line number to a fault. Load
 * drains a reader into memory, so it applies the reader's file checks and line limit as well.
 */
#include "shell/core/input_script.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/engine/json_text.h"
#include "platform/engine/log.h"

// These names must stay the ones ParseLine accepts, or lines written by Line could not be read
// back.
const char* InputScript::KindName(InputEvent::Kind k) {
    switch (k) {
        case InputEvent::Kind::Down: return "down";
        case InputEvent::Kind::Move: return "move";
        case InputEvent::Kind::Up: return "up";
    }
    return "?";
}

std::string InputScript::Line(const InputEvent& e) {
    // Doubled braces are literal ones to fmt. Four decimals round the time to a tenth of a
    // millisecond: 1.23456 is written as 1.2346.
    return fmt::format("{{\"t\": {:.4f}, \"event\": \"{}\", \"x\": {:.4f}, \"y\": {:.4f}}}", e.t, KindName(e.kind),
                       e.position.x, e.position.y);
}

namespace {
// Beyond this a position is no place in any level, and would not survive the float it is kept in.
constexpr double kMaxCoordinate = 1e6;

// Fails on a missing key, on a value that is not a JSON number (the string "1" included) and on
// one that is not finite. `out` may already be overwritten in the last case.
bool Number(const nlohmann::json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}
}  // namespace

InputScript::LineResult InputScript::ParseLine(const std::string& line, double previous, InputEvent& e,
                                               std::string& error) {
    // A carriage return counts as blank, so empty lines of a file with CRLF endings are skipped
    // too.
    if (line.find_first_not_of(" \t\r") == std::string::npos) return LineResult::Blank;
    auto fail = [&](const std::string& what) {
        error = what;
        return LineResult::Fault;
    };
    auto parsed = engine::json::Parse(line);
    if (!parsed || !parsed->is_object()) return fail("not a JSON object");
    const nlohmann::json& j = *parsed;
    // From here on a fault can leave `e` partly filled; its contents count only when the result is
    // Event.
    e = {};
    double x = 0, y = 0;
    if (!Number(j, "t", e.t) || e.t < 0) return fail("\"t\" must be a number of seconds, 0 or more");
    if (!Number(j, "x", x) || !Number(j, "y", y)) return fail("\"x\" and \"y\" must be numbers");
    if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
        return fail("\"x\" and \"y\" must be world positions (within 1e6)");
    auto ev = j.find("event");
    if (ev == j.end() || !ev->is_string()) return fail("\"event\" must be \"down\", \"move\" or \"up\"");
    std::string kind = ev->get<std::string>();
    if (kind == "down")
        e.kind = InputEvent::Kind::Down;
    else if (kind == "move")
        e.kind = InputEvent::Kind::Move;
    else if (kind == "up")
        e.kind = InputEvent::Kind::Up;
    else
        return fail("unknown event \"" + kind + "\" (down, move or up)");
    // Equal times are allowed: after an event at 0.5, another at 0.5 passes and one at 0.4999 is a
    // fault.
    if (e.t < previous) return fail("events must come in time order");
    e.position = {static_cast<float>(x), static_cast<float>(y)};
    return LineResult::Event;
}

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number in an error matches the line in a text
        // editor.
        ++number;
        InputEvent e;
        std::string problem;
        double previous = script.events.empty() ? 0.0 : script.events.back().t;
        switch (ParseLine(line, previous, e, problem)) {
            case LineResult::Blank: break;
            case LineResult::Event: script.events.push_back(e); break;
            case LineResult::Fault: error = fmt::format("line {}: {}", number, problem); return std::nullopt;
        }
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& file, std::string& error) {
    InputScriptReader reader;
    if (!reader.Open(file, error)) return std::nullopt;
    InputScript script;
    InputEvent e;
    while (reader.Next(e, error)) script.events.push_back(e);
    // Next returns false both at the end and on a fault, and only `error` tells them apart. A
    // fault discards the events read before it.
    if (!error.empty()) return std::nullopt;
    return script;
}

InputScriptReader::~InputScriptReader() {
    if (in_) std::fclose(in_);
}

bool InputScriptReader::Open(const std::string& file, std::string& error) {
    file_ = file;
    // With an error code, a failed status query is reported through `error` instead of throwing.
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read " + file;
        return false;
    }
    // Checked before opening, since fopen on a named pipe could block until something writes to
    // it.
    if (!std::filesystem::is_regular_file(status)) {
        error = file + ": not a regular file";
        return false;
    }
    in_ = std::fopen(file.c_str(), "rb");
    if (!in_) {
        error = "cannot read " + file;
        return false;
    }
    return true;
}

bool InputScriptReader::Next(InputEvent& out, std::string& error) {
    error.clear();
    if (!in_) return false;
    std::string line;
    while (true) {
        line.clear();
        // Must be an int: in a char, EOF could not be told from a byte of value 0xFF.
        int c;
        // Tells a last line without a newline, which is still parsed, from the true end of the
        // file.
        bool any = false;
        while ((c = std::fgetc(in_)) != EOF && c != '\n') {
            any = true;
            // A line of 4096 characters passes, its newline not counted; the 4097th stops the
            // read, so memory stays bounded even without newlines. The message uses line_ + 1
            // because this line has not been counted yet.
            if (line.size() < kMaxLineLength)
                line.push_back(static_cast<char>(c));
            else {
                error = fmt::format("{}: line {}: longer than {} characters", file_, line_ + 1, kMaxLineLength);
                return false;
            }
        }
        if (c == EOF && !any) {
            // fgetc returns EOF for a read error as well, which must not pass for a normal end of
            // the script.
            if (std::ferror(in_)) error = fmt::format("{}: cannot be read after line {}", file_, line_);
            return false;
        }
        ++line_;
        std::string problem;
        switch (InputScript::ParseLine(line, last_, out, problem)) {
            // Goes on with the outer while loop, to the next line; last_ keeps the time of the
            // last real event.
            case InputScript::LineResult::Blank: continue;
            case InputScript::LineResult::Event: last_ = out.t; return true;
            case InputScript::LineResult::Fault:
                error = fmt::format("{}: line {}: {}", file_, line_, problem);
                return false;
        }
    }
}

engine::PointerEventType PointerTypeOf(InputEvent::Kind kind) {
    switch (kind) {
        case InputEvent::Kind::Down: return engine::PointerEventType::Pressed;
        case InputEvent::Kind::Move: return engine::PointerEventType::Moved;
        case InputEvent::Kind::Up: return engine::PointerEventType::Released;
    }
    // A value outside the enum becomes a move, which neither presses nor releases.
    return engine::PointerEventType::Moved;
}

InputEvent::Kind KindOf(engine::PointerEventType type) {
    switch (type) {
        case engine::PointerEventType::Pressed: return InputEvent::Kind::Down;
        case engine::PointerEventType::Moved: return InputEvent::Kind::Move;
        case engine::PointerEventType::Released: return InputEvent::Kind::Up;
    }
    return InputEvent::Kind::Move;
}
