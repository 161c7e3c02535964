// The quick reading of an animation (straight from its text) gives exactly
// what the full reader gives, and leaves everything else to it.
#include "platform/skeleton/animation_quick_read.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "support/read_file.h"

#include "platform/skeleton/animation_spans.h"
#include "platform/skeleton/skeleton_data.h"
#include "skeleton/puppet_fixture.h"
#include "support/log_capture.h"

namespace {

using testing_support::ReadFile;

// Copies the bytes, because reading a float through an integer pointer is undefined in C++. With
// ==, 0 and -0 would pass as equal, though their sign bits differ.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Equal to the bit: floats compared as bits, so that -0 and 0 differ.
void ExpectSame(const skeleton::Animation& a, const skeleton::Animation& b) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(Bits(a.duration), Bits(b.duration));
    // The sizes are asserted before the loops: a failed ASSERT leaves this function, so b is never
    // indexed past its end. It does not stop the calling test, which goes on with its next step.
    ASSERT_EQ(a.bones.size(), b.bones.size());
    for (size_t i = 0; i < a.bones.size(); ++i) {
        EXPECT_EQ(a.bones[i].bone, b.bones[i].bone);
        EXPECT_EQ(a.bones[i].property, b.bones[i].property);
        ASSERT_EQ(a.bones[i].keys.size(), b.bones[i].keys.size());
        for (size_t k = 0; k < a.bones[i].keys.size(); ++k) {
            const skeleton::BoneKey &x = a.bones[i].keys[k], &y = b.bones[i].keys[k];
            EXPECT_EQ(Bits(x.time), Bits(y.time));
            EXPECT_EQ(Bits(x.x), Bits(y.x));
            EXPECT_EQ(Bits(x.y), Bits(y.y));
            EXPECT_EQ(x.curve, y.curve);
        }
    }
    ASSERT_EQ(a.attachments.size(), b.attachments.size());
    for (size_t i = 0; i < a.attachments.size(); ++i) {
        EXPECT_EQ(a.attachments[i].slot, b.attachments[i].slot);
        ASSERT_EQ(a.attachments[i].keys.size(), b.attachments[i].keys.size());
        for (size_t k = 0; k < a.attachments[i].keys.size(); ++k) {
            EXPECT_EQ(Bits(a.attachments[i].keys[k].time), Bits(b.attachments[i].keys[k].time));
            EXPECT_EQ(a.attachments[i].keys[k].attachment, b.attachments[i].keys[k].attachment);
        }
    }
    ASSERT_EQ(a.colors.size(), b.colors.size());
    for (size_t i = 0; i < a.colors.size(); ++i) {
        EXPECT_EQ(a.colors[i].slot, b.colors[i].slot);
        ASSERT_EQ(a.colors[i].keys.size(), b.colors[i].keys.size());
        for (size_t k = 0; k < a.colors[i].keys.size(); ++k) {
            const skeleton::ColorKey &x = a.colors[i].keys[k], &y = b.colors[i].keys[k];
            EXPECT_EQ(Bits(x.time), Bits(y.time));
            EXPECT_EQ(Bits(x.color.r), Bits(y.color.r));
            EXPECT_EQ(Bits(x.color.g), Bits(y.color.g));
            EXPECT_EQ(Bits(x.color.b), Bits(y.color.b));
            EXPECT_EQ(Bits(x.color.a), Bits(y.color.a));
            EXPECT_EQ(x.curve, y.curve);
        }
    }
    ASSERT_EQ(a.drawOrder.size(), b.drawOrder.size());
    for (size_t i = 0; i < a.drawOrder.size(); ++i) {
        EXPECT_EQ(Bits(a.drawOrder[i].time), Bits(b.drawOrder[i].time));
        EXPECT_EQ(a.drawOrder[i].order, b.drawOrder[i].order);
    }
}

}  // namespace

