/*
 * Asks for skeletons ahead of need, then loads them, and checks who read the file, what the load
 * returns and when messages reach the log. A preload queues work for a worker, and a later load
 * takes the finished reading or reads the file itself. Both go through one cache, which the
 * fixture clears around each test. Deleting or rewriting a file between the two steps shows
 * whether a result came from disk or from memory. The last test checks the order in which a
 * template's skeletons are wanted.
 */
#include <filesystem>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/templates.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_read_ahead.h"
#include "skeleton/puppet_fixture.h"
#include "skeleton/skeleton_files.h"
#include "support/log_capture.h"
#include "support/read_ahead_gate.h"

using engine::log::Level;
using testing_support::LogCapture;

namespace {
// An unknown key (a warning) before a fault (the refusal).
constexpr const char* kWarnedThenBroken =
    R"({"bones": [{"name": "root", "colour": 1}, {"name": "arm", "parent": "x"}]})";
}  // namespace

TEST_F(SkeletonFiles, WhatIsReadAheadIsTakenOnItsFirstLoadAndOnlyThenReported) {
    Write("Skeletons/puppet", kPuppetJson);
    Write("Skeletons/broken", kWarnedThenBroken);
    LogCapture log;
    // The three paths cover a good file, one that is refused and one that was never written.
    for (const char* path : {"Skeletons/puppet", "Skeletons/broken", "Skeletons/gone"})
        skeleton::PreloadSkeletonData(path);
    skeleton::WaitForSkeletonReadAhead();
    EXPECT_EQ(log.Count(Level::Warning) + log.Count(Level::Error), 0) << "the worker logs nothing";

    // Read already: the file is no longer needed on disk.
    std::filesystem::remove(root_ / "Skeletons/puppet.json");
    auto puppet = skeleton::LoadSkeletonData("Skeletons/puppet");
    ASSERT_TRUE(puppet);
    EXPECT_EQ(puppet->name, "puppet");
    // The same pointer, not just equal contents: later loads share one object.
    EXPECT_EQ(skeleton::LoadSkeletonData("Skeletons/puppet"), puppet);

    EXPECT_EQ(log.Count(Level::Error), 0) << "a refusal waits for its own load";
    // The second pass is refused as well but adds no message, so the counts below stay at one.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(skeleton::LoadSkeletonData("Skeletons/broken"));
    ASSERT_EQ(log.Count(Level::Warning), 1) << log.Text(Level::Warning);
    EXPECT_THAT(log.Text(Level::Warning), ::testing::HasSubstr("bones[0]: unknown key \"colour\" ignored"));
    ASSERT_EQ(log.Count(Level::Error), 1) << log.Text(Level::Error);
    EXPECT_THAT(log.Text(Level::Error), ::testing::HasSubstr("broken.json: bones[1].parent: unknown bone \"x\""));

    for (int i = 0; i < 2; ++i) EXPECT_FALSE(skeleton::LoadSkeletonData("Skeletons/gone"));
    EXPECT_EQ(log.CountContaining(Level::Error, "skeleton \"Skeletons/gone\" not found"), 1);
    // One error for the broken file and one for the absent one, after two loads of each.
    EXPECT_EQ(log.Count(Level::Error), 2);
}

// Wanted before any thread has begun it, a file is read by its first load
// rather than waited for behind other work; its queued reading then does nothing.
TEST_F(SkeletonFiles, AFileNoThreadHasBegunIsReadByItsFirstLoad) {
    Write("Skeletons/puppet", kPuppetJson);
    Write("Skeletons/broken", kWarnedThenBroken);
    // The count is compared with this starting value, not with zero, since other tests in the same
    // process may have raised it.
    const int readOnLoad = skeleton::SkeletonFilesReadOnLoad();
    LogCapture log;
    // Declared outside the block so that the pointer can be compared once the queued readings have
    // had their turn.
    std::shared_ptr<const skeleton::SkeletonData> puppet;
    {
        testing_support::ReadAheadGate busy;
        skeleton::PreloadSkeletonData("Skeletons/puppet", engine::read_ahead::Rank::Soon);
        skeleton::PreloadSkeletonData("Skeletons/broken", engine::read_ahead::Rank::Last);
        puppet = skeleton::LoadSkeletonData("Skeletons/puppet");
        ASSERT_TRUE(puppet);
        EXPECT_EQ(puppet->FindAnimation("cheer")->duration, 1.5f);
        EXPECT_FALSE(skeleton::LoadSkeletonData("Skeletons/broken"));
        EXPECT_EQ(log.Count(Level::Warning), 1) << log.Text(Level::Warning);
        EXPECT_EQ(log.CountContaining(Level::Error, "broken.json: bones[1].parent: unknown bone \"x\""), 1);
    }
    // Waiting comes after the gate's scope has ended; inside it, the queued work would still be
    // held back.
    skeleton::WaitForSkeletonReadAhead();
    std::filesystem::remove(root_ / "Skeletons/puppet.json");
    // The file is gone, so an equal pointer means the queued reading neither replaced nor dropped
    // what the load had kept.
    EXPECT_EQ(skeleton::LoadSkeletonData("Skeletons/puppet"), puppet) << "read once, shared";
    EXPECT_FALSE(skeleton::LoadSkeletonData("Skeletons/broken"));
    // One warning and one error, both from the load inside the block.
    EXPECT_EQ(log.Count(Level::Warning) + log.Count(Level::Error), 2) << "each said once";
    EXPECT_EQ(skeleton::SkeletonFilesReadOnLoad(), readOnLoad) << "both were asked for ahead";
}

