#pragma once
// One promoted game, and the "ad_inhouse" list text they come in:
// entries separated by ';', four fields each separated by '-' (id,
// video address, store address, name). Fields after the fourth are ignored,
// so a name is cut at its first '-'.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CrossAdsInfo {
public:
    CrossAdsInfo(int entryId, std::string video, std::string store, std::string name)
        : id(entryId), videoUrl(std::move(video)), gameUrl(std::move(store)), gameName(std::move(name)) {}

    int id;
    std::string videoUrl;
    std::string gameUrl;
    std::string gameName;

    // {"id":3,"videoUrl":"...","gameUrl":"...","gameName":"..."} (compact, in
    // that order); a byte that is not UTF-8 is written as U+FFFD.
    std::string ToJson() const;
    // Nothing when `text` is not such an object.
    static std::shared_ptr<CrossAdsInfo> FromJson(const std::string& text);
};

struct CrossAdsList {
    std::vector<std::shared_ptr<CrossAdsInfo>> entries;
    // False when an entry had fewer than four fields or a non-integer id:
    // `entries` then holds those before it.
    bool complete = true;
};

// Splits `text` at every `separator`, keeping empty parts ("a;" gives "a" and "").
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator);
// A signed decimal integer that fits an int, and nothing else.
std::optional<int> ParseEntryId(const std::string& field);
CrossAdsList ParseCrossAdsList(const std::string& text);
