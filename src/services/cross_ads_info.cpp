/*
 * Converts promotions between the list text, CrossAdsInfo objects and the JSON kept for each of
 * them. Bad input is reported through the return value: a null pointer, an empty optional or a
 * list marked incomplete.
 */
#include "services/cross_ads_info.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/engine/json_text.h"

std::string CrossAdsInfo::ToJson() const {
    // nlohmann's ordered_json keeps the members in the order written.
    nlohmann::ordered_json j;
    j["id"] = id;
    j["videoUrl"] = videoUrl;
    j["gameUrl"] = gameUrl;
    j["gameName"] = gameName;
    // The list is any text: bytes that are not UTF-8 are stored as U+FFFD
    // rather than refused, so that the entry (its id above all) is kept.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::shared_ptr<CrossAdsInfo> CrossAdsInfo::FromJson(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so leaves by the same check.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return nullptr;
    auto id = j.find("id");
    if (id == j.end() || !id->is_number_integer()) return nullptr;
    long long v = id->get<long long>();
    // Checked while still wide: 3000000000 is refused here rather than changed by the cast to int.
    if (v < INT_MIN || v > INT_MAX) return nullptr;
    auto text_of = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return true;  // absent: empty
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    std::string video, game, name;
    // An absent or null text is accepted as empty, but one of another type rejects the whole
    // entry.
    if (!text_of("videoUrl", video) || !text_of("gameUrl", game) || !text_of("gameName", name)) return nullptr;
    return std::make_shared<CrossAdsInfo>(static_cast<int>(v), video, game, name);
}

// The result has at least one part: empty text gives one empty string, and "a;;b" gives "a", ""
// and "b".
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<int> ParseEntryId(const std::string& field) {
    if (field.empty()) return std::nullopt;
    size_t i = (field[0] == '+' || field[0] == '-') ? 1 : 0;
    if (i == field.size()) return std::nullopt;
    // The digits are checked first because strtoll alone would skip leading spaces and stop
    // quietly at trailing letters. "+7" gives 7; "7x" and a lone "-" give nothing.
    for (size_t k = i; k < field.size(); ++k)
        if (field[k] < '0' || field[k] > '9') return std::nullopt;
    errno = 0;
    long long v = std::strtoll(field.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

CrossAdsList ParseCrossAdsList(const std::string& text) {
    CrossAdsList list;
    for (const std::string& part : SplitKeepingEmpty(text, ';')) {
        std::vector<std::string> fields = SplitKeepingEmpty(part, '-');
        std::optional<int> id = fields.size() >= 4 ? ParseEntryId(fields[0]) : std::nullopt;
        // Parsing ends at the first bad entry: "3-v-s-Name;4-v" keeps entry 3 only. A ';' at the
        // end also makes the list incomplete, since the empty part after it has one field.
        if (!id) {
            list.complete = false;
            return list;
        }
        list.entries.push_back(std::make_shared<CrossAdsInfo>(*id, fields[1], fields[2], fields[3]));
    }
    return list;
}
