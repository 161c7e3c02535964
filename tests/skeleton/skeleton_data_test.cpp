/*
 * Feeds skeleton JSON to ParseSkeletonData and LoadSkeletonData and checks the resulting data or
 * the logged complaint. Parsing takes a text and a name to use in messages; loading takes a
 * resource path and goes through a cache that remembers failures too. The broken-file tests are
 * tables of cases, each pairing a text with the part of the error line that names the place and
 * the fault. WithAnimation and ManyAnimations build texts around the same two bones and one slot,
 * the latter with twenty animations so that a fault can sit among well-formed neighbours.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/engine/resources.h"
#include "platform/skeleton/skeleton_data.h"
#include "skeleton/puppet_fixture.h"
#include "skeleton/skeleton_files.h"
#include "support/log_capture.h"

using engine::log::Level;
using skeleton::ParseSkeletonData;
using testing_support::LogCapture;

TEST(SkeletonData, ReadsBonesSlotsAttachmentsAndAnimations) {
    auto data = ParseSkeletonData(kPuppetJson, "puppet.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "puppet");

    ASSERT_EQ(data->bones.size(), 3u);
    // FindBone and FindSlot return indices into these vectors. A bone's parent and a slot's bone
    // are stored as such indices too, with -1 for a bone without a parent.
    const auto& head = data->bones[data->FindBone("head")];
    EXPECT_EQ(head.parent, data->FindBone("body"));
    EXPECT_FLOAT_EQ(head.y, 0.5f);
    EXPECT_FLOAT_EQ(head.scaleX, 1.0f);  // defaults
    EXPECT_EQ(data->bones[0].parent, -1);

    ASSERT_EQ(data->slots.size(), 2u);
    const auto& face = data->slots[data->FindSlot("face")];
    EXPECT_EQ(face.bone, data->FindBone("head"));
    // The setup attachment is an index into the slot's own attachment list, so it means nothing
    // for another slot.
    EXPECT_EQ(face.attachments[face.attachment].name, "face_normal");
    EXPECT_EQ(face.color, (engine::Color{1, 128 / 255.0f, 0, 1}));
    const auto& happy = face.attachments[face.FindAttachment("face_happy")];
    EXPECT_EQ(happy.image, "Character/face_happy");
    EXPECT_FLOAT_EQ(happy.x, 0.1f);
    EXPECT_FLOAT_EQ(happy.height, 0.6f);

    const auto* cheer = data->FindAnimation("cheer");
    ASSERT_NE(cheer, nullptr);
    // The stated duration wins over the last key, which lies at 1 s. "nod" and "blink" below state
    // none and end with their last key.
    EXPECT_FLOAT_EQ(cheer->duration, 1.5f);  // given
    // Each animated property is a timeline of its own: "cheer" animates just the body, but its
    // translate and scale make two entries.
    EXPECT_EQ(cheer->bones.size(), 2u);
    EXPECT_EQ(cheer->attachments.size(), 1u);
    EXPECT_EQ(cheer->colors.size(), 1u);
    ASSERT_EQ(cheer->drawOrder.size(), 1u);
    // The names become slot indices in setup order, body 0 and face 1, so ["face", "body"] reads
    // as {1, 0}.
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
    })",
                                  "commented.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "commented.json");  // no "name": the file names it
    EXPECT_TRUE(data->slots.empty());
    EXPECT_TRUE(data->animations.empty());
}

TEST(SkeletonData, UnknownKeysAreReportedButTheFileLoads) {
    LogCapture log;
    auto data = ParseSkeletonData(R"({"bones": [{"name": "root", "rotaton": 30}]})", "typo.json");
    ASSERT_TRUE(data);
    // The misspelt key is skipped, so the rotation keeps its default of 0 instead of taking the
    // 30.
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

// gtest finds this overload by argument type and prints the case by its label; without it a
// failure would show the struct's raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class BrokenSkeletonFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSkeletonFile, IsRefusedWithTheFileAndThePlace) {
    LogCapture log;
    EXPECT_FALSE(ParseSkeletonData(GetParam().json, "broken.json"));
    // One fault must give one error, with no follow-up errors from the parts that depend on the
    // broken one.
    ASSERT_EQ(log.Count(Level::Error), 1) << log.Text(Level::Error);
    std::string line = log.Text(Level::Error);
    EXPECT_NE(line.find(std::string("skeleton file broken.json: ") + GetParam().expected), std::string::npos) << line;
}

// A bare member without the outer braces, so that builders can put "{" before it and further
// members after it.
constexpr const char* kTwoBones = R"("bones": [{"name": "root"}, {"name": "head", "parent": "root"}])";
// Puts body in as the value of animation "z-win1", in a file that is otherwise valid: bones root
// and head, and slot face with attachment "a". A fault in the result can then only come from body.
// The names matter, as the bodies below refer to head and face and the expected messages contain
// "z-win1".
std::string WithAnimation(const char* body) {
    return std::string("{") + kTwoBones +
           R"(, "slots": [{"name": "face", "bone": "head", "attachment": "a"}],
               "attachments": {"face": {"a": {"image": "A", "width": 1, "height": 1}}},
               "animations": {"z-win1": )" +
           body + "}}";
}
// Parameter strings must outlive the test run.
const std::string kBadCurve = WithAnimation(
    R"({"bones": {"head": {"rotate": [{"time": 0, "angle": 0, "curve": "bouncy"}, {"time": 1, "angle": 5}]}}})");
// The timelines in this case and the next are empty: an unknown bone or slot name must be refused
// even if no key uses it.
const std::string kUnknownAnimatedBone = WithAnimation(R"({"bones": {"neck": {"rotate": []}}})");
const std::string kUnknownAnimatedSlot = WithAnimation(R"({"slots": {"eyes": {"color": []}}})");
const std::string kUnknownKeyedAttachment = WithAnimation(
    R"({"slots": {"face": {"attachment": [{"time": 0, "name": "b"}]}}})");
// The second key goes back from 0.5 to 0.25, so the error points at index 1, the key that breaks
// the order.
const std::string kDecreasingTimes = WithAnimation(
    R"({"bones": {"head": {"translate": [{"time": 0.5, "x": 1}, {"time": 0.25, "x": 0}]}}})");
const std::string kMissingTime = WithAnimation(R"({"bones": {"head": {"scale": [{"x": 1}]}}})");
// Written out in full because a partial order needs at least two slots and WithAnimation has one.
// The order names "b" and leaves out "a".
const std::string kPartialDrawOrder = std::string("{") + kTwoBones +
                                      R"(, "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "head"}],
        "animations": {"swap": {"drawOrder": [{"time": 0, "order": ["b"]}]}}})";
const std::string kBadKeyColour = WithAnimation(R"({"slots": {"face": {"color": [{"time": 0, "color": "#12"}]}}})");

// Expected places give array elements by index, as in slots[0], and members of keyed objects by
// name, as in attachments.s.x. The text is searched for within the line, so it may stop early: the
// curve message ends after "stepped", and a longer list of known curves still matches.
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
        BrokenCase{"attachments of an unknown slot", R"({"bones": [{"name": "a"}], "attachments": {"hat": {}}})",
                   "attachments.hat: unknown slot \"hat\""},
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
        // gtest accepts only letters, digits and underscores in parameter names, so "bad JSON"
        // becomes "bad_JSON". The results must differ from one another, which new labels have to
        // respect. The cast is needed because isalnum is undefined for negative char values.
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
    // Equal to first although the file on disk is now broken, so the text was not read again. Only
    // after the cache is cleared does the next load meet the broken text and fail.
    EXPECT_EQ(skeleton::LoadSkeletonData("Skeletons/puppet"), first);
    skeleton::ClearSkeletonDataCache();
    EXPECT_FALSE(skeleton::LoadSkeletonData("Skeletons/puppet"));
}

TEST_F(SkeletonFiles, ANamelessFileIsNamedByItsResourcePath) {
    Write("Skeletons/plain", R"({"bones": [{"name": "root"}]})");
    auto data = skeleton::LoadSkeletonData("Skeletons/plain");
    ASSERT_TRUE(data);
    // Without a "name" the loader falls back to the path as the caller gave it, with no file
    // extension.
    EXPECT_EQ(data->name, "Skeletons/plain");
}

TEST_F(SkeletonFiles, AMissingOrBrokenFileIsReportedOnce) {
    LogCapture log;
    Write("Skeletons/broken", R"({"bones": [{"name": "root", "parent": "nowhere"}]})");
    // Six loads in all, yet two errors: a failure is remembered like a success, so repeated loads
    // of a bad path do not flood the log.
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
    // Walks the Markdown fences in pairs. pos stands on the newline before an opening fence, and
    // the search for the closing one begins after the opening line, so a language tag such as
    // "json" stays out of the block.
    for (size_t pos = 0; (pos = text->find("\n```", pos)) != std::string::npos;) {
        size_t body = text->find('\n', pos + 1) + 1;
        size_t end = text->find("\n```", body);
        std::string block = text->substr(body, end - body);
        // Blocks that do not begin with a brace are not skeleton files and are passed over.
        if (!block.empty() && block[0] == '{') blocks.push_back(block);
        // Skips the four characters of the newline and the closing fence; otherwise that fence
        // would be taken as the next opening one.
        pos = end + 4;
    }
    // A further example in the document that starts with a brace fails here, and then needs its
    // own checks below.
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

// ---- files of many animations (the pose skeleton's kind) ----

// A well-formed animation body, different for each `i`.
std::string AnimationBody(int i) {
    return "{\"bones\": {\"head\": {\"rotate\": [{\"time\": 0, \"angle\": " + std::to_string(i) +
           ", \"curve\": \"out-quad\"}, {\"time\": " + std::to_string(0.5 + i * 0.1) +
           ", \"angle\": 0}]}},\n     /* a comment { with braces } */ \"slots\": {\"face\": {\"color\": "
           "[{\"time\": 0, \"color\": \"#ffffffff\"}], \"attachment\": [{\"time\": 0.25, \"name\": null}]}}}";
}
// Twenty animations, the one at `faulty` (if any) given `body`; one name is
// written with an escape, and one animation has an unknown key.
std::string ManyAnimations(int faulty = -1, const std::string& body = "") {
    std::string animations;
    for (int i = 0; i < 20; ++i) {
        // Room for "a", two digits and the terminating zero; the padding makes the names a00 to
        // a19.
        char name[8];
        std::snprintf(name, sizeof name, "a%02d", i);
        std::string key = i == 7 ? "a\\u00307" : name;  // "a07", escaped
        // The newline ends the // comment, without which the next animation would be part of it.
        // Each animation so takes up three lines, and the line number expected by the "bad JSON"
        // case below relies on that.
        if (!animations.empty()) animations += ",\n  // the next one\n  ";
        std::string value = i == faulty ? body : AnimationBody(i);
        // Goes in right behind the opening brace, so the value must be an object with at least one
        // member for the text to stay valid.
        if (i == 11) value.insert(1, "\"durration\": 2, ");
        animations += "\"" + key + "\": " + value;
    }
    return std::string("{") + kTwoBones +
           R"(, "slots": [{"name": "face", "bone": "head", "attachment": "a"}],
               "attachments": {"face": {"a": {"image": "A", "width": 1, "height": 1}}},
               "animations": {
  )" + animations +
           "}}";
}

