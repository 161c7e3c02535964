// Settings files and recorded input from outside: numbers out of range, keys
// of the wrong type, deep nesting, huge or odd files. Each gets one clear
// message and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ads/local_network.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui/font.h"
#include "services/ads_manager.h"
#include "shell/core/input_script.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::log::Level;
using testing_support::LogCapture;
using testing_support::TempDir;

// The temporary folder is made a resource root, so that a text written there is found by
// MaxSettings::Load through the usual resource lookup.
class AdSettingsFile : public ::testing::Test {
protected:
    void SetUp() override { engine::resources::AddRoot(dir.path().string()); }
    std::shared_ptr<MaxSettings> Load(const std::string& text) {
        // The stream is a temporary and closes at the end of this statement, so the text is fully
        // on disk before the load below. The resource is then asked for without its extension.
        std::ofstream(dir / "HostileMaxSettings.json") << text;
        return MaxSettings::Load("HostileMaxSettings");
    }
    TempDir dir;
};

TEST_F(AdSettingsFile, NumberBeyondADoubleIsOneMessage) {
    LogCapture log;
    // A double ends near 1.8e308. The number stands under a key that is no setting, yet the whole
    // file is refused, with one message.
    EXPECT_EQ(Load(R"({"maxSdkKey": "k", "x": 1e400})"), nullptr);
    ASSERT_EQ(log.At(Level::Error).size(), 1u);
    EXPECT_NE(log.At(Level::Error)[0].find("number overflow"), std::string::npos) << log.At(Level::Error)[0];
}

TEST_F(AdSettingsFile, KeysOfTheWrongTypeAreNamedAndTheRestIsKept) {
    LogCapture log;
    auto s = Load(R"({"maxSdkKey": 12, "showMediationDebugger": "yes", "androidRewardedAdUnitID": "unit"})");
    ASSERT_NE(s, nullptr);
    // A value of the wrong type leaves the field at its default and costs one message that names
    // the key; the good key after it is still read.
    EXPECT_EQ(s->maxSdkKey, "");
    EXPECT_FALSE(s->showMediationDebugger);
    EXPECT_EQ(s->androidRewardedAdUnitID, "unit");
    auto errors = log.At(Level::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"maxSdkKey\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"showMediationDebugger\""), std::string::npos) << errors[1];
}

TEST_F(AdSettingsFile, DeepNestingIsRefused) {
    LogCapture log;
    // The brackets are balanced, so depth alone is the reason for the refusal. Parsing 100000
    // levels by recursion could run out of stack.
    EXPECT_EQ(Load(R"({"x": )" + std::string(100000, '[') + std::string(100000, ']') + "}"), nullptr);
    ASSERT_EQ(log.At(Level::Error).size(), 1u);
    EXPECT_NE(log.At(Level::Error)[0].find("nested more than"), std::string::npos);
}

TEST(AdNetworkSettings, BadValuesKeepTheDefaults) {
    const ads::LocalNetworkSettings defaults;
    // A number beyond a double, a text for a number, negative values, a seed that needs more than
    // 32 bits, and nesting that is never closed. Even a text that can't be parsed gives back
    // usable settings, with at least one warning.
    for (const char* text : {R"({"fillRate": 1e400})", R"({"fillRate": "half", "seed": -3})",
                             R"({"loadSeconds": -1, "seed": 99999999999})", "[[[[[[[[[[[[[[[["}) {
        SCOPED_TRACE(text);
        LogCapture log;
        auto s = ads::LocalNetworkSettings::FromJson(text);
        // Compared with freshly made settings rather than written numbers, so the test still holds
        // if a default is changed.
        EXPECT_EQ(s.fillRate, defaults.fillRate);
        EXPECT_EQ(s.loadSeconds, defaults.loadSeconds);
        EXPECT_EQ(s.seed, defaults.seed);
        EXPECT_FALSE(log.At(Level::Warning).empty());
    }
}

