#include "platform/engine/read_ahead.h"

#include <mutex>
#include <set>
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