// Each animation read among twenty must equal the same body read in a file by itself, whatever its
// neighbours, the comments between them or the escaped name.
TEST(SkeletonData, ManyAnimationsReadAsEachAlone) {
    LogCapture log;
    auto many = ParseSkeletonData(ManyAnimations(), "many.json");
    ASSERT_TRUE(many);
    ASSERT_EQ(many->animations.size(), 20u);
    ASSERT_NE(many->FindAnimation("a07"), nullptr);
    for (int i = 0; i < 20; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "a%02d", i);
        auto alone = ParseSkeletonData(WithAnimation(AnimationBody(i).c_str()), "alone.json");
        ASSERT_TRUE(alone);
        const skeleton::Animation* a = many->FindAnimation(name);
        const skeleton::Animation* b = alone->FindAnimation("z-win1");
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->name, name);
        // For a11 this also shows that the misspelt "durration" of 2 has no effect: both give 0.5
        // + 1.1 = 1.6 s.
        EXPECT_FLOAT_EQ(a->duration, b->duration) << name;
        ASSERT_EQ(a->bones.size(), b->bones.size());
        ASSERT_EQ(a->bones[0].keys.size(), 2u);
        // A rotate key keeps its angle in x.
        EXPECT_FLOAT_EQ(a->bones[0].keys[0].x, static_cast<float>(i));
        EXPECT_EQ(a->bones[0].keys[0].curve, b->bones[0].keys[0].curve);
        EXPECT_EQ(a->colors.size(), b->colors.size());
        ASSERT_EQ(a->attachments.size(), 1u);
        EXPECT_EQ(a->attachments[0].keys[0].attachment, -1);
    }
    EXPECT_EQ(many->bones.size(), 2u);
    EXPECT_EQ(many->slots[0].attachments.size(), 1u);
    // The one unknown key, reported once.
    ASSERT_EQ(log.Count(Level::Warning), 1) << log.Text(Level::Warning);
    EXPECT_NE(log.Text(Level::Warning).find("many.json: animations.a11: unknown key \"durration\""), std::string::npos)
        << log.Text(Level::Warning);
}

