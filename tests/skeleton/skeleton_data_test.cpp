#include <filesystem>

#include <gtest/gtest.h>

#include "platform/engine/resources.h"
#include "platform/skeleton/skeleton_data.h"
#include "support/log_capture.h"
#include "skeleton/puppet_fixture.h"
#include "skeleton/skeleton_files.h"

using engine::log::Level;
using testing_support::LogCapture;
using skeleton::ParseSkeletonData;

TEST(SkeletonData, ReadsBonesSlotsAttachmentsAndAnimations) {
    auto data = ParseSkeletonData(kPuppetJson, "puppet.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "puppet");

    ASSERT_EQ(data->bones.size(), 3u);
    const auto& head = data->bones[data->FindBone("head")];
    EXPECT_EQ(head.parent, data->FindBone("body"));
    EXPECT_FLOAT_EQ(head.y, 0.5f);
    EXPECT_FLOAT_EQ(head.scaleX, 1.0f);  // defaults
    EXPECT_EQ(data->bones[0].parent, -1);

    ASSERT_EQ(data->slots.size(), 2u);
    const auto& face = data->slots[data->FindSlot("face")];
    EXPECT_EQ(face.bone, data->FindBone("head"));
    EXPECT_EQ(face.attachments[face.attachment].name, "face_normal");
    EXPECT_EQ(face.color, (engine::Color{1, 128 / 255.0f, 0, 1}));
    const auto& happy = face.attachments[face.FindAttachment("face_happy")];
    EXPECT_EQ(happy.image, "Character/face_happy");
    EXPECT_FLOAT_EQ(happy.x, 0.1f);
    EXPECT_FLOAT_EQ(happy.height, 0.6f);

    const auto* cheer = data->FindAnimation("cheer");
    ASSERT_NE(cheer, nullptr);
    EXPECT_FLOAT_EQ(cheer->duration, 1.5f);  // given
    EXPECT_EQ(cheer->bones.size(), 2u);
    EXPECT_EQ(cheer->attachments.size(), 1u);
    EXPECT_EQ(cheer->colors.size(), 1u);
    ASSERT_EQ(cheer->drawOrder.size(), 1u);
    EXPECT_EQ(cheer->drawOrder[0].order, (std::vector<int>{1, 0}));
    EXPECT_EQ(cheer->attachments[0].keys[1].attachment, -1);  // null hides

    EXPECT_FLOAT_EQ(data->FindAnimation("nod")->duration, 1.0f);     // last key
    EXPECT_FLOAT_EQ(data->FindAnimation("blink")->duration, 0.25f);  // last key of a slot timeline
    EXPECT_EQ(data->FindAnimation("wave"), nullptr);
}

TEST(SkeletonData, AcceptsTheCommentsOfTheFormatsExample) {
    auto data = ParseSkeletonData(R"({
        "bones": [          // parents before children
          {"name": "root"}
        ]
    })", "commented.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "commented.json");  // no "name": the file names it
    EXPECT_TRUE(data->slots.empty());
    EXPECT_TRUE(data->animations.empty());
}

TEST(SkeletonData, UnknownKeysAreReportedButTheFileLoads) {
    LogCapture log;
    auto data = ParseSkeletonData(R"({"bones": [{"name": "root", "rotaton": 30}]})", "typo.json");
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->bones[0].rotation, 0.0f);
    ASSERT_EQ(log.Count(Level::Warning), 1) << log.Text(Level::Warning);
    EXPECT_NE(log.Text(Level::Warning).find("typo.json: bones[0]: unknown key \"rotaton\""), std::string::npos)
        << log.Text(Level::Warning);
}

// Each broken file is refused with one error naming the file, the place and the fault.
struct BrokenCase {
    const char* what;
    const char* json;
    const char* expected;  // part of the error line after "skeleton file broken.json: "
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class BrokenSkeletonFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSkeletonFile, IsRefusedWithTheFileAndThePlace) {
    LogCapture log;
    EXPECT_FALSE(ParseSkeletonData(GetParam().json, "broken.json"));
    ASSERT_EQ(log.Count(Level::Error), 1) << log.Text(Level::Error);
    std::string line = log.Text(Level::Error);
    EXPECT_NE(line.find(std::string("skeleton file broken.json: ") + GetParam().expected), std::string::npos) << line;
}

