/*
 * Turns the drags of a solved level into hint line objects and swaps them for the old ones in the
 * level's JSON template. WriteHintLines finds the old lines through the level's reference list,
 * has HintPoints sample each drag and LineObject wrap the points, then rebuilds children and list
 * together. All edits are made in memory, and the template is replaced only at the end by a
 * rename, so an earlier failure leaves it as it was.
 */
#include "hints.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using Json = nlohmann::ordered_json;
using engine::Vec2;

namespace {

// A straight hint line has this many points; the hint hand takes 0.03 s a point.
constexpr int kStraightPoints = 12;
constexpr float kSpacing = 0.45f;  // at most between points of a longer, bent path

// A float widened to double would otherwise be written in full: 0.1f as 0.10000000149011612
// instead of 0.1.
double Round3(double v) { return std::round(v * 1000) / 1000; }

// Fields present in `style` win and the defaults fill only the gaps, so new lines keep the old
// look. The id must match the "@hint" reference that WriteHintLines lists for the same index.
Json LineObject(int index, const std::vector<Vec2>& points, const Json& style) {
    Json positions = Json::array();
    for (Vec2 p : points) positions.push_back(Json::array({Round3(p.x), Round3(p.y), 0}));
    Json fields = style.is_object() ? style : Json::object();
    if (!fields.contains("useWorldSpace")) fields["useWorldSpace"] = true;
    if (!fields.contains("width")) fields["width"] = 0.14;
    if (!fields.contains("color")) fields["color"] = "#ffffffb0";
    if (!fields.contains("sortingOrder")) fields["sortingOrder"] = 25;
    fields["positions"] = positions;
    Json line = Json::object();
    line["name"] = "HintLine" + std::to_string(index);
    line["id"] = "hint" + std::to_string(index);
    line["active"] = false;
    line["components"] = Json::array({Json::object({{"type", "LineRenderer"}, {"fields", fields}})});
    return line;
}

}  // namespace

// An empty path gives no points, and one shorter than 1e-4 gives just its two ends. Spacing is
// measured along the path, so a corner that falls between two samples is not itself a point.
std::vector<Vec2> HintPoints(const std::vector<Vec2>& path) {
    std::vector<Vec2> out;
    if (path.empty()) return out;
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += Vec2::Distance(path[i - 1], path[i]);
    // The +1 turns gaps into points. A bent path 9.1 long needs ceil(20.2) = 21 gaps, so 22 points
    // about 0.433 apart.
    int count = path.size() <= 2 ? kStraightPoints
                                 : std::max(kStraightPoints, static_cast<int>(std::ceil(total / kSpacing)) + 1);
    if (total < 1e-4f) return {path.front(), path.back()};
    for (int k = 0; k < count; ++k) {
        float want = total * static_cast<float>(k) / static_cast<float>(count - 1);
        float walked = 0;
        Vec2 p = path.back();
        for (size_t i = 1; i < path.size(); ++i) {
            float seg = Vec2::Distance(path[i - 1], path[i]);
            // Repeated points make segments of zero length, which are passed over because the next
            // line divides by `seg`.
            if (walked + seg >= want && seg > 0) {
                p = Vec2::Lerp(path[i - 1], path[i], (want - walked) / seg);
                break;
            }
            walked += seg;
        }
        out.push_back(p);
    }
    return out;
}

int WriteHintLines(const std::string& file, const std::vector<PlayedMove>& solution, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return -1;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("components") || !doc["components"].is_array()) {
        error = file + " is not a level template";
        return -1;
    }
    Json* levelFields = nullptr;
    for (auto& c : doc["components"])
        if (c.is_object() && c.value("type", "") == "Level" && c.contains("fields") && c["fields"].is_object())
            levelFields = &c["fields"];
    if (!levelFields) {
        error = file + " has no Level on its root";
        return -1;
    }
    // The old lines: the objects the list names; the first gives the style.
    std::vector<std::string> oldIds;
    if (levelFields->contains("listLineHint") && (*levelFields)["listLineHint"].is_array())
        for (auto& ref : (*levelFields)["listLineHint"])
            if (ref.is_string() && ref.get<std::string>().rfind('@', 0) == 0)
                oldIds.push_back(ref.get<std::string>().substr(1));
    Json& children = doc["children"];
    if (!children.is_array()) children = Json::array();
    Json style;
    // Means "no old line met yet" until the first one sets it, and otherwise serves as the append
    // position. For children A, old, B, old it becomes 1, so the new lines go between A and B.
    size_t insertAt = children.size();
    Json kept = Json::array();
    for (auto& child : children) {
        bool old = child.is_object() && child.contains("id") && child["id"].is_string() &&
                   std::find(oldIds.begin(), oldIds.end(), child["id"].get<std::string>()) != oldIds.end();
        if (!old) {
            kept.push_back(child);
            continue;
        }
        if (insertAt == children.size()) insertAt = kept.size();
        if (style.is_null() && child.contains("components") && child["components"].is_array())
            for (auto& c : child["components"])
                if (c.is_object() && c.value("type", "") == "LineRenderer" && c.contains("fields")) style = c["fields"];
    }
    if (insertAt > kept.size()) insertAt = kept.size();
    if (style.is_object()) style.erase("positions");

    Json lines = Json::array(), list = Json::array();
    int index = 0;
    for (const auto& pm : solution) {
        // A skipped move uses up no index: drag, wait, drag gives hint0 and hint1.
        if (pm.move.kind == Move::Kind::Wait || pm.path.size() < 2) continue;
        lines.push_back(LineObject(index, HintPoints(pm.path), style));
        list.push_back("@hint" + std::to_string(index));
        ++index;
    }
    Json result = Json::array();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i == insertAt)
            for (auto& l : lines) result.push_back(l);
        result.push_back(kept[i]);
    }
    // The loop above never reaches an `insertAt` equal to kept.size(), as when the old lines came
    // last or there were none.
    if (insertAt >= kept.size())
        for (auto& l : lines) result.push_back(l);
    children = result;
    (*levelFields)["listLineHint"] = list;

    std::string outText = doc.dump(1) + "\n";
    std::string tmp = file + ".tmp";
    {
        // The stream must be closed before the rename, hence the block. The explicit flush brings
        // out a buffered write error while the template is still intact.
        std::ofstream out(tmp);
        out << outText;
        if (!out.flush()) {
            error = "cannot write " + tmp;
            return -1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = "cannot replace " + file + ": " + ec.message();
        return -1;
    }
    return index;
}