struct ManyCase {
    const char* what;
    // Index of the animation, 0 to 19, whose body is replaced.
    int faulty;
    const char* body;
    const char* expected;
};
void PrintTo(const ManyCase& c, std::ostream* os) { *os << c.what; }
class BrokenAmongMany : public ::testing::TestWithParam<ManyCase> {};

TEST_P(BrokenAmongMany, IsRefusedWithTheFileAndThePlace) {
    LogCapture log;
    EXPECT_FALSE(ParseSkeletonData(ManyAnimations(GetParam().faulty, GetParam().body), "broken.json"));
    ASSERT_EQ(log.Count(Level::Error), 1) << log.Text(Level::Error);
    std::string line = log.Text(Level::Error);
    EXPECT_NE(line.find(std::string("skeleton file broken.json: ") + GetParam().expected), std::string::npos) << line;
    // The misspelt key in a11 may give its warning or not, depending on whether the fault is met
    // first, so none and one are both accepted.
    EXPECT_LE(log.Count(Level::Warning), 1) << "warnings are not given twice\n" << log.Text(Level::Warning);
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenAmongMany,
                         ::testing::Values(ManyCase{"unknown bone", 13, R"({"bones": {"neck": {"rotate": []}}})",
                                                    "animations.a13.bones.neck: unknown bone \"neck\""},
                                           ManyCase{"bad JSON", 4, R"({"bones": {"head": {"rotate": [1,]}}})",
                                                    "bad JSON: parse error at line 16, column 43"},
                                           ManyCase{"not an object", 19, R"([1, 2])",
                                                    "animations.a19: expected an object"},
                                           ManyCase{"number overflow", 0, R"({"duration": 1e999})", "bad JSON:"},
                                           ManyCase{"unclosed", 19, R"({"bones": {)", "bad JSON:"}),
                         [](const ::testing::TestParamInfo<ManyCase>& p) {
                             std::string name = p.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(SkeletonData, ManyAnimationsWithOneNameTwiceKeepTheLast) {
    std::string text = ManyAnimations();
    size_t at = text.find("\"a03\"");
    ASSERT_NE(at, std::string::npos);
    // Replaces five characters, quotes included, by five, so a03's body now follows a02's under
    // the same name.
    text.replace(at, 5, "\"a02\"");
    auto data = ParseSkeletonData(text, "twice.json");
    ASSERT_TRUE(data);
    // Twenty are written but two share a name, leaving 19. The angle of 3 below belongs to the
    // body that was a03.
    EXPECT_EQ(data->animations.size(), 19u);
    EXPECT_FLOAT_EQ(data->FindAnimation("a02")->bones[0].keys[0].x, 3.0f) << "the last of a name wins";
}
