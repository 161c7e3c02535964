// Where the frames' time went: the engine records each frame once its
// waiting is known, and the log gives nearest-rank percentiles.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/frame_timing.h"

namespace {

using engine::FrameTiming;
using engine::FrameTimingLog;

// Pins down when a frame enters the timing log and how percentiles and the over-budget count are
// taken from it. The first test has a real engine write through its timingLog pointer, the second
// fills a log by hand. A frame's record stays pending until another frame runs or FlushFrameTiming
// is called, since time given to AddWaiting still belongs to it.
TEST(FrameTiming, EachFrameIsRecordedOnceItsWaitingIsKnown) {
    engine::Engine e;
    FrameTimingLog log;
    e.timingLog = &log;
    e.Frame();
    e.AddWaiting(0.004);  // the loop sleeps after the frame
    e.Frame();
    EXPECT_EQ(log.size(), 1u) << "the last frame waits for its waiting";
    e.FlushFrameTiming();
    // With no frame pending a flush must add nothing, so the size stays at two.
    e.FlushFrameTiming();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_DOUBLE_EQ(log.frames()[0].waiting, 0.004);
    EXPECT_DOUBLE_EQ(log.frames()[1].waiting, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(log.frames()[0].length), 1.0f / 60.0f);
    EXPECT_LE(log.frames()[0].end, log.frames()[1].end);
    for (const FrameTiming& t : log.frames()) {
        EXPECT_GE(t.logic, 0);
        EXPECT_GE(t.physics, 0);
        EXPECT_GE(t.drawing, 0);
    }
}

TEST(FrameTiming, PercentilesAreNearestRank) {
    FrameTimingLog log;
    EXPECT_EQ(log.Percentile([](const FrameTiming& t) { return t.logic; }, 50), 0);
    for (int i = 1; i <= 10; ++i) {
        FrameTiming t;
        t.logic = i * 0.001;
        t.drawing = i == 10 ? 0.020 : 0;
        log.Add(t);
    }
    auto logic = [](const FrameTiming& t) { return t.logic; };
    // Of ten samples the 50th percentile is the fifth, 5 ms. The 99th falls at 9.9 and rounds up
    // to the tenth, and 0 gives the first.
    EXPECT_DOUBLE_EQ(log.Percentile(logic, 50), 0.005);
    EXPECT_DOUBLE_EQ(log.Percentile(logic, 90), 0.009);
    EXPECT_DOUBLE_EQ(log.Percentile(logic, 99), 0.010);
    EXPECT_DOUBLE_EQ(log.Percentile(logic, 0), 0.001);
    EXPECT_EQ(log.CountWorkOver(engine::kFrameBudget), 1u);  // 10 ms of logic and 20 of drawing
    std::string report = log.Report();
    for (const char* row : {"logic", "physics", "drawing", "waiting", "work", "frames over 16.7 ms of work: 1"})
        EXPECT_NE(report.find(row), std::string::npos) << row << "\n" << report;
}

}  // namespace