constexpr const char* kTwoBones = R"("bones": [{"name": "root"}, {"name": "head", "parent": "root"}])";
std::string WithAnimation(const char* body) {
    return std::string("{") + kTwoBones +
           R"(, "slots": [{"name": "face", "bone": "head", "attachment": "a"}],
               "attachments": {"face": {"a": {"image": "A", "width": 1, "height": 1}}},
               "animations": {"z-win1": )" + body + "}}";
}
// Parameter strings must outlive the test run.
const std::string kBadCurve = WithAnimation(
    R"({"bones": {"head": {"rotate": [{"time": 0, "angle": 0, "curve": "bouncy"}, {"time": 1, "angle": 5}]}}})");
const std::string kUnknownAnimatedBone = WithAnimation(R"({"bones": {"neck": {"rotate": []}}})");
const std::string kUnknownAnimatedSlot = WithAnimation(R"({"slots": {"eyes": {"color": []}}})");
const std::string kUnknownKeyedAttachment =
    WithAnimation(R"({"slots": {"face": {"attachment": [{"time": 0, "name": "b"}]}}})");
const std::string kDecreasingTimes = WithAnimation(
    R"({"bones": {"head": {"translate": [{"time": 0.5, "x": 1}, {"time": 0.25, "x": 0}]}}})");
const std::string kMissingTime = WithAnimation(R"({"bones": {"head": {"scale": [{"x": 1}]}}})");
const std::string kPartialDrawOrder =
    std::string("{") + kTwoBones +
    R"(, "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "head"}],
        "animations": {"swap": {"drawOrder": [{"time": 0, "order": ["b"]}]}}})";
const std::string kBadKeyColour = WithAnimation(R"({"slots": {"face": {"color": [{"time": 0, "color": "#12"}]}}})");

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenSkeletonFile,
    ::testing::Values(
        BrokenCase{"bad JSON", R"({"bones": [{"name": "root"},]})", "bad JSON: parse error at line 1"},
        BrokenCase{"not an object", "[1, 2]", "top level: expected an object"},
        BrokenCase{"no bones", R"({"slots": []})", "top level: missing \"bones\""},
        BrokenCase{"bone without name", R"({"bones": [{"x": 1}]})", "bones[0]: missing \"name\""},
        BrokenCase{"unknown parent", R"({"bones": [{"name": "head", "parent": "root"}]})",
                   "bones[0].parent: unknown bone \"root\""},
        BrokenCase{"duplicate bone", R"({"bones": [{"name": "a"}, {"name": "a"}]})",
                   "bones[1].name: a second bone named \"a\""},
        BrokenCase{"number of the wrong kind", R"({"bones": [{"name": "a", "x": "1"}]})",
                   "bones[0].x: expected a number"},
        BrokenCase{"slot on an unknown bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})",
                   "slots[0].bone: unknown bone \"b\""},
        BrokenCase{"unknown setup attachment",
                   R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "x"}]})",
                   "slots[0].attachment: unknown attachment \"x\" of slot \"s\""},
        BrokenCase{"bad slot colour",
                   R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})",
                   "slots[0].color: expected a colour"},
        BrokenCase{"attachments of an unknown slot",
                   R"({"bones": [{"name": "a"}], "attachments": {"hat": {}}})", "attachments.hat: unknown slot \"hat\""},
        BrokenCase{"attachment without size",
                   R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
                       "attachments": {"s": {"x": {"image": "X", "width": 1}}}})",
                   "attachments.s.x: missing \"height\""},
        BrokenCase{"bad curve name", kBadCurve.c_str(),
                   "animations.z-win1.bones.head.rotate[0].curve: unknown curve \"bouncy\" (known: linear, stepped"},
        BrokenCase{"animated unknown bone", kUnknownAnimatedBone.c_str(),
                   "animations.z-win1.bones.neck: unknown bone \"neck\""},
        BrokenCase{"animated unknown slot", kUnknownAnimatedSlot.c_str(),
                   "animations.z-win1.slots.eyes: unknown slot \"eyes\""},
        BrokenCase{"keyed unknown attachment", kUnknownKeyedAttachment.c_str(),
                   "animations.z-win1.slots.face.attachment[0].name: unknown attachment \"b\" of slot \"face\""},
        BrokenCase{"decreasing key times", kDecreasingTimes.c_str(),
                   "animations.z-win1.bones.head.translate[1].time: key times must not decrease"},
        BrokenCase{"key without time", kMissingTime.c_str(), "animations.z-win1.bones.head.scale[0]: missing \"time\""},
        BrokenCase{"draw order missing a slot", kPartialDrawOrder.c_str(),
                   "animations.swap.drawOrder[0].order: the order must name every slot once"},
        BrokenCase{"bad key colour", kBadKeyColour.c_str(),
                   "animations.z-win1.slots.face.color[0].color: expected a colour"}),
    [](const ::testing::TestParamInfo<BrokenCase>& p) {
        std::string name = p.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(SkeletonFiles, AResourcePathIsReadOnceAndShared) {
    Write("Skeletons/puppet", kPuppetJson);
    auto first = skeleton::LoadSkeletonData("Skeletons/puppet");
    ASSERT_TRUE(first);
    // A change on disk is not seen: the data is shared from the first read.
    Write("Skeletons/puppet", "{ broken");
    EXPECT_EQ(skeleton::LoadSkeletonData("Skeletons/puppet"), first);
    skeleton::ClearSkeletonDataCache();
    EXPECT_FALSE(skeleton::LoadSkeletonData("Skeletons/puppet"));
}

TEST_F(SkeletonFiles, ANamelessFileIsNamedByItsResourcePath) {
    Write("Skeletons/plain", R"({"bones": [{"name": "root"}]})");
    auto data = skeleton::LoadSkeletonData("Skeletons/plain");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "Skeletons/plain");
}

