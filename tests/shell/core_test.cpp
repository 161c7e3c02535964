// Singletons, the resource cache and the formatting helpers.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "shell/core/resources_cache.h"
#include "shell/core/singleton.h"
#include "shell/core/task_util.h"
#include "shell/core/utils.h"
#include "support/log_capture.h"
#include "support/read_ahead_gate.h"

namespace {

// Both types are empty, since what is tested comes from their bases. The type's name matters all
// the same: it becomes the name of the object that Instance() makes.
struct Jukebox : Singleton<Jukebox> {};
struct AdsDesk : SingletonServices<AdsDesk> {};

TEST(Singleton, SecondCopyDestroysItsOwnObject) {
    engine::Engine e;
    auto* first = engine::CreateObject("first")->AddComponent<Jukebox>();
    auto* secondObj = engine::CreateObject("second");
    secondObj->AddComponent<Jukebox>();
    // The handle turns false once its object is destroyed, where the raw pointer would dangle.
    engine::Handle<engine::GameObject> second = secondObj;
    // A frame goes by before the check, so a destruction put off until the frame's end counts too.
    e.Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(Jukebox::Instance(), first);
    EXPECT_TRUE(first->gameObject()->survivesSceneLoad());
}

TEST(Singleton, InstanceCreatesAnObjectNamedAfterTheType) {
    engine::Engine e;
    Jukebox* j = Jukebox::Instance();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->gameObject()->name(), "Jukebox");
    EXPECT_EQ(Jukebox::Instance(), j);
}

TEST(SingletonServices, LookUpAfterShutDownWarnsAndCreatesNothing) {
    // That the service was shut down is remembered outside the engine: the second engine below
    // still gets null. Reset here, the test doesn't depend on what ran before it, and reset at the
    // end, it leaves nothing behind for later tests.
    AdsDesk::ResetForNewRun();
    {
        engine::Engine e;
        ASSERT_NE(AdsDesk::Instance(), nullptr);
    }  // shut-down destroys the service
    testing_support::LogCapture log;
    engine::Engine e;
    EXPECT_EQ(AdsDesk::Instance(), nullptr);
    std::vector<std::string> lines = log.AtLeast(engine::log::Level::Info);  // every line
    ASSERT_EQ(lines.size(), 1u);
    // The message is matched in two pieces, because the type's name may be printed with its
    // namespace between the quote and "AdsDesk".
    EXPECT_NE(lines[0].find("[Singleton] Instance '"), std::string::npos);
    EXPECT_NE(lines[0].find("AdsDesk' already destroyed on application quit. Won't create again - returning null."),
              std::string::npos);
    AdsDesk::ResetForNewRun();
}

// A resource that counts how often it is really loaded. The count is shared by the tests of the
// cache, so each of them sets it to 0 first.
struct Counted {
    static inline int loads = 0;
    static std::shared_ptr<Counted> Load(const std::string& path) {
        ++loads;
        // One path holds nothing, but asking for it still counts as a load.
        return path == "Missing/thing" ? nullptr : std::make_shared<Counted>();
    }
};
struct OtherKind {
    static std::shared_ptr<OtherKind> Load(const std::string&) { return std::make_shared<OtherKind>(); }
};

TEST(ResourcesCache, LoadsEachPathOnceEvenWhenItHoldsNothing) {
    Counted::loads = 0;
    auto a = ResourcesCache::Load<Counted>("Test/cached");
    auto b = ResourcesCache::Load<Counted>("Test/cached");
    EXPECT_EQ(a, b);
    EXPECT_EQ(ResourcesCache::Load<Counted>("Missing/thing"), nullptr);
    EXPECT_EQ(ResourcesCache::Load<Counted>("Missing/thing"), nullptr);
    // Four calls, two loads: one for the path that holds something and one for the path that
    // doesn't. The null answer is remembered like any other.
    EXPECT_EQ(Counted::loads, 2);
    // OtherKind::Load never returns null, so the null here comes from the cache, which already
    // holds this path as a Counted.
    EXPECT_EQ(ResourcesCache::Load<OtherKind>("Test/cached"), nullptr) << "one path, one type";
}

