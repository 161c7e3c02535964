#include "shell/core/input_script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

const char* InputScript::KindName(InputEvent::Kind k) {
    switch (k) {
        case InputEvent::Kind::Down: return "down";
        case InputEvent::Kind::Move: return "move";
        case InputEvent::Kind::Up: return "up";
    }
    return "?";
}

std::string InputScript::Line(const InputEvent& e) {
    return fmt::format("{{\"t\": {:.4f}, \"event\": \"{}\", \"x\": {:.4f}, \"y\": {:.4f}}}", e.t, KindName(e.kind),
                       e.position.x, e.position.y);
}

namespace {
bool Number(const nlohmann::json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}
}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = fmt::format("line {}: {}", number, what);
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        InputEvent e;
        double x = 0, y = 0;
        if (!Number(j, "t", e.t) || e.t < 0) return fail("\"t\" must be a number of seconds, 0 or more");
        if (!Number(j, "x", x) || !Number(j, "y", y)) return fail("\"x\" and \"y\" must be numbers");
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
        if (!script.events.empty() && e.t < script.events.back().t) return fail("events must come in time order");
        e.position = {static_cast<float>(x), static_cast<float>(y)};
        script.events.push_back(e);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    auto script = Parse(ss.str(), error);
    if (!script) error = file + ": " + error;
    return script;
}