TEST_F(SkeletonFiles, AMissingOrBrokenFileIsReportedOnce) {
    LogCapture log;
    Write("Skeletons/broken", R"({"bones": [{"name": "root", "parent": "nowhere"}]})");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(skeleton::LoadSkeletonData("Skeletons/broken"));
        EXPECT_FALSE(skeleton::LoadSkeletonData("Skeletons/missing"));
    }
    ASSERT_EQ(log.Count(Level::Error), 2) << log.Text(Level::Error);
    std::string text = log.Text(Level::Error);
    EXPECT_NE(text.find("broken.json: bones[0].parent: unknown bone \"nowhere\""), std::string::npos) << text;
    EXPECT_NE(text.find("skeleton \"Skeletons/missing\" not found"), std::string::npos) << text;
}

// Both examples of the documented format (the annotated one and the complete
// one) must stay files the runtime reads without a word of complaint.
TEST(SkeletonData, TheDocumentedExamplesAreValidFiles) {
    // This file is tests/skeleton/ of the source tree.
    auto docs = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs";
    auto text = engine::resources::ReadText((docs / "skeleton-format.md").string());
    ASSERT_TRUE(text);
    std::vector<std::string> blocks;
    for (size_t pos = 0; (pos = text->find("\n```", pos)) != std::string::npos;) {
        size_t body = text->find('\n', pos + 1) + 1;
        size_t end = text->find("\n```", body);
        std::string block = text->substr(body, end - body);
        if (!block.empty() && block[0] == '{') blocks.push_back(block);
        pos = end + 4;
    }
    ASSERT_EQ(blocks.size(), 2u);
    LogCapture log;
    auto annotated = ParseSkeletonData(blocks[0], "annotated example");
    auto complete = ParseSkeletonData(blocks[1], "complete example");
    EXPECT_TRUE(log.lines().empty()) << log.Text(Level::Error) << log.Text(Level::Warning);
    ASSERT_TRUE(annotated);
    ASSERT_TRUE(complete);
    EXPECT_EQ(annotated->name, "head");
    EXPECT_FLOAT_EQ(annotated->FindAnimation("z-win1")->duration, 1.0f);
    EXPECT_FLOAT_EQ(complete->FindAnimation("z-04-be")->duration, 1.6f);
    EXPECT_EQ(complete->bones.size(), 4u);
}
