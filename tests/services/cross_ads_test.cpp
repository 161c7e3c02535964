// Cross promotion: the "ad_inhouse" list, the stored entries, the video
// downloads from a loopback server and the panel that shows a cached promo.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/attribution/attribution.h"
#include "platform/engine/device.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/video/video_player.h"
#include "platform/video/video_texture.h"
#include "services/bridge.h"
#include "services/cross_ads_event.h"
#include "services/cross_ads_info.h"
#include "services/cross_ads_manager.h"
#include "services/cross_ads_prefab.h"
#include "services/services_fixture.h"
#include "shell/screens/main_view.h"
#include "shell/screens/view_controller.h"
#include "support/run_command.h"

namespace fs = std::filesystem;
using Reply = testing_support::LoopbackServer::Reply;

namespace {

// Reads the clip in binary mode so that its bytes and length stay exact. A file that cannot be
// opened gives an empty string, which SetUp turns into a failure.
std::string PromoBytes() {
    std::ifstream in(std::string(HANDHOLD_BINARY_DIR) + "/generated_assets/CrossAds/Promo.mp4", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

engine::SettingsStore& Store() { return engine::SettingsStore::Get(); }

}  // namespace

// ---- the list text ----

struct ListCase {
    const char* name;
    const char* text;
    // Counts the entries before the first malformed one; later entries are dropped even if they
    // are well formed.
    size_t entries;
    // False when parsing stopped early, which lets a caller tell a short list from a broken one.
    bool complete;
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// raw bytes when a case fails.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class CrossAdsListTest : public ::testing::TestWithParam<ListCase> {};

// A bad entry ends the parse but keeps what came before it: "7-V-G-N;12-V2-G2" gives one entry and
// complete == false, because the second has three fields. Empty fields are no error, so "1---" is
// a full entry with id 1.
TEST_P(CrossAdsListTest, ParsesUpToTheFirstMalformedEntry) {
    CrossAdsList list = ParseCrossAdsList(GetParam().text);
    EXPECT_EQ(list.entries.size(), GetParam().entries);
    EXPECT_EQ(list.complete, GetParam().complete);
}

// A semicolon separates entries rather than ending them, so a trailing one leaves an empty,
// malformed entry behind it. The id has to be a whole number with nothing after it, and
// 99999999999 does not fit in 32 bits. The last argument turns the case name into the test name,
// so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Lists, CrossAdsListTest,
                         ::testing::Values(ListCase{"Two", "7-V-G-N;12-V2-G2-N2", 2, true},
                                           ListCase{"FiveFieldsCutTheName", "3-A-B-Mr-X", 1, true},
                                           ListCase{"ThreeFields", "7-V-G-N;12-V2-G2", 1, false},
                                           ListCase{"NonIntegerId", "x7-V-G-N;12-V-G-N", 0, false},
                                           ListCase{"IdWithSpace", "7 -V-G-N", 0, false},
                                           ListCase{"IdTooLarge", "99999999999-V-G-N", 0, false},
                                           ListCase{"TrailingSemicolon", "7-V-G-N;", 1, false},
                                           ListCase{"EmptyMiddleEntry", "7-V-G-N;;8-V-G-N", 1, false},
                                           ListCase{"EmptyFields", "1---", 1, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CrossAdsInfo, ExampleEntryAndItsStoredForm) {
    CrossAdsList list = ParseCrossAdsList("3-A-B-Game One");
    // The entry is dereferenced next, so an empty result has to end the test here.
    ASSERT_EQ(list.entries.size(), 1u);
    const CrossAdsInfo& e = *list.entries[0];
    EXPECT_EQ(e.id, 3);
    EXPECT_EQ(e.videoUrl, "A");
    EXPECT_EQ(e.gameUrl, "B");
    EXPECT_EQ(e.gameName, "Game One");
    EXPECT_EQ(e.ToJson(), R"({"id":3,"videoUrl":"A","gameUrl":"B","gameName":"Game One"})");
    // The dash is the separator, so "Mr-X" splits into two fields and the fifth is dropped. No
    // field can hold a dash of its own.
    EXPECT_EQ(ParseCrossAdsList("3-A-B-Mr-X").entries[0]->gameName, "Mr");
    EXPECT_EQ(ParseCrossAdsList("+4-A-B-N").entries[0]->id, 4);
}

// Each byte that is not valid UTF-8 becomes U+FFFD, the bytes EF BF BD, when the entry is turned
// into JSON. The change is one way: reading the stored text back gives the replacement characters,
// not the original bytes, while the id and the clean fields come through unchanged.
TEST(CrossAdsInfo, BytesThatAreNotUtf8AreStoredReplacedAndTheEntryKept) {
    CrossAdsList list = ParseCrossAdsList("5-A\xC0-B-Caf\xE9 \xFF");
    ASSERT_EQ(list.entries.size(), 1u);
    std::string stored = list.entries[0]->ToJson();
    EXPECT_EQ(stored,
              "{\"id\":5,\"videoUrl\":\"A\xEF\xBF\xBD\",\"gameUrl\":\"B\","
              "\"gameName\":\"Caf\xEF\xBF\xBD \xEF\xBF\xBD\"}");
    auto back = CrossAdsInfo::FromJson(stored);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, 5);
    EXPECT_EQ(back->gameUrl, "B");
    EXPECT_EQ(back->gameName, "Caf\xEF\xBF\xBD \xEF\xBF\xBD");
}

TEST(CrossAdsInfo, UnreadableStoredTextGivesNothing) {
    // In order: no text, a cut-off object, an array instead of an object, an id of the wrong type,
    // a name of the wrong type, and a number far outside the integer range. Each has to give null
    // rather than an entry with default values.
    for (const char* bad : {"", "{", "[]", R"({"id":"3"})", R"({"id":3,"gameName":5})", R"({"id":1e40})"})
        EXPECT_EQ(CrossAdsInfo::FromJson(bad), nullptr) << bad;
    // The id is enough; the other fields may be absent, though not of the wrong type as above.
    EXPECT_NE(CrossAdsInfo::FromJson(R"({"id":3})"), nullptr);
}

// ---- downloads ----

class CrossAdsDownloadTest : public ServicesTest {
protected:
    void SetUp() override {
        promo = PromoBytes();
        // Later tests compare cache sizes with promo.size() and cut the body in half, which would
        // prove nothing with an empty clip.
        ASSERT_GT(promo.size(), 1000u) << "the build makes generated_assets/CrossAds/Promo.mp4";
        Reply r;
        r.headers = {{"Content-Type", "video/mp4"}};
        r.body = promo;
        server.Route("/one.mp4", r);
        server.Route("/two.mp4", r);
    }
    // A configuration whose promotion list is `list`, with "@" standing for the server.
    void ServeList(std::string list) {
        std::string base = server.Url("");
        for (size_t at; (at = list.find('@')) != std::string::npos;) list.replace(at, 1, base);
        ServeConfig(nlohmann_json(list));
    }
    // Wraps the list as the one string value of a JSON object. Only double quotes are escaped, so
    // a list passed here must not contain backslashes or control characters.
    static std::string nlohmann_json(const std::string& list) {
        std::string escaped;
        for (char c : list) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
        return "{\"ad_inhouse\": \"" + escaped + "\"}";
    }
    // The file name depends on the entry's id alone, not on its place in the list or its address.
    std::string Cache(int id) const { return dir / ("cache" + std::to_string(id) + ".mp4"); }
    // The count is also zero before the first download starts, so call this after a log line has
    // shown that one began or failed.
    bool WaitForDownloads() {
        return PumpUntil([] {
            CrossAdsManager* m = CrossAdsManager::Instance();
            return m && m->downloadsRunning() == 0;
        });
    }
    // Matches ".part" anywhere in the file name and returns full paths. Directory order is
    // unspecified, so a test that expects more than one file would have to sort the result.
    std::vector<std::string> PartFiles() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().find(".part") != std::string::npos) out.push_back(e.path().string());
        return out;
    }
    std::string promo;
};

TEST_F(CrossAdsDownloadTest, EveryEntryIsDownloadedSideBySideStoredAndCached) {
    ServeList("1-@/one.mp4-https://example.com/one-Game One;2-@/two.mp4-https://example.com/two-Game Two");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Init Cross Ads"));
    ASSERT_TRUE(PumpUntil([&] { return CountLines("Completed Download!") == 2; }));
    std::vector<std::string> lines = InfoLines({"Downloading...", "Completed Download!", "Download Error"});
    // Two starts and two completions; an error line would make a fifth. The size also guards the
    // indexing below.
    ASSERT_EQ(lines.size(), 4u);
    // Both start before either ends.
    EXPECT_EQ(lines[0], "Downloading..." + server.Url("/one.mp4"));
    EXPECT_EQ(lines[1], "Downloading..." + server.Url("/two.mp4"));
    EXPECT_EQ(Store().GetInt("CROSS_ADS_TOTAL"), 2);
    EXPECT_EQ(Store().GetString("CROSS_ADS_INFO0"),
              R"({"id":1,"videoUrl":")" + server.Url("/one.mp4") +
                  R"(","gameUrl":"https://example.com/one","gameName":"Game One"})");
    // Entries are numbered from 0 in list order, whatever their ids are, so id 2 sits under INFO1.
    EXPECT_NE(Store().GetString("CROSS_ADS_INFO1").find(R"("id":2)"), std::string::npos);
    ASSERT_TRUE(fs::exists(Cache(1)));
    EXPECT_EQ(fs::file_size(Cache(1)), promo.size());
    EXPECT_TRUE(fs::exists(Cache(2)));
    EXPECT_TRUE(PartFiles().empty());
}

