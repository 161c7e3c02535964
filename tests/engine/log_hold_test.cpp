// A frame's log lines reach the file together when the frame ends; a
// warning or an error is written at once, with every line before it, so that
// a crash loses nothing a finished frame (or a warning) wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;

// Writes lines through engine::log into a temporary directory and reads the file back at each
// point to see which have arrived. The LogHold fixture opens the file before each test. HeldLines
// objects delay the writing and may nest, while Talker logs from inside an engine frame, where the
// frame's own end must bring the line out.
bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

struct Talker : engine::Component {
    std::string says;
    void Update() override { engine::log::Info("{}", says); }
};

class LogHold : public ::testing::Test {
protected:
    void SetUp() override { engine::log::OpenFile(dir.path().string()); }
    std::string File() const { return ReadFile(dir.path() / engine::log::kFileName); }
    testing_support::TempDir dir;
};

TEST_F(LogHold, HeldLinesAreWrittenInOrderWhenTheLastHoldEnds) {
    engine::log::Info("before any hold");
    EXPECT_TRUE(Has(File(), "[info] before any hold")) << "a line outside a hold is written at once";
    {
        engine::log::HeldLines outer;
        engine::log::Info("first held");
        {
            engine::log::HeldLines inner;
            engine::log::Info("second held");
        }
        EXPECT_FALSE(Has(File(), "first held")) << "an inner hold's end writes nothing while the outer holds";
        engine::log::Warning("a warning");
        const std::string afterWarning = File();
        EXPECT_TRUE(Has(afterWarning, "[warning] a warning"));
        // This check is fatal because a missing line gives npos, the largest value, and the first
        // comparison below would then pass wrongly.
        ASSERT_TRUE(Has(afterWarning, "second held")) << "a warning takes every line before it along";
        EXPECT_LT(afterWarning.find("first held"), afterWarning.find("second held"));
        EXPECT_LT(afterWarning.find("second held"), afterWarning.find("a warning"));
        // The warning wrote out what was waiting but did not end the hold, so this line waits
        // again.
        engine::log::Info("after the warning");
        EXPECT_FALSE(Has(File(), "after the warning"));
    }
    EXPECT_TRUE(Has(File(), "[info] after the warning"));
    engine::log::Error("an error");
    EXPECT_TRUE(Has(File(), "[error] an error"));
}

TEST_F(LogHold, AFinishedFrameHasWrittenItsLines) {
    engine::Engine e;
    auto* talker = e.scene().CreateObject("Talker")->AddComponent<Talker>();
    for (int frame = 1; frame <= 3; ++frame) {
        // The number makes each frame's text different, so a line left from an earlier frame
        // cannot satisfy the check.
        talker->says = "frame " + std::to_string(frame) + " says hello";
        e.Frame();
        EXPECT_TRUE(Has(File(), "[info] frame " + std::to_string(frame) + " says hello")) << frame;
    }
    // And lines written between frames (start-up, a menu's loading) at once.
    engine::log::Info("between frames");
    EXPECT_TRUE(Has(File(), "between frames"));
}

TEST_F(LogHold, AnotherThreadsLinesWaitForTheHoldToo) {
    {
        engine::log::HeldLines frame;
        std::thread worker([] { engine::log::Info("from a worker"); });
        // Joined before the file is read, so the line has surely been logged and its absence can
        // only mean that it is being held.
        worker.join();
        EXPECT_FALSE(Has(File(), "from a worker"));
    }
    EXPECT_TRUE(Has(File(), "[info] from a worker"));
}

}  // namespace
