#include "platform/engine/read_ahead.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/read_ahead_gate.h"

using engine::read_ahead::Rank;

TEST(ReadAhead, OneCoreIsLeftToTheMainThreadAndAFewThreadsAreEnough) {
    struct Case {
        int cores, threads;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{8, 3}, Case{64, 3}})
        EXPECT_EQ(engine::read_ahead::ThreadsFor(c.cores), c.threads) << c.cores << " cores";
    EXPECT_GE(engine::read_ahead::UsableCores(), 1);
    EXPECT_EQ(engine::read_ahead::Threads(), engine::read_ahead::ThreadsFor(engine::read_ahead::UsableCores()));
}

TEST(ReadAhead, WorkIsTakenByRankThenInTheOrderQueued) {
    engine::read_ahead::Order order;
    for (auto [key, rank] : std::vector<std::pair<std::string, Rank>>{{"hidden figure", Rank::Later},
                                                                      {"pose", Rank::Last},
                                                                      {"main scene", Rank::First},
                                                                      {"head", Rank::Soon},
                                                                      {"promotion", Rank::Later},
                                                                      {"level", Rank::First},
                                                                      {"hands", Rank::Soon}})
        order.Push({key, rank, [] {}});
    std::vector<std::string> taken;
    while (auto job = order.Pop()) taken.push_back(job->key);
    EXPECT_THAT(taken,
                ::testing::ElementsAre("main scene", "level", "head", "hands", "hidden figure", "promotion", "pose"));
    EXPECT_FALSE(order.Pop());
}

TEST(ReadAhead, NoMoreThreadsRunThanTheCoresAllow) {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    int ran = 0;
    {
        // Every thread busy at once: there are as many as allowed...
        testing_support::ReadAheadGate gate;
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(engine::read_ahead::Queue("job", Rank::Later, [&] {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
                ++ran;
            }));
    }
    engine::read_ahead::WaitUntilIdle();
    // ...and no more, however much work waits.
    EXPECT_EQ(ran, 50);
    EXPECT_LE(static_cast<int>(threads.size()), engine::read_ahead::Threads());
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

namespace {

using engine::read_ahead::Reading;
using Made = std::shared_ptr<int>;

// A reading's work, which can hold the thread doing it until released, so
// that a test knows who began it and when it is done. It offers a share of
// itself to whoever waits, and is released once `sharesToRelease` are taken.
class Work {
public:
    explicit Work(int sharesToRelease = 0) : sharesToRelease_(sharesToRelease) {}

    // The reading made of it: the number read, or `fault` thrown.
    std::shared_ptr<Reading<Made>> MakeReading(bool held, const char* fault = nullptr) {
        return std::make_shared<Reading<Made>>([this, held, fault] {
            readers_.fetch_add(1);
            Reading<Made>::OfferShare([this] {
                std::lock_guard lock(mutex_);
                released_ = released_ || ++shares_ == sharesToRelease_;
                changed_.notify_all();
            });
            {
                std::unique_lock lock(mutex_);
                readBy_ = std::this_thread::get_id();
                begun_ = true;
                changed_.notify_all();
                if (held) {
                    EXPECT_TRUE(changed_.wait_for(lock, std::chrono::seconds(30), [&] { return released_; }));
                }
            }
            if (fault) throw std::runtime_error(fault);
            return std::make_shared<int>(7);
        });
    }
    // Returns once a thread has begun the work.
    void WaitUntilBegun() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return begun_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int Readers() const { return readers_.load(); }
    int Shares() {
        std::lock_guard lock(mutex_);
        return shares_;
    }
    std::thread::id ReadBy() {
        std::lock_guard lock(mutex_);
        return readBy_;
    }

private:
    const int sharesToRelease_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool begun_ = false, released_ = false;
    int shares_ = 0;
    std::thread::id readBy_;
    std::atomic<int> readers_{0};
};

}  // namespace

// Wanted before any thread has begun it, a reading is read by whoever asks;
// its queued job then does nothing. Forgotten while queued, it is read by nobody.
TEST(ReadAheadReading, WhatNoThreadHasBegunIsReadByItsAskerAndWhatIsForgottenByNobody) {
    Work work, forgotten;
    auto reading = work.MakeReading(false);
    auto dropped = forgotten.MakeReading(false);
    {
        testing_support::ReadAheadGate busy;
        ASSERT_TRUE(engine::read_ahead::Queue("Levels/1", Rank::First, reading));
        ASSERT_TRUE(engine::read_ahead::Queue("Skeletons/head", Rank::Soon, dropped));
        EXPECT_EQ(*reading->Get(), 7);
        EXPECT_EQ(work.ReadBy(), std::this_thread::get_id());
        EXPECT_EQ(work.Shares(), 0) << "nobody waited to take on a share";
        EXPECT_TRUE(dropped->Forget());
    }
    engine::read_ahead::WaitUntilIdle();
    EXPECT_EQ(work.Readers(), 1);
    EXPECT_FALSE(reading->ReadIfNotBegun()) << "read already";
    EXPECT_FALSE(reading->Forget()) << "read already";
    EXPECT_EQ(forgotten.Readers(), 0);
    EXPECT_TRUE(dropped->Done());
    EXPECT_EQ(dropped->Get(), nullptr) << "forgotten: an empty result";
}

// Begun on a read-ahead thread, a reading is waited for by every asker, who
// each take on the share of the work it offers and all get the one result.
TEST(ReadAheadReading, EveryAskerWaitsForTheThreadThatBeganItAndGetsItsResult) {
    // Done only once both askers have taken on their share: both waited for it.
    Work work(/*sharesToRelease=*/2);
    auto reading = work.MakeReading(true);
    ASSERT_TRUE(engine::read_ahead::Queue("Skeletons/pose", Rank::Last, reading));
    work.WaitUntilBegun();
    Made other;
    std::thread asker([&] { other = reading->Get(); });
    Made mine = reading->Get();
    asker.join();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine, other) << "one result for both";
    EXPECT_EQ(reading->Get(), mine) << "and for a later asker";
    EXPECT_EQ(work.Readers(), 1);
    EXPECT_EQ(work.Shares(), 2);
    EXPECT_NE(work.ReadBy(), std::this_thread::get_id());
}