TEST(InputScriptLines, OutOfRangeAndWrongTypes) {
    // The first line has a time beyond a double. The second has an x of 1e300, which a double can
    // hold but a float can't. In the last two a key has the wrong type.
    for (const char* line :
         {R"({"t": 1e400, "event": "down", "x": 0, "y": 0})", R"({"t": 1, "event": "down", "x": 1e300, "y": 0})",
          R"({"t": "soon", "event": "down", "x": 0, "y": 0})", R"({"t": 1, "event": 3, "x": 0, "y": 0})"}) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(line, error)) << line;
        // rfind with position 0 looks only at the very start, so the message has to begin with the
        // line's number.
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

TEST(InputScriptFile, WhatIsNotARegularFileIsRefused) {
    TempDir dir;
    // A folder, a device that never ends and one that is always empty. They are refused on
    // opening, because reading /dev/zero to its end would never finish.
    for (std::string file : {dir.path().string(), std::string("/dev/zero"), std::string("/dev/null")}) {
        InputScriptReader reader;
        std::string error;
        EXPECT_FALSE(reader.Open(file, error)) << file;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
}

TEST(InputScriptFile, ALineLongerThanAnyEventIsRefused) {
    TempDir dir;
    // Ten million spaces without a newline: one line that would have to be held in memory whole if
    // its length had no limit.
    std::ofstream(dir / "long.jsonl") << std::string(10 * 1000 * 1000, ' ');
    InputScriptReader reader;
    std::string error;
    // Opening succeeds, since the length shows only when Next reads the line.
    ASSERT_TRUE(reader.Open(dir / "long.jsonl", error));
    InputEvent e;
    EXPECT_FALSE(reader.Next(e, error));
    EXPECT_NE(error.find("line 1: longer than"), std::string::npos) << error;
}

TEST(InputScriptFile, ReadOneLineAtATime) {
    TempDir dir;
    {
        std::ofstream out(dir / "run.jsonl");
        for (int i = 0; i < 1000; ++i) out << "{\"t\": " << i * 0.5 << ", \"event\": \"move\", \"x\": 1, \"y\": 2}\n\n";
        out << "{\"t\": 1, \"event\": \"up\", \"x\": 1, \"y\": 2}";  // out of order, no final newline
    }
    InputScriptReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(dir / "run.jsonl", error));
    InputEvent e;
    int n = 0;
    while (reader.Next(e, error)) ++n;
    EXPECT_EQ(n, 1000);
    EXPECT_NE(error.find("line 2001: events must come in time order"), std::string::npos) << error;
}

TEST(LabelText, WhatIsDrawnIsCapped) {
    std::string huge(10 * 1000 * 1000, 'W');
    EXPECT_EQ(engine::ui::DrawnPart(huge).size(), engine::ui::kMaxDrawnTextBytes);
    // Never cut inside a character.
    std::string wide;
    while (wide.size() < engine::ui::kMaxDrawnTextBytes + 10) wide += "\xe2\x9c\x93";  // ✓
    // The character takes three bytes in UTF-8, so a length that divides by 3 means the cut fell
    // between two characters.
    auto part = engine::ui::DrawnPart(wide);
    EXPECT_LE(part.size(), engine::ui::kMaxDrawnTextBytes);
    EXPECT_EQ(part.size() % 3, 0u);
    EXPECT_EQ(engine::ui::DrawnPart("short"), "short");

    engine::EngineConfig config;
    config.headless = true;
    engine::Engine e(config);
    engine::ui::TextStyle style;
    style.fontFile = engine::ui::ResolveFontFile("");
    style.pixelSize = 12;
    LogCapture log;
    // RasterizeText gets the uncut text and must shorten it by itself: its bitmap is as large as
    // the one for a text of exactly the permitted length.
    auto bitmap = engine::ui::RasterizeText(huge, style);
    auto capped = engine::ui::RasterizeText(std::string(engine::ui::kMaxDrawnTextBytes, 'W'), style);
    EXPECT_EQ(bitmap.width, capped.width);
    EXPECT_EQ(bitmap.height, capped.height);
}

}  // namespace
