// templatecheck: checks every template under the asset folders as the game
// would load it and prints each refusal, one line each.
//
//   templatecheck [--root DIR]... [--verbose]
//
// Exit status 0 when every template is sound, 1 when any is refused, 2 on a
// bad command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/engine/templates.h"

int main(int argc, char** argv) {
    std::vector<std::string> roots;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
            roots.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else {
            std::fprintf(stderr, "usage: %s [--root DIR]... [--verbose]\n", argv[0]);
            return 2;
        }
    }
    // Given folders are searched before the game's own, as tests add theirs.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) engine::resources::AddRoot(*it);

    engine::templates::TemplateSurvey survey = engine::templates::Survey(roots);
    if (verbose) {
        for (auto& path : survey.checked) std::printf("checked %s\n", path.c_str());
        for (auto& file : survey.skipped) std::printf("not a template: %s\n", file.c_str());
    }
    for (auto& message : survey.refusals) std::printf("%s\n", message.c_str());
    std::printf("%zu templates checked, %zu refused\n", survey.checked.size(), survey.refusals.size());
    return survey.refusals.empty() ? 0 : 1;
}