// A kill mid-download leaves "cacheN.mp4.part-K" behind: the next start
// removes every such file (on a worker) before it downloads anything.
TEST_F(CrossAdsDownloadTest, LeftoversOfCutOffDownloadsGoBeforeTheNextDownload) {
    // cache9 is not in the list served below, so the clean-up cannot go by the listed ids. The
    // video.mp4 file has another prefix and has to survive.
    for (const char* name : {"cache1.mp4.part-7", "cache9.mp4.part-2", "video.mp4.part-1"})
        std::ofstream(dir / name) << "half a video";
    ServeList("1-@/one.mp4-https://example.com/one-Game One");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Completed Download!"));
    EXPECT_EQ(PartFiles(), std::vector<std::string>{dir / "video.mp4.part-1"});
    EXPECT_EQ(fs::file_size(Cache(1)), promo.size());
}

TEST_F(CrossAdsDownloadTest, SecondRunWithTheSameListDownloadsNothing) {
    ServeList("1-@/one.mp4-https://example.com/one-Game One");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Completed Download!"));
    StopGame();
    // Without this the lines of the first run would satisfy the waits of the second.
    log.Clear();
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Init Cross Ads"));
    // That something does not happen cannot be waited for, so an unwanted download gets 0.3
    // seconds to show itself.
    PumpFor(0.3);
    EXPECT_EQ(CountLines("Downloading..."), 0);
    // The server counts over both runs, so 1 is the request of the first.
    EXPECT_EQ(server.Requests("/one.mp4"), 1);
}

