#pragma once
// Skeleton data: the setup pose, attachments and animations of one skeleton
// file, shared by every skeleton made from it. Files are JSON at a resource
// path ("Skeletons/head"); the format is described in docs/skeleton-format.md.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/read_ahead.h"
#include "platform/skeleton/animation.h"

namespace skeleton {

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // an earlier bone, or -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A sprite fixed to a slot's bone: the image's centre sits at (x, y) in bone
// space, turned by `rotation` degrees, `width` by `height` world units.
struct Attachment {
    std::string name;
    std::string image;  // resource path of the sprite, "Character/face_normal"
    float x = 0, y = 0, rotation = 0, width = 0, height = 0;
    // Maps the centred unit square [-0.5, 0.5] x [-0.5, 0.5] onto the image in bone space.
    engine::Affine2 local;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    int attachment = -1;  // shown in the setup pose; -1 for none
    engine::Color color;
    std::vector<Attachment> attachments;
    int FindAttachment(std::string_view attachmentName) const;
};

class SkeletonData {
public:
    // The file's "name", or its resource path when it has none.
    std::string name;
    // Where it was read from, for messages.
    std::string file;
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // setup draw order, first drawn first
    std::map<std::string, Animation, std::less<>> animations;

    int FindBone(std::string_view boneName) const;
    int FindSlot(std::string_view slotName) const;
    const Animation* FindAnimation(std::string_view animationName) const;
};

// Reads skeleton file text. Any fault (bad JSON, an unknown bone, slot or
// attachment, a bad curve name, a value of the wrong kind) is refused with one
// error line naming `file` and the place, and nothing is returned. Keys the
// format does not know are ignored with a warning.
std::shared_ptr<const SkeletonData> ParseSkeletonData(std::string_view text, std::string_view file);

// The skeleton at a resource path, read once and shared afterwards. A missing
// or broken file is reported once and gives nothing (also on later calls).
// A file read ahead is taken here, waiting for it if need be; its warnings
// and its refusal are logged here too, never by a worker.
std::shared_ptr<const SkeletonData> LoadSkeletonData(std::string_view resourcePath);

// Queues the skeleton at a resource path for reading on a read-ahead thread,
// so that it is ready by the time it is shown: LoadSkeletonData takes the
// result. Files wanted soon (shown as soon as they are made) are read before
// those wanted later (hidden until some moment of play), and those before the
// large one wanted last (the pose, at the level's end). Nothing happens for
// one read or queued already. Safe to call from any thread.
void PreloadSkeletonData(std::string_view resourcePath,
                         engine::read_ahead::Rank rank = engine::read_ahead::Rank::Later);
// Blocks until every file queued has been read (tests).
void WaitForSkeletonReadAhead();
// How many files LoadSkeletonData has read itself, none of them ahead, in
// this run (tests: play reads none).
int SkeletonFilesReadOnLoad();
// Forgets every file read or queued, so that the next load reads it again.
void ClearSkeletonDataCache();

}  // namespace skeleton