TEST(ResourcesCache, TakesWhatWasReadAheadAndLogsItsRefusalOnlyWhenAskedFor) {
    Counted::loads = 0;
    auto made = std::make_shared<Counted>();
    // The reading returns one known object, so that comparing with it later shows the cache hands
    // out that very object and not an equal one.
    ResourcesCache::ReadAhead<Counted>("Ahead/sound", [made](std::string*) { return made; });
    testing_support::LogCapture log;
    ResourcesCache::ReadAhead<Counted>("Ahead/broken", [](std::string* error) {
        *error = "Ahead/broken.json: 1:1: not a template";
        return std::shared_ptr<Counted>();
    });
    ResourcesCache::ReadAhead<Counted>("Ahead/unasked", [](std::string* error) {
        *error = "Ahead/unasked.json: never asked for";
        return std::shared_ptr<Counted>();
    });
    EXPECT_EQ(ResourcesCache::Load<Counted>("Ahead/sound"), made);
    EXPECT_EQ(ResourcesCache::Load<Counted>("Ahead/sound"), made);
    // The broken reading may already have run on its thread by now; its error text is held back
    // until somebody loads the path.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0) << "nothing is logged before the load";
    EXPECT_EQ(ResourcesCache::Load<Counted>("Ahead/broken"), nullptr);
    // Asked for a second time, the broken path gives null again without repeating its message,
    // hence the count of 1 below.
    EXPECT_EQ(ResourcesCache::Load<Counted>("Ahead/broken"), nullptr);
    EXPECT_EQ(log.CountContaining(engine::log::Level::Error, "Ahead/broken.json: 1:1: not a template"), 1);
    EXPECT_FALSE(log.Contains("never asked for"));
    EXPECT_EQ(Counted::loads, 0) << "what was read ahead is not read again";
    // Read ahead as another type, the path is loaded as it is asked for.
    ResourcesCache::ReadAhead<OtherKind>("Ahead/other", [](std::string*) { return std::make_shared<OtherKind>(); });
    // The OtherKind read ahead can't serve a Counted, so Counted::Load runs after all and the
    // count goes from 0 to 1.
    EXPECT_NE(ResourcesCache::Load<Counted>("Ahead/other"), nullptr);
    EXPECT_EQ(Counted::loads, 1);
}

// Wanted before a read-ahead thread has begun it, a resource is read by its
// first load rather than waited for; the queued reading then does nothing.
TEST(ResourcesCache, WhatNoThreadHasBegunIsReadByItsFirstLoad) {
    Counted::loads = 0;
    auto made = std::make_shared<Counted>();
    int reads = 0;
    testing_support::LogCapture log;
    {
        // Keeps the read-ahead threads occupied while it lives, so that the two readings queued
        // below can't begin before the loads ask for them.
        testing_support::ReadAheadGate busy;
        ResourcesCache::ReadAhead<Counted>("Held/scene", [made, &reads](std::string*) {
            ++reads;
            return made;
        });
        ResourcesCache::ReadAhead<Counted>("Held/broken", [&reads](std::string* error) {
            ++reads;
            *error = "Held/broken.json: 1:1: not a template";
            return std::shared_ptr<Counted>();
        });
        EXPECT_EQ(ResourcesCache::Load<Counted>("Held/scene"), made);
        EXPECT_EQ(ResourcesCache::Load<Counted>("Held/broken"), nullptr);
        // Both readings ran inside the Load calls above, as no thread was free to do them.
        EXPECT_EQ(reads, 2);
    }
    // With the gate gone, the queued readings get their turn. Without this wait the count below
    // could still be 2 only because they hadn't come up yet, and one that ran late would write to
    // a local that is gone.
    engine::read_ahead::WaitUntilIdle();
    EXPECT_EQ(ResourcesCache::Load<Counted>("Held/scene"), made);
    EXPECT_EQ(ResourcesCache::Load<Counted>("Held/broken"), nullptr);
    EXPECT_EQ(reads, 2) << "each read once";
    EXPECT_EQ(log.CountContaining(engine::log::Level::Error, "Held/broken.json: 1:1: not a template"), 1);
    EXPECT_EQ(Counted::loads, 0);
}