TEST_F(CrossAdsDownloadTest, ChangedIdKeepsTheOldEntryUntilTheNewVideoArrives) {
    ServeList("1-@/one.mp4-https://example.com/one-Game One");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Completed Download!"));
    StopGame();
    log.Clear();
    Reply slow;
    slow.body = promo;
    // The delay opens a window in which the download has begun but not ended, so the store can be
    // read in between.
    slow.delaySeconds = 0.6;
    server.Route("/five.mp4", slow);
    ServeList("5-@/five.mp4-https://example.com/five-Game Five");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Downloading..."));
    // The old entry has to stay while the new clip is under way: the stored entry then still
    // describes a video that is in the cache. It is replaced only once the new file has arrived.
    EXPECT_NE(Store().GetString("CROSS_ADS_INFO0").find(R"("id":1)"), std::string::npos);
    ASSERT_TRUE(WaitForLine("Completed Download!"));
    EXPECT_NE(Store().GetString("CROSS_ADS_INFO0").find(R"("id":5)"), std::string::npos);
    EXPECT_TRUE(fs::exists(Cache(5)));
}

struct BadList {
    const char* name;
    const char* list;
};
void PrintTo(const BadList& c, std::ostream* os) { *os << c.name; }

// The base fixture takes no parameter, so the parameter interface is mixed in beside it.
class CrossAdsBadListTest : public CrossAdsDownloadTest, public ::testing::WithParamInterface<BadList> {};

