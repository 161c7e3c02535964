// Cost of animating one skeleton per frame: advance the tracks, pose the
// bones and slots, compose the world transforms (and, separately, place the
// attachments for drawing). A character of 20 bones is typical of the game.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <spdlog/fmt/fmt.h>

#include "platform/engine/json_text.h"
#include "platform/skeleton/animation_state.h"

namespace {

// 20 bones in a tree of depth 5, a slot with an attachment on every second
// bone, and a 2 s animation keying every bone's rotation and position, every
// slot's colour and one attachment switch.
std::string TwentyBoneSkeleton() {
    constexpr int kBones = 20;
    std::string bones = R"({"name": "b0"})";
    std::string slots, attachments, boneTimelines, slotTimelines;
    for (int i = 1; i < kBones; ++i) {
        int parent = (i - 1) / 4 * 4;  // a few children under each fourth bone
        bones += fmt::format(R"(, {{"name": "b{}", "parent": "b{}", "x": 0.3, "y": 0.2, "rotation": {}}})", i, parent,
                             i * 7);
    }
    for (int i = 0; i < kBones; i += 2) {
        if (!slots.empty()) slots += ", ", attachments += ", ", slotTimelines += ", ";
        slots += fmt::format(R"({{"name": "s{}", "bone": "b{}", "attachment": "a"}})", i, i);
        attachments += fmt::format(
            R"("s{}": {{"a": {{"image": "Character/a", "width": 0.5, "height": 0.5}},
                        "b": {{"image": "Character/b", "width": 0.5, "height": 0.5}}}})",
            i);
        slotTimelines += fmt::format(R"("s{}": {{"color": [{{"time": 0, "color": "#ffffffff"}},
                                                 {{"time": 2, "color": "#ff000080", "curve": "in-out-sine"}}],
                                      "attachment": [{{"time": 1, "name": "b"}}]}})",
                                     i);
    }
    for (int i = 0; i < kBones; ++i) {
        if (i) boneTimelines += ", ";
        boneTimelines += fmt::format(R"("b{}": {{
            "rotate": [{{"time": 0, "angle": 0, "curve": "out-quad"}}, {{"time": 0.5, "angle": 15}},
                       {{"time": 1, "angle": -10, "curve": "in-out-sine"}}, {{"time": 2, "angle": 0}}],
            "translate": [{{"time": 0, "x": 0, "y": 0}}, {{"time": 1, "x": 0.1, "y": 0.05, "curve": "out-back"}},
                          {{"time": 2, "x": 0, "y": 0}}]}})",
                                     i);
    }
    return fmt::format(R"({{"name": "bench", "bones": [{}], "slots": [{}], "attachments": {{{}}},
        "animations": {{"idle": {{"bones": {{{}}}, "slots": {{{}}}}}}}}})",
                       bones, slots, attachments, boneTimelines, slotTimelines);
}

struct Figure {
    std::shared_ptr<const skeleton::SkeletonData> data = skeleton::ParseSkeletonData(TwentyBoneSkeleton(), "bench");
    skeleton::Skeleton skeleton{data};
    skeleton::AnimationState state{data};
    Figure() { state.SetAnimation(0, "idle", true); }
};

void BM_SkeletonUpdateApply(benchmark::State& st) {
    Figure f;
    for (auto _ : st) {
        f.state.Update(1.0f / 60.0f);
        f.state.Apply(f.skeleton);
        f.skeleton.UpdateWorldTransform();
        benchmark::DoNotOptimize(f.skeleton.bones().back().world);
    }
    st.counters["bones"] = static_cast<double>(f.skeleton.bones().size());
    // Skeletons animated per second of processor time (a thousandth of it per millisecond of a frame).
    st.counters["skeletons"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkeletonUpdateApply);

void BM_SkeletonPlaceAttachments(benchmark::State& st) {
    Figure f;
    std::vector<skeleton::PlacedAttachment> placed;
    engine::Affine2 object = engine::Affine2::TRS({2, 3}, 0, {-1, 1});
    for (auto _ : st) {
        f.state.Update(1.0f / 60.0f);
        f.state.Apply(f.skeleton);
        f.skeleton.UpdateWorldTransform();
        placed.clear();
        f.skeleton.CollectAttachments(object, engine::Color::White(), placed);
        benchmark::DoNotOptimize(placed.data());
    }
    st.counters["attachments"] = static_cast<double>(placed.size());
}
BENCHMARK(BM_SkeletonPlaceAttachments);

// The largest file the game reads: the pose skeleton with every level's win
// and lose animations, read while a level loads.
std::string PoseSkeletonText() {
    std::ifstream in(std::string(HANDHOLD_TEST_FIXTURES) + "/../../assets/Skeletons/pose.json", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void BM_ReadPoseSkeleton(benchmark::State& st) {
    const std::string text = PoseSkeletonText();
    for (auto _ : st) {
        auto data = skeleton::ParseSkeletonData(text, "pose");
        if (!data) st.SkipWithError("the pose skeleton did not read");
        benchmark::DoNotOptimize(data.get());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_ReadPoseSkeleton)->Unit(benchmark::kMillisecond);

// Of which the JSON text alone.
void BM_ParsePoseSkeletonJson(benchmark::State& st) {
    const std::string text = PoseSkeletonText();
    for (auto _ : st) {
        auto json = engine::json::Parse(text, nullptr, true);
        benchmark::DoNotOptimize(json.has_value());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_ParsePoseSkeletonJson)->Unit(benchmark::kMillisecond);

}  // namespace
