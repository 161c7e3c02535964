#pragma once
// Skeleton files at resource paths, written by a test into a folder of its
// own that is searched before the game's assets.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/engine/resources.h"
#include "platform/skeleton/skeleton_data.h"

class SkeletonFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // One folder, not one per "/" of a parameterised test's name, so that TearDown removes it all.
        std::string name = info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root_ = std::filesystem::temp_directory_path() / ("hh_skeleton_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::create_directories(root_ / "Skeletons");
        engine::resources::AddRoot(root_.string());
        skeleton::ClearSkeletonDataCache();
    }
    void TearDown() override {
        skeleton::ClearSkeletonDataCache();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(root_ / (path + ".json")) << text; }
    // Any other resource, `file` with its extension ("Pieces/red.svg").
    void WriteFile(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }

    std::filesystem::path root_;
};