TEST(QuickReadAnimation, EveryShippedAnimationReadsAsTheFullReaderReadsItAlone) {
    // The game's own skeletons, reached from the fixtures folder, and not copies made for the
    // test.
    const std::filesystem::path folder = std::filesystem::path(HANDHOLD_TEST_FIXTURES) / "../../assets/Skeletons";
    size_t read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = ReadFile(entry.path());
        auto whole = skeleton::ParseSkeletonData(text, entry.path().string());
        // Splitting gives the name and the raw text of each animation, and that text is what the
        // quick reading works on.
        auto split = skeleton::SplitAnimations(text);
        ASSERT_TRUE(whole && split);
        // The last two arguments make a bad file throw and let comments in the JSON pass.
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, true, true);
        nlohmann::json structure = doc;
        // What stays is the part an animation refers to, such as bones and slots. Each file built
        // below adds a single animation to it.
        structure.erase("animations");
        for (const skeleton::AnimationSpan& span : split->animations) {
            // The full reader, given a file of this one animation (read in one piece).
            nlohmann::json one = structure;
            one["animations"] = nlohmann::json::object({{span.name, doc["animations"][span.name]}});
            auto alone = skeleton::ParseSkeletonData(one.dump(), "alone.json");
            ASSERT_TRUE(alone) << span.name;
            // The animation's text says nothing about the skeleton itself, so the names in it are
            // looked up in the data already read from the whole file.
            auto quick = skeleton::QuickReadAnimation(span.text, span.name, *whole);
            ASSERT_TRUE(quick) << span.name << " is plain and should be read the quick way";
            ExpectSame(*quick, *alone->FindAnimation(span.name));
            // Compared with the whole file's reading as well, so that reading an animation alone
            // and reading it among the others must agree.
            ExpectSame(*quick, *whole->FindAnimation(span.name));
            ++read;
        }
    }
    // A lower bound, so that the test can't pass on an empty folder or after skipping most of the
    // files. New animations don't break it.
    EXPECT_GE(read, 177u) << "the pose's animations and the others'";
}

struct QuickCase {
    const char* what;
    const char* text;  // one animation of the puppet
    bool quick;        // read the quick way; else left to the full reader
};
// gtest finds this by its name and the argument's type, and prints the case's description instead
// of the raw bytes of the struct.
void PrintTo(const QuickCase& c, std::ostream* os) { *os << c.what; }
class QuickOrFull : public ::testing::TestWithParam<QuickCase> {};

// Whatever the quick reading gives, the full reader gives too; what it leaves
// is what needs the full reader's warning, refusal or rule.
TEST_P(QuickOrFull, GivesTheFullReadersAnimationOrNothing) {
    std::string file = kPuppetJson;
    // The puppet's file is cut off where its animations begin and goes on with the case as its
    // only animation, "x". The two closing braces end the list of animations and the file.
    file = file.substr(0, file.find("\"animations\"")) + "\"animations\": {\"x\": " + GetParam().text + "}}";
    testing_support::LogCapture log;
    // May be null, as some cases are refused by the full reader too. That is why it is asserted
    // only after the quick reading has given something.
    auto full = skeleton::ParseSkeletonData(file, "case.json");
    auto structure = skeleton::ParseSkeletonData(kPuppetJson, "puppet.json");
    ASSERT_TRUE(structure);
    auto quick = skeleton::QuickReadAnimation(GetParam().text, "x", *structure);
    // Checked in both directions: a plain text left to the full reader is a failure too, since the
    // quick way would then gain nothing.
    EXPECT_EQ(quick.has_value(), GetParam().quick);
    if (!quick) return;
    ASSERT_TRUE(full) << log.Text(engine::log::Level::Error);
    // A warning would be lost if the quick reading took the text, so a text it accepts must be one
    // the full reader has nothing to say about.
    EXPECT_EQ(log.Count(engine::log::Level::Warning), 0);
    ExpectSame(*quick, *full->FindAnimation("x"));
}