// What the reading threw is thrown to every asker: whoever read it, whoever
// waited for it and whoever asks afterwards.
TEST(ReadAheadReading, AFailedReadingIsReportedToEveryAsker) {
    for (bool onAThread : {true, false}) {
        SCOPED_TRACE(onAThread ? "read on a read-ahead thread" : "read by its first asker");
        Work work;
        auto reading = work.MakeReading(onAThread, "Skeletons/head.json: disk gone");
        auto fails = [&] {
            try {
                (void)reading->Get();
            } catch (const std::runtime_error& e) {
                return std::string(e.what());
            }
            return std::string("nothing thrown");
        };
        std::string other;
        std::thread asker;
        if (onAThread) {
            ASSERT_TRUE(engine::read_ahead::Queue("Skeletons/head", Rank::Soon, reading));
            work.WaitUntilBegun();
            asker = std::thread([&] { other = fails(); });
            work.Release();
        }
        EXPECT_EQ(fails(), "Skeletons/head.json: disk gone");
        if (onAThread) {
            asker.join();
            EXPECT_EQ(other, "Skeletons/head.json: disk gone");
        }
        EXPECT_EQ(fails(), "Skeletons/head.json: disk gone") << "asked again";
        EXPECT_EQ(work.Readers(), 1);
        EXPECT_EQ(work.ReadBy() == std::this_thread::get_id(), !onAThread);
    }
}

// Stopped with work queued, the threads drop what no thread has begun (its
// reading is left to whoever asks for it) and finish what one has.
TEST(ReadAheadReading, StoppingDropsTheQueuedJobsAndFinishesTheOneUnderWay) {
    Work underWay, queued, never;
    auto begun = underWay.MakeReading(true);
    auto waiting = queued.MakeReading(false);
    auto unasked = never.MakeReading(false);
    Made first;
    {
        engine::read_ahead::Lanes lanes(1);
        ASSERT_TRUE(lanes.Queue("Levels/1", Rank::First, begun));
        underWay.WaitUntilBegun();
        ASSERT_TRUE(lanes.Queue("Skeletons/head", Rank::Soon, waiting));
        ASSERT_TRUE(lanes.Queue("Skeletons/pose", Rank::Last, unasked));
        lanes.Stop();
        EXPECT_EQ(waiting.use_count(), 1) << "the dropped job lets its reading go";
        EXPECT_FALSE(lanes.Queue("Levels/2", Rank::First, queued.MakeReading(false))) << "stopped: nothing queued";
        std::thread asker([&] { first = begun->Get(); });
        underWay.Release();
        asker.join();
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 7);
    EXPECT_NE(underWay.ReadBy(), std::this_thread::get_id());
    EXPECT_FALSE(waiting->Done());
    EXPECT_EQ(queued.Readers(), 0);
    EXPECT_EQ(*waiting->Get(), 7);
    EXPECT_EQ(queued.ReadBy(), std::this_thread::get_id()) << "read by its asker";
    EXPECT_EQ(never.Readers(), 0);
    EXPECT_FALSE(unasked->Done());
}
