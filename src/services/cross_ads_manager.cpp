/*
 * Keeps the promoted games' videos on disk and plays a random one in a panel. A list passed to
 * InitCrossAds is queued, parsed and compared with what is stored, and missing videos are fetched
 * on background threads whose results return through the queue drained in Update. ShowCrossAds
 * chooses from the settings store and the disk, not from the list in memory, so promotions saved
 * in an earlier run can appear before a new list arrives. Start has to build the panel first;
 * until then, showing and hiding do nothing to it.
 */
#include "services/cross_ads_manager.h"

#include <filesystem>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/device.h"
#include "platform/engine/log.h"
#include "platform/engine/read_ahead.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/templates.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/tween.h"
#include "platform/video/video_player.h"
#include "services/cross_ads_prefab.h"
#include "shell/core/resources_cache.h"

HH_COMPONENT(CrossAdsManager, "CrossAdsManager");

namespace fs = std::filesystem;

namespace {
constexpr float kRevealSeconds = 0.35f;

engine::SettingsStore& Store() { return engine::SettingsStore::Get(); }
std::string InfoKey(int index) { return std::string(CrossAdsManager::kInfoKey) + std::to_string(index); }

// An error while looking counts as "no such file" instead of throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Through the resource cache, which has them parsed already when they were read ahead.
engine::GameObject* Place(const std::string& path, engine::GameObject* parent) {
    auto asset = ResourcesCache::Load<engine::TemplateAsset>(path);
    return asset ? engine::templates::Instantiate(*asset, parent) : nullptr;
}

// Downloads that a crash or a kill cut short leave "cacheN.mp4.part-K" behind.
void RemoveUnfinishedDownloads(const std::string& dir) {
    std::error_code ec;
    // The loop also ends quietly when the folder cannot be opened or read further, as `ec` is
    // tested before each step.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Both parts of the name must match, so a finished "cache3.mp4" is kept.
        if (name.rfind("cache", 0) == 0 && name.find(".mp4.part") != std::string::npos) {
            // A separate error code: a file that cannot be removed must not end the loop, which
            // stops on `ec`.
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}
}  // namespace

// Returned by reference, so the limits can be changed; DownloadVideo copies them, so a change
// reaches only downloads started afterwards.
net::Limits& CrossAdsManager::DownloadLimits() {
    static net::Limits limits{32 << 20, 120, 15};
    return limits;
}

int CrossAdsManager::CrossAdsTotal() { return Store().GetInt(kTotalKey, 0); }
void CrossAdsManager::SetCrossAdsTotal(int total) { Store().SetInt(kTotalKey, total); }

// An empty slot gives null without a message, while a stored text that cannot be read is logged as
// well.
std::shared_ptr<CrossAdsInfo> CrossAdsManager::LoadCrossAdsInfo(int index) {
    std::string text = Store().GetString(InfoKey(index), "");
    if (text.empty()) return nullptr;
    auto info = CrossAdsInfo::FromJson(text);
    if (!info) engine::log::Error("Can't load Cross Ads Info");
    return info;
}

// `index` is the position in the list, not the promotion's id. The video file, by contrast, is
// named after the id, which is why ProcessList checks both.
void CrossAdsManager::SaveCrossAdsInfo(const CrossAdsInfo& crossAdsInfo, int index) {
    Store().SetString(InfoKey(index), crossAdsInfo.ToJson());
    Store().Save();
}

std::string CrossAdsManager::GetCachePath(const CrossAdsInfo& adsInfo) {
    std::string pattern = VideoCachePath;
    // The pattern must contain "{0}": without it find() gives npos and replace() throws.
    pattern.replace(pattern.find("{0}"), 3, std::to_string(adsInfo.id));
    return engine::device::DataDir() + pattern;
}

void CrossAdsManager::Start() {
    // 1. The video player, looping into the panel's texture; its sound would
    // go to an audio source, and none is attached.
    video::VideoPlayer* player = gameObject()->GetComponent<video::VideoPlayer>();
    if (!player) player = gameObject()->AddComponent<video::VideoPlayer>();
    player->isLooping = true;
    player->audioOutputMode = video::AudioOutputMode::AudioSource;
    player->targetTexture = kViewTexture;
    videoPlayer = player;
    // A promise cannot be copied, but a job held in a std::function must be, so the job shares it
    // by pointer. The future is a shared one because several downloads may wait on it.
    auto tidied = std::make_shared<std::promise<void>>();
    tidied_ = tidied->get_future().share();
    // A short job for the read-ahead threads, which are there already,
    // rather than a thread of its own made for it; a download waits for it.
    auto tidy = [dir = engine::device::DataDir(), tidied] {
        RemoveUnfinishedDownloads(dir);
        // Releases the waiting downloads, so it has to be reached once, by whichever of the two
        // routes below runs the job.
        tidied->set_value();
    };
    // When the read-ahead threads do not take the job, it falls back to the download jobs.
    if (!engine::read_ahead::Queue("unfinished downloads", engine::read_ahead::Rank::First, tidy))
        downloads_.Start([tidy](const std::atomic<bool>&) { tidy(); });

    // 2-3. The canvas, and the panel on it.
    engine::GameObject* canvas = Place(kCanvasTemplate, gameObject());
    engine::GameObject* panel = canvas ? Place(kPanelTemplate, canvas) : nullptr;
    CrossAdsPrefab* prefab = panel ? panel->GetComponent<CrossAdsPrefab>() : nullptr;
    // One check covers a missing canvas, panel or component, since each of them leaves `prefab`
    // null. The panel handles then stay empty and the show and hide methods return early, but
    // videos can still be downloaded.
    if (!prefab) {
        engine::log::Error("the cross-promotion panel could not be made");
        return;
    }
    crossAdsPrefab = prefab;
    engine::log::Info("Init CrossAdsPrefab");

    // 4. The frame starts invisible, at its picture's own size.
    viewFrame = prefab->viewFrame;
    textGameName = prefab->textGameName;
    objCrossAds = prefab->objCrossAds;
    if (engine::GameObject* frame = viewFrame.get()) {
        viewFrameCanvasGroup = frame->GetComponent<engine::ui::CanvasGroup>();
        if (!viewFrameCanvasGroup) viewFrameCanvasGroup = frame->AddComponent<engine::ui::CanvasGroup>();
        auto* image = frame->GetComponent<engine::ui::Image>();
        engine::Renderer* renderer = engine::Renderer::Get();
        if (image && renderer && !image->sprite.empty()) {
            engine::Vec2 size = renderer->context().ImageSize(image->sprite);
            // A size that is not positive is ignored, and the frame keeps the one from its layout.
            if (size.x > 0 && size.y > 0) engine::ui::RectOf(*frame).SetSizeDelta(size);
        }
        frame->transform().SetLocalScale({0, 0, 0});
        viewFrameCanvasGroup->alpha = 0;
    }
    // 5.
    HideCrossAds();
}

void CrossAdsManager::Update() { ExecuteOnMainThread->Drain("CrossAdsManager"); }

void CrossAdsManager::OnDestroy() {
    // Raises the stop flag that the downloads watch and waits for their threads before the base
    // class does its own clean-up.
    downloads_.StopAll();
    SingletonServices<CrossAdsManager>::OnDestroy();
}

void CrossAdsManager::InitCrossAds(const std::string& value) {
    engine::log::Info("Init Cross Ads");
    engine::Handle<CrossAdsManager> self = this;
    // The text is copied into the job, so the caller's string need not outlive the call.
    ExecuteOnMainThread->Post([self, value] {
        if (CrossAdsManager* m = self.get()) m->ProcessList(value);
    });
}

void CrossAdsManager::ProcessList(const std::string& value) {
    if (value.empty()) return;
    CrossAdsList parsed = ParseCrossAdsList(value);
    for (auto& e : parsed.entries) listCrossAdsInfo.push_back(e);
    // Leaves before the stored total is touched, so promotions saved earlier can still be shown
    // after a malformed list.
    if (!parsed.complete) {
        engine::log::Warning("the promotion list is malformed after {} entries; nothing is downloaded",
                             parsed.entries.size());
        return;
    }
    if (!listCrossAdsInfo.empty()) SetCrossAdsTotal(static_cast<int>(listCrossAdsInfo.size()));
    for (size_t i = 0; i < listCrossAdsInfo.size(); ++i) {
        int index = static_cast<int>(i);
        std::shared_ptr<CrossAdsInfo> stored = LoadCrossAdsInfo(index);
        const std::shared_ptr<CrossAdsInfo>& entry = listCrossAdsInfo[i];
        std::string cache = GetCachePath(*entry);
        // Fetched when the slot is empty, holds another promotion or has lost its video. If slot 0
        // holds id 3 and the list now starts with id 5, the video for 5 is fetched and slot 0 is
        // rewritten once it has arrived.
        if (!stored || stored->id != entry->id || !FileExists(cache)) {
            std::error_code ec;
            // Having nothing to remove is normal here, so the error is ignored.
            fs::remove(cache, ec);
            DownloadVideo(entry, index);
        }
    }
}

void CrossAdsManager::DownloadVideo(std::shared_ptr<CrossAdsInfo> crossAdsInfo, int index) {
    if (!crossAdsInfo || crossAdsInfo->videoUrl.empty()) return;
    engine::log::Info("Downloading...{}", crossAdsInfo->videoUrl);
    // Raised before the job starts and lowered by the queued result, whether the download worked
    // or not.
    ++downloadsRunning_;
    engine::Handle<CrossAdsManager> self = this;
    std::shared_ptr<MainThreadQueue> queue = ExecuteOnMainThread;
    std::string url = crossAdsInfo->videoUrl;
    std::string path = GetCachePath(*crossAdsInfo);
    net::Limits limits = DownloadLimits();
    std::shared_future<void> tidied = tidied_;
    // The job works on copies taken here and does not reach into the manager from its own thread.
    downloads_.Start([=](const std::atomic<bool>& stop) {
        // Otherwise the tidying could delete the partial file this download is writing. The future
        // is not valid if Start has not run yet.
        if (tidied.valid()) tidied.wait();
        // The file appears under its cache name only once it is whole.
        net::Response r = net::Download(url, path, limits, &stop);
        std::string error = r.error;
        queue->Post([self, crossAdsInfo, index, error] {
            CrossAdsManager* m = self.get();
            if (!m) return;
            --m->downloadsRunning_;
            if (!error.empty()) {
                engine::log::Info("Download Error: {}", error);
                return;
            }
            // Written only after the video is complete. A failed download leaves the slot as it
            // was, so the next list that names the promotion tries again.
            SaveCrossAdsInfo(*crossAdsInfo, index);
            engine::log::Info("Completed Download!");
        });
    });
}

// Moves the panel into the container, resets it to invisible, picks a promotion and schedules
// Reveal. If no video is cached it stops before the scheduling, and the frame stays at zero scale.
void CrossAdsManager::ShowCrossAds(engine::GameObject* containter, float delay) {
    if (!containter) return;
    // 1. Drawn above its siblings.
    containter->transform().SetAsLastSibling();
    CrossAdsPrefab* prefab = crossAdsPrefab.get();
    engine::GameObject* frame = viewFrame.get();
    if (!prefab || !frame) return;
    engine::Handle<CrossAdsManager> self = this;
    // Set again on each show, through a handle, so a click after the manager is gone does nothing.
    prefab->OnClickCross = [self] {
        if (CrossAdsManager* m = self.get()) m->LoadLinkGame();
    };
    // 4. Into the container, keeping its size on screen; centred, upright.
    engine::GameObject* panel = prefab->gameObject();
    panel->transform().SetParent(&containter->transform(), true);
    auto& rt = engine::ui::RectOf(*panel);
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetAnchoredPosition({0, 0});
    panel->transform().SetLocalPosition({0, 0, 0});
    panel->transform().SetLocalEulerAngles({0, 0, 0});
    // 5.
    frame->transform().SetLocalScale({0, 0, 0});
    // Reset on every show, because an earlier Reveal left the frame at full size and opacity.
    if (auto* group = viewFrameCanvasGroup.get()) group->alpha = 0;
    engine::ui::RectOf(*frame).SetAnchoredPosition({0, 0});
    frame->transform().SetLocalPosition({0, 0, 0});
    panel->SetActive(true);
    // 6-7. Only promos whose video is on disk.
    std::vector<std::shared_ptr<CrossAdsInfo>> cached;
    // The total counts the listed entries, not the finished videos. With 3 slots and the second
    // still downloading, two candidates remain.
    int total = CrossAdsTotal();
    for (int i = 0; i < total; ++i)
        if (auto info = LoadCrossAdsInfo(i); info && FileExists(GetCachePath(*info))) cached.push_back(info);
    if (cached.empty()) return;
    // 8.
    input = cached[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cached.size()) - 1))];
    // Only the address is set now; playback starts in Reveal, after the delay.
    if (auto* player = videoPlayer.get()) player->url = GetCachePath(*input);
    // 9. Game time, like the rest of the panel's timing.
    tween::DelayedCall(delay,
                       [self] {
                           if (CrossAdsManager* m = self.get()) m->Reveal();
                       })
        .SetUpdate(false)
        .SetTarget(gameObject());
}

