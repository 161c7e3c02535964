#pragma once
// The skeleton files a template shows, found from its objects, so that they
// can be read ahead on the read-ahead threads before the template is placed.
#include <string>
#include <vector>

namespace engine {
struct TemplateAsset;
}

namespace skeleton {

// Every skeleton file named by a SkeletonAnimation of `asset`, the templates
// it places and their overrides included, each once: first those of objects
// active as placed (made and shown at once), then those of hidden objects,
// each kind in the order of the file.
struct TemplateSkeletons {
    std::vector<std::string> soon, later;
};
TemplateSkeletons SkeletonFilesOf(const engine::TemplateAsset& asset);

// Queues all of them for reading ahead (any thread).
void PreloadSkeletonsOf(const engine::TemplateAsset& asset);

}  // namespace skeleton