TEST(Utils, FormatNumber) {
    struct Case {
        int64_t n;
        const char* text;
        const char* whole;
    };
    // Numbers from 10000 up are shortened, with one decimal in the first form and none in the
    // second; a decimal of zero is dropped. The unit is chosen before rounding, so 999999 is
    // 999.999K and becomes "1000K", not "1M". The half in 2.25B goes up to 2.3, unlike in
    // TaskUtil::Round, and negative numbers are left whole.
    const Case cases[] = {
        {0, "0", "0"},
        {-5, "-5", "-5"},
        {9999, "9999", "9999"},
        {10000, "10K", "10K"},
        {12345, "12.3K", "12K"},
        {999999, "1000K", "1000K"},
        {1500000, "1.5M", "2M"},
        {2250000000, "2.3B", "2B"},
        {1000000000000, "1L", "1L"},
        {-20000, "-20000", "-20000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::FormatNumber(c.n), c.text) << c.n;
        EXPECT_EQ(Utils::FormatNumber1(c.n), c.whole) << c.n;
    }
}

TEST(Utils, RoundsHalvesToEven) {
    // 0.125 and 0.375 are exact in binary, so these are true halves: 12.5 hundredths go down to
    // the even 12 and 37.5 up to the even 38. The 0.126 below is past the half and rounds up as
    // usual.
    EXPECT_FLOAT_EQ(TaskUtil::Round(0.125f, 2), 0.12f);
    EXPECT_FLOAT_EQ(TaskUtil::Round(0.375f, 2), 0.38f);
    EXPECT_FLOAT_EQ(TaskUtil::Round(0.126f, 2), 0.13f);
    EXPECT_FLOAT_EQ(TaskUtil::Round(2.5f, 0), 2.0f);
    EXPECT_FLOAT_EQ(TaskUtil::Round(3.5f, 0), 4.0f);
    EXPECT_FLOAT_EQ(TaskUtil::Round(-2.5f, 0), -2.0f);
}

TEST(Utils, TextHelpers) {
    // 125 seconds are 2 * 60 + 5.
    EXPECT_EQ(Utils::TimeString(125), "02:05");
    EXPECT_EQ(Utils::getT(-1), "00");
    EXPECT_EQ(Utils::getT(12), "12");
    EXPECT_EQ(Utils::GetStringScore(7), "00007");
    EXPECT_EQ(Utils::GetStringScore(9999), "09999");
    // A negative score is shown as zero, padded to five digits like the others.
    EXPECT_EQ(Utils::GetStringScore(-3), "00000");
    // A comma follows each item, the last one too, so an empty list gives an empty text.
    EXPECT_EQ(Utils::GetString({"a", "b"}), "a,b,");
    EXPECT_EQ(Utils::GetString({}), "");
    // The start of the year 2000 in UTC is 946684800 seconds; one second and 5 milliseconds more
    // give this count in milliseconds.
    EXPECT_EQ(Utils::TimeStemp({2000, 1, 1, 0, 0, 1, 5}), 946684801005LL);
    EXPECT_EQ(Utils::TimeStempSeconds({1970, 1, 2}), 86400);
    engine::Engine e;
    std::string s = Utils::GetRandomString(40);
    EXPECT_EQ(s.size(), 40u);
    EXPECT_EQ(s.find_first_not_of(Utils::randomString), std::string::npos);
}

TEST(TaskUtil, DelayRunsOnceUnlessTheOwnerGoes) {
    engine::Engine e;
    auto* obj = engine::CreateObject("owner");
    auto* owner = obj->AddComponent<Jukebox>();
    int calls = 0;
    TaskUtil::Delay(
        owner, [&] { ++calls; }, 0.5f);
    // 0.45 s stops short of the 0.5 s delay, and the next 0.1 s carries it to 0.55, past the end.
    e.RunSeconds(0.45f);
    EXPECT_EQ(calls, 0);
    e.RunSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    TaskUtil::Delay(
        owner, [&] { ++calls; }, 0.5f);
    // Switching the owner's object off drops the waiting call, and switching it on again at once
    // doesn't bring it back: a whole second later the count is still 1.
    obj->SetActive(false);
    obj->SetActive(true);
    e.RunSeconds(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace

#include "platform/engine/render/sprite_renderer.h"

namespace {

TEST(Utils, SpriteFades) {
    engine::Engine e;
    auto* obj = engine::CreateObject("sprite");
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    // The alpha starts low on purpose: seeing more than 0.9 after one frame shows that the fade
    // set it to full first and didn't go on from 0.3.
    sprite->SetColor({1, 0, 0, 0.3f});
    bool done = false;
    Utils::FadeSpriteRenderer(sprite, 0.5f, false, [&] { done = true; });
    e.Frame();
    EXPECT_GT(sprite->color().a, 0.9f) << "a fade-out starts from full alpha";
    EXPECT_FLOAT_EQ(sprite->color().r, 1);
    e.RunSeconds(0.5f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(sprite->color().a, 0);

    Utils::FadeIn(obj, 0.2f);
    // Read before any frame has run, so FadeIn itself sets the starting colour. The sprite was red
    // until now, and its old tint is replaced as well.
    EXPECT_EQ(sprite->color(), engine::Color(1, 1, 1, 0)) << "a fade-in starts from white, transparent";
    e.RunSeconds(0.25f);
    EXPECT_EQ(sprite->color(), engine::Color(1, 1, 1, 1));
    Utils::FadeOut(obj, 0.2f);
    e.RunSeconds(0.25f);
    EXPECT_FALSE(obj->activeSelf()) << "the object goes when its sprites have faded";
}

}  // namespace
