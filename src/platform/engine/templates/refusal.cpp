/*
 * Words the places and spelling hints in refusal messages: Suggestion runs Distance over the known
 * names and offers the nearest one, if near enough.
 */
#include "platform/engine/templates/refusal.h"

#include <algorithm>
#include <cctype>

namespace engine::templates::detail {

// The root's place is empty, so its parts stand alone, without a leading dot.
std::string Join(const std::string& place, const std::string& part) {
    return place.empty() ? part : place + "." + part;
}

std::string At(const std::string& file, const std::string& place) { return place.empty() ? file : file + ": " + place; }

namespace {
size_t Distance(const std::string& a, const std::string& b) {
    // Edit distance, ignoring case: typos in names are what it is for.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Still the previous row's value; saved because the next column needs it as its
            // diagonal.
            size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}
}  // namespace

std::string Suggestion(const std::string& word, const std::vector<std::string>& known) {
    const std::string* best = nullptr;
    // One past the limit, as the test below is strict: 8 letters allow 2 edits, 12 allow 4.
    size_t bestDistance = std::max<size_t>(2, word.size() / 3) + 1;
    for (const auto& k : known) {
        size_t d = Distance(word, k);
        // On a tie the earlier name in the list stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = &k;
        }
    }
    return best ? " (did you mean \"" + *best + "\"?)" : std::string();
}

}  // namespace engine::templates::detail