// Left to the full reader doesn't mean wrong: a comment or an escaped letter is merely not plain.
// Two keys at the same time, 0.3 and 0.3, are accepted, but 1 followed by 0.5 is not. 1e39 fits a
// double but lies beyond a float's 3.4e38, and the long integer is larger than a signed 64-bit
// number can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickOrFull,
    ::testing::Values(
        QuickCase{"every kind of timeline",
                  R"({"duration": 2, "bones": {"head": {"rotate": [{"time": 0, "angle": -0}, {"time": 0.25,
                      "angle": 1.5e1, "curve": "out-back"}]}, "body": {"scale": [{"time": 0}, {"time": 1, "y": -0.0}],
                      "translate": [{"y": 3, "time": 0.5, "x": -12}]}},
                      "slots": {"face": {"color": [{"time": 0, "color": "#FF800080", "curve": "stepped"}],
                      "attachment": [{"time": 0, "name": null}, {"time": 1.75, "name": "face_happy"}]}},
                      "drawOrder": [{"time": 0.5, "order": ["face", "body"]}]})",
                  true},
        QuickCase{"no duration: the last key's time",
                  R"({"bones": {"body": {"rotate": [{"time": 0.3}, {"time": 0.3}]}}})", true},
        QuickCase{"empty", R"({})", true},
        QuickCase{"empty timelines", R"({"bones": {"head": {"rotate": []}}, "slots": {"face": {}}})", true},
        QuickCase{"an unknown key", R"({"durration": 1})", false},
        QuickCase{"a key twice", R"({"bones": {"head": {"rotate": [{"time": 0, "angle": 1, "angle": 2}]}}})", false},
        QuickCase{"an escape", R"({"slots": {"fac\u0065": {"attachment": [{"time": 0, "name": null}]}}})", false},
        QuickCase{"a comment", R"({/* nod */ "bones": {}})", false},
        QuickCase{"times that go back", R"({"bones": {"head": {"rotate": [{"time": 1}, {"time": 0.5}]}}})", false},
        QuickCase{"a negative time", R"({"bones": {"head": {"rotate": [{"time": -1}]}}})", false},
        QuickCase{"beyond a float", R"({"duration": 1e39})", false},
        QuickCase{"a long integer", R"({"duration": 12345678901234567890})", false},
        QuickCase{"an unknown curve", R"({"bones": {"head": {"rotate": [{"time": 0, "curve": "wobbly"}]}}})", false},
        QuickCase{"a key without its name", R"({"slots": {"face": {"attachment": [{"time": 0}]}}})", false},
        QuickCase{"a colour as a list", R"({"slots": {"face": {"color": [{"time": 0, "color": [1, 0, 0]}]}}})", false},
        QuickCase{"an order missing a slot", R"({"drawOrder": [{"time": 0, "order": ["face"]}]})", false},
        QuickCase{"a leading zero", R"({"duration": 01})", false}, QuickCase{"text after the value", R"({} 1)", false}),
    [](const ::testing::TestParamInfo<QuickCase>& p) {
        std::string name = p.param.what;
        // gtest allows only letters, digits and underscores in a case's name, so "a key twice"
        // becomes "a_key_twice". The descriptions must stay distinct after this change too.
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Texts a byte away from a plain animation (a fixed series of changes):
// whenever the quick reading gives something, the full reader accepts the
// same text without a word and gives the same.
TEST(QuickReadAnimation, NearMissesAreReadAsTheFullReaderReadsThemOrLeftToIt) {
    const std::string base =
        R"({"duration": 2.5, "bones": {"head": {"rotate": [{"time": 0, "angle": -10}, {"time": 0.25, "angle": 1.5e1,)"
        R"( "curve": "out-back"}]}, "body": {"scale": [{"time": 0}, {"time": 1, "y": -0.5}], "translate": [{"y": 3,)"
        R"( "time": 0.5, "x": -12}]}}, "slots": {"face": {"color": [{"time": 0, "color": "#FF800080"}],)"
        R"( "attachment": [{"time": 0, "name": null}, {"time": 1.75, "name": "face_happy"}]}},)"
        R"( "drawOrder": [{"time": 0.5, "order": ["face", "body"]}]})";
    auto structure = skeleton::ParseSkeletonData(kPuppetJson, "puppet.json");
    ASSERT_TRUE(structure);
    const std::string puppet = kPuppetJson;
    // Everything before the animation's own text, made once for the 5000 rounds; each round adds
    // its text and the two closing braces.
    const std::string head = puppet.substr(0, puppet.find("\"animations\"")) + "\"animations\": {\"x\": ";
    // Characters that occur in JSON, in numbers and in colours. Random bytes would nearly always
    // break the text in obvious ways and seldom come close to a valid one.
    const std::string pieces = "{}[]\",:.-+0123456789eE \tnul#abcfhtxy";
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps around by definition, so the series is the same on every platform
    // and a failure can be repeated.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int quick = 0;
    for (int i = 0; i < 5000; ++i) {
        std::string text = base;
        // The place is drawn first, then the kind of change, then the character. Changing this
        // order, or adding a draw, gives other texts in all later rounds.
        const size_t at = next() % text.size();
        // One byte is taken out, put in or replaced. A replacement may pick the byte already
        // there, which leaves the plain animation unchanged.
        switch (next() % 3) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(at, 1, pieces[next() % pieces.size()]); break;
            default: text[at] = pieces[next() % pieces.size()]; break;
        }
        auto read = skeleton::QuickReadAnimation(text, "x", *structure);
        // Nothing to compare: a text the quick reading leaves may be good or bad, and this test
        // makes no claim about which.
        if (!read) continue;
        ++quick;
        // Made anew in each round, so that the warnings counted belong to this text alone.
        testing_support::LogCapture log;
        auto full = skeleton::ParseSkeletonData(head + text + "}}", "near.json");
        ASSERT_TRUE(full) << text << "\n" << log.Text(engine::log::Level::Error);
        EXPECT_EQ(log.Count(engine::log::Level::Warning), 0) << text;
        ExpectSame(*read, *full->FindAnimation("x"));
    }
    // The comparisons above run only when the quick reading gives something. If it refused every
    // text, the loop would check nothing and still pass without this count.
    EXPECT_GT(quick, 100) << "some changes leave a plain animation (a digit for a digit, a space)";
}