// The service is stricter than the parser here. "EmptyEntry" parses to one good entry with
// complete == false, yet nothing of it may be stored or fetched.
TEST_P(CrossAdsBadListTest, MalformedListStoresNoTotalAndDownloadsNothing) {
    ServeList(GetParam().list);
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Init Cross Ads"));
    PumpFor(0.3);
    EXPECT_EQ(CountLines("Downloading..."), 0);
    // HasKey tells a missing total from a stored zero, which GetInt alone might not.
    EXPECT_FALSE(Store().HasKey("CROSS_ADS_TOTAL"));
    EXPECT_FALSE(Store().HasKey("CROSS_ADS_INFO0"));
    EXPECT_EQ(server.Requests("/one.mp4"), 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, CrossAdsBadListTest,
                         ::testing::Values(BadList{"ThreeFields", "1-@/one.mp4-https://example.com/one"},
                                           BadList{"NonIntegerId", "one-@/one.mp4-https://example.com/one-Game One"},
                                           BadList{"EmptyEntry", "1-@/one.mp4-https://example.com/one-Game One;"},
                                           BadList{"EmptyFirst", ";1-@/one.mp4-https://example.com/one-Game One"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CrossAdsDownloadTest, ADownloadCutOffMidwayLeavesNoCacheFile) {
    Reply cut;
    cut.body = promo;
    // The reply still announces the full length, so the client can tell that half of the body is
    // missing.
    cut.cutAfter = static_cast<long>(promo.size() / 2);
    server.Route("/cut.mp4", cut);
    ServeList("4-@/cut.mp4-https://example.com/four-Game Four");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Download Error: "));
    // The files are looked at only when no download is running, so that a part file still in use
    // is not taken for a leftover.
    ASSERT_TRUE(WaitForDownloads());
    EXPECT_FALSE(fs::exists(Cache(4)));
    EXPECT_TRUE(PartFiles().empty());
    // The total comes from the list and is stored even though the download fails; the entry itself
    // is written only for a video that arrived.
    EXPECT_FALSE(Store().HasKey("CROSS_ADS_INFO0"));
    EXPECT_EQ(Store().GetInt("CROSS_ADS_TOTAL"), 1);
    EXPECT_FALSE(log.Contains("Completed Download!"));
}

TEST_F(CrossAdsDownloadTest, MissingVideoAndNonWebAddressesAreDownloadErrors) {
    // No route is set for /missing.mp4, so the server answers with its 404 reply. The second
    // address is a local file and has to be turned down by its scheme.
    ServeList("1-@/missing.mp4-https://example.com/one-Game One;2-file:///etc/hostname-https://example.com/two-Two");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(PumpUntil([&] { return CountLines("Download Error: ") == 2; }));
    std::vector<std::string> errors = InfoLines({"Download Error: "});
    // The two downloads run side by side and may fail in either order, so the messages are
    // searched for rather than compared by position.
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Download Error: HTTP/1.1 404 Not Found"), errors.end())
        << ::testing::PrintToString(errors);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Download Error: only http and https addresses are fetched"),
              errors.end());
    EXPECT_FALSE(fs::exists(Cache(1)));
    EXPECT_FALSE(fs::exists(Cache(2)));
}

TEST_F(CrossAdsDownloadTest, AnOversizeVideoIsRefused) {
    ServeList("1-@/one.mp4-https://example.com/one-Game One");
    // The limit is lowered in the callback handed to StartGame, so it can be in force before the
    // list is fetched.
    StartGame(server.Url("/config"), [] { CrossAdsManager::DownloadLimits().maxBytes = 4096; });
    ASSERT_TRUE(WaitForLine("Download Error: "));
    EXPECT_TRUE(log.Contains("Download Error: larger than 4096 bytes"));
    ASSERT_TRUE(WaitForDownloads());
    EXPECT_FALSE(fs::exists(Cache(1)));
    EXPECT_TRUE(PartFiles().empty());
    // The limits are reached through a static function and outlive this game, so they are put back
    // for the tests that follow.
    CrossAdsManager::DownloadLimits() = net::Limits{32 << 20, 120, 15};
}

TEST_F(CrossAdsDownloadTest, ASecondRunShowsTheCachedPromoWithTheServerDown) {
    ServeList("1-@/one.mp4-https://example.com/one-Game One");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Completed Download!"));
    StopGame();
    // The url keeps its port after the stop, so the next start asks an address where nobody
    // answers and has to live from the store and the cache.
    server.Stop();
    log.Clear();
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Fetch failed for unknown reason"));
    ASSERT_NE(ViewController::Instance, nullptr);
    ViewController::Instance->ShowMain();
    CrossAdsManager* m = CrossAdsManager::Instance();
    ASSERT_NE(m, nullptr);
    auto texture = video::TextureAt(CrossAdsManager::kViewTexture);
    uint64_t before = texture->serial();
    // A serial more than 3 higher means the picture keeps changing, so the clip is playing and not
    // just loaded.
    ASSERT_TRUE(PumpUntil([&] { return texture->serial() > before + 3; }));
    // The panel sits in the main menu's slot, revealed, with the name and the picture.
    MainView* menu = ViewController::Instance->mainView->GetComponent<MainView>();
    ASSERT_NE(menu, nullptr);
    engine::GameObject* panel = m->crossAdsPrefab->gameObject();
    EXPECT_EQ(panel->parent(), menu->crossAds->container.get());
    EXPECT_TRUE(m->viewFrame->activeInHierarchy());
    EXPECT_EQ(m->textGameName->text, "Game One");
    // The panel is revealed over time; the scale and alpha are read once that has had time to
    // finish.
    PumpFor(0.4);
    EXPECT_FLOAT_EQ(m->viewFrame->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(m->viewFrameCanvasGroup->alpha, 1.0f);
    bool drawn = false;
    // The pixels are RGBA, four bytes each, so index 3 and every fourth after it is an alpha. One
    // opaque pixel is enough.
    for (size_t i = 3; i < texture->pixels().size(); i += 4) drawn = drawn || texture->pixels()[i] == 255;
    EXPECT_TRUE(drawn);

    // Without internet a tap says so and opens nothing.
    engine::device::SetReachabilityOverride(engine::device::Reachability::NotReachable);
    m->crossAdsPrefab->ClickCrossAds();
    // The override applies to the whole process, so it is lifted right after the tap and before
    // the check.
    engine::device::SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(m->textGameName->text, "Connect Internet!");
}

TEST_F(CrossAdsDownloadTest, NothingCachedLeavesThePanelInvisibleButTheContainerScaled) {
    StartGame("Settings/RemoteConfigValues");
    PumpUntil([] { return CrossAdsManager::Instance()->crossAdsPrefab.get() != nullptr; });
    MainView* menu = ViewController::Instance->mainView->GetComponent<MainView>();
    engine::GameObject* slot = menu->crossAds->container.get();
    Bridge::Instance()->ShowCrossAds(slot, 0.8f, 0.5f);
    PumpFor(0.2);
    engine::Engine& e = *engine_;
    // A whole second gives the container time to reach its scale, and the panel time to appear if
    // it wrongly did.
    e.RunSeconds(1.0f);
    CrossAdsManager* m = CrossAdsManager::Instance();
    EXPECT_FLOAT_EQ(slot->transform().localScale().x, 0.8f);
    EXPECT_EQ(m->crossAdsPrefab->gameObject()->parent(), slot);
    EXPECT_FLOAT_EQ(m->viewFrame->transform().localScale().x, 0.0f);
    EXPECT_EQ(m->input, nullptr);
}

TEST_F(CrossAdsDownloadTest, ThePanelKeepsItsSizeOnScreenFromOneContainerToAnother) {
    StartGame("Settings/RemoteConfigValues");
    ASSERT_TRUE(PumpUntil([] { return CrossAdsManager::Instance()->crossAdsPrefab.get() != nullptr; }));
    CrossAdsManager* m = CrossAdsManager::Instance();
    engine::GameObject* panel = m->crossAdsPrefab->gameObject();
    // The scale on screen before the panel is moved into a container is the reference for the
    // checks below.
    float onCanvas = panel->transform().lossyScale().x;
    MainView* menu = ViewController::Instance->mainView->GetComponent<MainView>();
    engine::GameObject* a = menu->crossAds->container.get();
    // The second container shares the first one's parent, so the two differ only in their own
    // scale and rotation.
    engine::GameObject* b = engine::ui::CreateElement("Other", a->parent());
    b->transform().SetLocalEulerAngles({0, 0, 30});
    Bridge::Instance()->ShowCrossAds(a, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(panel->transform().lossyScale().x, onCanvas);
    Bridge::Instance()->ShowCrossAds(b, 0.5f, 0.5f);
    EXPECT_EQ(panel->parent(), b);
    // The panel's own scale has to make up for that of its container. Passing through a rotated
    // parent costs some rounding, hence the tolerance.
    EXPECT_NEAR(panel->transform().lossyScale().x, onCanvas, 1e-5);
    // A local angle of zero means the panel takes on the container's turn of 30 degrees instead of
    // keeping its old direction.
    EXPECT_FLOAT_EQ(panel->transform().localEulerAngles().z, 0.0f);
    // Hiding hides the one panel, whichever container is named.
    Bridge::Instance()->HideCrossAds(nullptr);
    // activeSelf is the panel's own flag, so a hidden parent could not make this pass.
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ServicesTest, AttributionEventsFromTheBridgeReachTheEventLog) {
    StartGame("Settings/RemoteConfigValues");
    Bridge::Instance()->SendEventToAdjust("abc123");
    engine_->Frame();
    // trackedEvents() is reached through the local implementation, so the cast fails the test if
    // another service is installed.
    auto* attr = dynamic_cast<attribution::LocalService*>(&attribution::Get());
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(attr->trackedEvents(), std::vector<std::string>{"abc123"});
    std::ifstream events(dir.path() / "analytics_events.jsonl");
    std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    // The text fixes the order of the keys as well as their values. It is searched for, since
    // other events may stand in the same file.
    EXPECT_NE(all.find(R"({"event":"track","eventToken":"abc123","service":"attribution"})"), std::string::npos) << all;
}

TEST_F(CrossAdsDownloadTest, TheMainMenuDrawsTheVideoFrameInThePanel) {
    ServeList("1-@/one.mp4-https://example.com/one-Game One");
    StartGame(server.Url("/config"));
    ASSERT_TRUE(WaitForLine("Completed Download!"));
    ViewController::Instance->ShowMain();
    auto texture = video::TextureAt(CrossAdsManager::kViewTexture);
    uint64_t before = texture->serial();
    ASSERT_TRUE(PumpUntil([&] { return texture->serial() > before + 8; }));
    PumpFor(0.5);
    CrossAdsManager* m = CrossAdsManager::Instance();
    engine::GameObject* videoObj = nullptr;
    // Children are found by name, so renaming "Video" in the panel breaks this test.
    for (auto& c : m->viewFrame->children())
        if (c->name() == "Video") videoObj = c.get();
    ASSERT_NE(videoObj, nullptr);
    auto& rt = engine::ui::RectOf(*videoObj);
    engine::Rect r = rt.canvasRect();
    // The centre is taken from the laid-out rectangle, so the probe follows the panel if the
    // layout changes.
    engine::Vec2 centre = rt.canvas()->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    engine::Renderer* renderer = engine::Renderer::Get();
    ASSERT_NE(renderer, nullptr);
    engine::Image shot = renderer->Capture();
    ASSERT_FALSE(shot.empty());
    // The screen point is y up; the picture's rows run down. The panel's
    // middle shows the video, whose middle is the character, not the menu's teal.
    engine::Color seen = shot.At(static_cast<int>(centre.x), shot.height - 1 - static_cast<int>(centre.y));
    const auto& px = texture->pixels();
    // Byte offset of the middle pixel, four bytes per pixel: a 4 x 4 texture gives (2 x 4 + 2) x 4
    // = 40.
    size_t mid = (static_cast<size_t>(texture->height() / 2) * texture->width() + texture->width() / 2) * 4;
    engine::Color expected{px[mid] / 255.0f, px[mid + 1] / 255.0f, px[mid + 2] / 255.0f, 1};
    // The tolerance of 0.2, about 51 of 255 levels, leaves room for the scaling of the picture on
    // its way to the screen.
    EXPECT_NEAR(seen.r, expected.r, 0.2f);
    EXPECT_NEAR(seen.g, expected.g, 0.2f);
    EXPECT_NEAR(seen.b, expected.b, 0.2f);
    renderer->SaveScreenshot(dir / "menu.png");
}

TEST_F(CrossAdsDownloadTest, ThePlaceholderImageOfAContainerGoesAtOnce) {
    StartGame("Settings/RemoteConfigValues");
    engine_->Frame();
    MainView* menu = ViewController::Instance->mainView->GetComponent<MainView>();
    engine::GameObject* slot = menu->crossAds->container.get();
    // Stands in for a container's placeholder picture, which has to go once the panel is shown
    // there.
    slot->AddComponent<engine::ui::Image>()->SetColor({1, 0, 1, 1});
    Bridge::Instance()->ShowCrossAds(slot, 1.0f, 0.5f);
    engine_->Frame();
    EXPECT_EQ(slot->GetComponent<engine::ui::Image>(), nullptr);
}

// The command line reaches the service: the executable reads its
// configuration from the loopback server and caches the promo.
TEST_F(CrossAdsDownloadTest, RemoteConfigFlagReachesTheGame) {
    ServeList("6-@/one.mp4-https://example.com/six-Game Six");
    // The game runs as a separate process, so only its exit code, its log, its files and the
    // server's counts can be checked.
    std::string cmd = std::string(HANDHOLD_EXE) + " --headless --seconds 600 --data-dir " + dir.path().string() +
                      " --remote-config " + server.Url("/config");
    testing_support::CommandResult run = testing_support::RunCommand(cmd);
    ASSERT_EQ(run.code, 0) << run.out;
    std::ifstream in(dir.path() / "handhold.log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The logged value holds the real address, which shows that the list came from the loopback
    // server.
    EXPECT_NE(all.find("key: ad_inhouse - 6-" + server.Url("/one.mp4")), std::string::npos);
    EXPECT_NE(all.find("Completed Download!"), std::string::npos);
    EXPECT_TRUE(fs::exists(Cache(6)));
    EXPECT_EQ(server.Requests("/config"), 1);
}