// Looks the objects up again, because they may have been destroyed during the delay. Scale and
// opacity then grow together from the zero values set by ShowCrossAds.
void CrossAdsManager::Reveal() {
    CrossAdsPrefab* prefab = crossAdsPrefab.get();
    engine::GameObject* frame = viewFrame.get();
    if (!prefab || !frame) return;
    if (engine::GameObject* content = objCrossAds.get()) {
        content->SetActive(true);
        content->transform().SetLocalScale({1, 1, 1});
    }
    frame->SetActive(true);
    tween::Scale(frame, {1, 1, 1}, kRevealSeconds).SetEase(prefab->curveIn);
    if (auto* group = viewFrameCanvasGroup.get()) tween::Fade(group, 1.0f, kRevealSeconds).SetEase(tween::Ease::InQuad);
    if (auto* player = videoPlayer.get()) player->Play();
    if (auto* label = textGameName.get()) label->SetText(input ? input->gameName : "");
}

// Switches the objects off without destroying them, so the same panel serves the next show. Start
// also ends with this call, which keeps the new panel hidden.
void CrossAdsManager::HideCrossAds() {
    CrossAdsPrefab* prefab = crossAdsPrefab.get();
    if (!prefab) return;
    prefab->gameObject()->SetActive(false);
    if (auto* frame = viewFrame.get()) frame->SetActive(false);
    if (auto* content = objCrossAds.get()) content->SetActive(false);
}

// Opens the page of the promotion picked by the last ShowCrossAds, or does nothing if none was
// picked. Without a connection the message takes the place of the game's name, and the next Reveal
// writes a name there again.
void CrossAdsManager::LoadLinkGame() {
    if (engine::device::InternetReachability() != engine::device::Reachability::NotReachable) {
        if (!input) return;
        // A promoted game's page is a web address and nothing else.
        if (!net::IsHttpAddress(input->gameUrl)) {
            engine::log::Warning("the promoted game's page \"{}\" is not a web address; not opened", input->gameUrl);
            return;
        }
        engine::device::OpenAddress(input->gameUrl);
    } else if (auto* label = textGameName.get()) {
        label->SetText(kConnectInternet);
    }
}