TEST_F(SkeletonFiles, ClearingForgetsWhatWasReadAheadOrQueued) {
    Write("Skeletons/puppet", kPuppetJson);
    skeleton::PreloadSkeletonData("Skeletons/puppet");
    skeleton::WaitForSkeletonReadAhead();
    skeleton::ClearSkeletonDataCache();
    Write("Skeletons/puppet", R"({"name": "changed", "bones": [{"name": "root"}]})");
    auto changed = skeleton::LoadSkeletonData("Skeletons/puppet");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->name, "changed") << "the file is read again, not the old reading kept";

    // Queued and cleared at once: whatever the worker had begun, the next load reads the file as it is now.
    skeleton::PreloadSkeletonData("Skeletons/puppet");
    // This also drops the "changed" skeleton kept by the load above, which would otherwise answer
    // the next load.
    skeleton::ClearSkeletonDataCache();
    // With no file left, a skeleton returned below could only be a stale reading.
    std::filesystem::remove(root_ / "Skeletons/puppet.json");
    EXPECT_FALSE(skeleton::LoadSkeletonData("Skeletons/puppet"));
}

// Any thread may ask for files ahead (a template read on a worker asks for
// its skeletons) while the main thread takes them: one reading, shared.
TEST_F(SkeletonFiles, FilesAskedForFromManyThreadsAreReadOnceAndShared) {
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back("Skeletons/puppet" + std::to_string(i));
        Write(paths.back(), kPuppetJson);
    }
    // The threads hold a reference to the paths, so the list is complete before the first one
    // starts and is not altered afterwards.
    std::vector<std::thread> askers;
    for (int t = 0; t < 3; ++t)
        askers.emplace_back([&paths, t] {
            // Each thread starts one path further on, so they ask in different orders: thread 2
            // begins at puppet2 and its last step, (5 + 2) % 6, is puppet1.
            for (size_t i = 0; i < paths.size(); ++i)
                skeleton::PreloadSkeletonData(paths[(i + t) % paths.size()], t == 0 ? engine::read_ahead::Rank::Soon
                                                                                    : engine::read_ahead::Rank::Later);
        });
    std::vector<std::shared_ptr<const skeleton::SkeletonData>> taken;
    // Loads race with the askers, so a path may be not yet asked for, queued, being read or
    // already read.
    for (const std::string& path : paths) taken.push_back(skeleton::LoadSkeletonData(path));
    // Joined before the first ASSERT, which returns from the test on failure: destroying a thread
    // that is still joinable ends the process.
    for (std::thread& t : askers) t.join();
    for (size_t i = 0; i < paths.size(); ++i) {
        ASSERT_TRUE(taken[i]) << paths[i];
        EXPECT_EQ(taken[i]->FindAnimation("cheer")->duration, 1.5f);
        // All the asking is over by now, so this also shows that a late preload did not replace
        // the object already handed out.
        EXPECT_EQ(skeleton::LoadSkeletonData(paths[i]), taken[i]);
    }
}

TEST_F(SkeletonFiles, ATemplateNamesItsSkeletonsShownOnesFirst) {
    WriteFile("Prefabs/Puppet.json", R"({"name": "Puppet", "children": [
        {"name": "Body", "components": [{"type": "SkeletonAnimation", "fields": {"skeletonData": "Skeletons/body"}}]},
        {"name": "Cheer", "active": false,
         "components": [{"type": "SkeletonAnimation", "fields": {"skeletonData": "Skeletons/cheer"}}]}]})");
    // Puppet appears twice: under Hidden, where nothing is shown, and at the top, where Body is
    // shown and the inactive Cheer takes party in place of cheer.
    WriteFile("Levels/stage.json", R"({"name": "Stage", "children": [
        {"name": "Hidden", "active": false, "children": [
            {"name": "Deep", "components": [{"type": "SkeletonAnimation", "fields": {"skeletonData": "Skeletons/deep"}}]},
            {"template": "Prefabs/Puppet"}]},
        {"template": "Prefabs/Puppet", "overrides": [
            {"path": "Cheer", "type": "SkeletonAnimation", "fields": {"skeletonData": "Skeletons/party"}}]},
        {"name": "Again", "components": [{"type": "SkeletonAnimation", "fields": {"skeletonData": "Skeletons/body"}}]}]})");
    std::string error;
    auto stage = engine::templates::Parse("Levels/stage", &error);
    ASSERT_TRUE(stage) << error;
    skeleton::TemplateSkeletons files = skeleton::SkeletonFilesOf(*stage);
    // The body is met hidden first (under Hidden) and shown later: it is wanted soon.
    EXPECT_THAT(files.soon, ::testing::ElementsAre("Skeletons/body"));
    // In the order met: deep and cheer come from under Hidden, party from the override. An
    // inactive parent hides Deep though it is not inactive itself, and body is left out because it
    // is already wanted soon.
    EXPECT_THAT(files.later, ::testing::ElementsAre("Skeletons/deep", "Skeletons/cheer", "Skeletons/party"));
}
