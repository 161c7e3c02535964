/*
 * Plays the levels in order with their recorded inputs and with taps on the game's own buttons.
 * PreparePlaythrough fills the plan before the game data is opened, PlaythroughStoreIsFresh looks
 * at the store once it can be read, and RunPlaythrough then repeats one round a level: replay,
 * wait for the win popup, tap next, wait for the next level. The waits read the controllers'
 * static instances and move the game on by calling the FrameStepper. The plan's destructor decides
 * at the end whether the data folder stays.
 */
#include "app/playthrough.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/automation.h"
#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "shell/screens/popup_win.h"
#include "shell/screens/rate_controller.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"
#include "shell/ui/base_button.h"

namespace fs = std::filesystem;

namespace {

// Frames of 1/60 s.
constexpr int kPopupFrames = 600;      // from the win to the popup's buttons, at most
constexpr int kNextLevelFrames = 300;  // from the press to the next level play, at most
// A player looks at the popup a moment before pressing: any other popup
// (the rating prompt) has opened by then.
constexpr int kLookFrames = 30;

std::string InputName(int level) { return "level_" + std::to_string(level) + ".jsonl"; }

// Null counts as not shown, so callers can pass a popup that does not exist yet.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

// A button ready for a finger: shown, grown to its full size and answering.
bool Ready(const engine::ui::Button* b) { return b && b->IsInteractable() && b->transform().localScale().x >= 0.999f; }

// A tap on the middle of a button, as a finger gives it.
void Tap(FrameStepper& step, engine::ui::Button& button) {
    auto& rt = engine::ui::RectOf(*button.gameObject());
    engine::ui::Canvas* canvas = rt.canvas();
    engine::Input* input = engine::Input::Get();
    // Without a canvas or an input system no frame passes here; the callers' loops still end,
    // because they count their own rounds.
    if (!canvas || !input) return;
    engine::Rect r = rt.canvasRect();
    // The middle of the rectangle in canvas units, turned into the screen position that pointer
    // events carry: a 100 by 40 button at (20, 10) is tapped at (70, 30).
    engine::Vec2 p = canvas->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    input->InjectPointer(engine::PointerEventType::Pressed, p);
    // Press and release fall in separate frames, and one more frame after the release lets the
    // game act on it before the caller looks again.
    step();
    input->InjectPointer(engine::PointerEventType::Released, p);
    step();
}

RatePopup* RatePrompt() { return RateController::instance ? RateController::instance->ratePopup.get() : nullptr; }

// Waits for the win popup's next button, closing the rating prompt ("Not now")
// when it comes up; false when the button never becomes ready.
bool WaitForNextButton(FrameStepper& step) {
    // Counts the rounds in a row with the next button ready and no rating prompt over it. Anything
    // else starts the count again: 29 good rounds and then the prompt mean 30 new ones.
    int looked = 0;
    for (int i = 0; i < kPopupFrames && !step.engine().quitRequested; ++i) {
        GameController* gc = GameController::Instance;
        PopupWin* popup = gc ? gc->popupWin.get() : nullptr;
        RatePopup* rate = RatePrompt();
        if (Shown(rate)) {
            looked = 0;
            // A prompt that does not allow closing yet is waited on with a plain step, like any
            // other frame.
            if (rate->allowClickClose && rate->btnClose) {
                Tap(step, *rate->btnClose);
                continue;
            }
        } else if (Shown(popup) && Ready(popup->btnNext.get())) {
            if (++looked >= kLookFrames) return true;
        } else {
            looked = 0;
        }
        step();
    }
    return false;
}

// A copy of the stored progress, so that the final check and the printed text speak of the same
// values.
struct Stored {
    int current, biggest;
    bool winAll;
};

Stored ReadStore() { return {LocalStore::CurrentLevel(), LocalStore::BiggestPlayLevel(), LocalStore::IsWinAll()}; }

std::string Describe(const Stored& s) {
    return "level " + std::to_string(s.current) + " current, " + std::to_string(s.biggest) + " unlocked" +
           (s.winAll ? ", every level won" : "");
}

}  // namespace

// Removes the folder only if this run made it and RunPlaythrough has cleared keepDataDir. The
// store is closed before its folder goes, and the error code keeps a failed removal from throwing
// out of a destructor.
PlaythroughPlan::~PlaythroughPlan() {
    if (ownDataDir.empty() || keepDataDir) return;
    engine::SettingsStore::Close();
    std::error_code ec;
    fs::remove_all(ownDataDir, ec);
}

bool PreparePlaythrough(const Options& o, PlaythroughPlan& plan, std::string& dataDir, std::string& error) {
    const fs::path dir = o.playthroughDir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "--playthrough " + o.playthroughDir + ": not a folder";
        return false;
    }
    // The game plays on while the next level has a template.
    int levels = 0;
    // Stops at the first gap: with templates for levels 1, 2, 3 and 5, `levels` is 3.
    while (levels < LocalStore::TotalLevel &&
           engine::resources::Find("Levels/level_" + std::to_string(levels + 1), {".json"}))
        ++levels;
    if (levels == 0) {
        error = "no level ships with this game (no Levels/level_1)";
        return false;
    }
    // Counted first so that a folder without any input gets a message about the folder, while a
    // single missing file is named by the loop below.
    int present = 0;
    for (int n = 1; n <= levels; ++n)
        if (fs::exists(dir / InputName(n), ec)) ++present;
    if (present == 0) {
        error = "--playthrough " + o.playthroughDir + ": no level inputs in it (" + InputName(1) + " to " +
                InputName(levels) + ")";
        return false;
    }
    for (int n = 1; n <= levels; ++n) {
        std::string file = (dir / InputName(n)).string();
        if (!fs::exists(file, ec)) {
            error = "--playthrough " + o.playthroughDir + ": no input for level " + std::to_string(n) + " (" +
                    InputName(n) + ")";
            return false;
        }
        double last = 0;
        // Each file is checked before the game starts, so a bad line in a late level shows now and
        // not after the levels before it have been played.
        if (!CheckRecordedInput(file, last, error)) return false;
        // Both lists grow together: index n - 1 belongs to level n in each.
        plan.inputs.push_back(file);
        plan.lastTimes.push_back(last);
    }
    dataDir = o.dataDir;
    if (dataDir.empty()) {
        // Never the player's own progress: a new folder, as a new player's phone.
        std::string pattern = (fs::temp_directory_path(ec) / "handhold-playthrough-XXXXXX").string();
        // mkdtemp creates the folder and writes its unique ending over the six X's, so `pattern`
        // holds the real path afterwards.
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a data folder for the play-through under " + fs::temp_directory_path(ec).string();
            return false;
        }
        // Set only for a folder made here; one given with --data-dir leaves ownDataDir empty and
        // is not removed.
        plan.ownDataDir = dataDir = pattern;
    }
    return true;
}

bool PlaythroughStoreIsFresh(std::string& error) {
    // Having level 1 unlocked counts as no progress, so a value of 1 passes and 2 does not.
    if (LocalStore::BiggestPlayLevel() > 1 || LocalStore::IsWinAll()) {
        error = "--playthrough starts from a new game, but the data folder holds progress (level " +
                std::to_string(LocalStore::BiggestPlayLevel()) + " unlocked): give it an empty --data-dir";
        return false;
    }
    return true;
}

int RunPlaythrough(engine::Engine& e, const Options& o, PlaythroughPlan& plan) {
    const auto startedAt = std::chrono::steady_clock::now();
    FrameStepper step(e, !o.headless);
    const int levels = static_cast<int>(plan.inputs.size());
    double playTime = 0;
    auto line = [](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    };
    // Prints the reason and yields exit code 1, so that a failed step is a single return.
    // keepDataDir is left true, which keeps the log; its path is printed only when the run made
    // the folder itself.
    auto stop = [&](const std::string& why) {
        std::string log = plan.ownDataDir.empty() ? "" : " (log: " + (plan.ownDataDir / "handhold.log").string() + ")";
        line("stopped " + why + log);
        return 1;
    };
    if (!WaitForLevelPlay(step)) return stop("before level 1: no level could be loaded");
    // The loop has no condition of its own: it is left by the break at the game's last level or by
    // a return.
    for (int n = 1;; ++n) {
        GameController* gc = GameController::Instance;
        if (GameManager::CurrentLevel != n)
            return stop("at level " + std::to_string(n) + ": the game opened level " +
                        std::to_string(GameManager::CurrentLevel));
        // Ten seconds past the last event give the level time to finish: a last event at 42.5 s
        // makes the limit 52.5 s. --seconds replaces this for each level.
        double limit = o.seconds ? *o.seconds : plan.lastTimes[n - 1] + 10.0;
        ReplayResult r = PlayRecordedInput(step, plan.inputs[n - 1], limit);
        if (r.kind == ReplayResult::Kind::Fault) {
            std::fprintf(stderr, "handhold: %s\n", r.error.c_str());
            return 2;
        }
        // Tested before the outcome, so that a closed window is not reported as an input that
        // fails to win.
        if (e.quitRequested)
            return stop("at level " + std::to_string(n) + ": the game was asked to quit (window closed)");
        char outcome[64];
        std::snprintf(outcome, sizeof outcome, "outcome %s %.2f", r.name(), r.time);
        line("level " + std::to_string(n) + " " + outcome);
        playTime += r.time;
        if (r.kind != ReplayResult::Kind::Win)
            return stop("at level " + std::to_string(n) + ": its input does not win it (" + InputName(n) + ")");
        if (!WaitForNextButton(step))
            return stop("at level " + std::to_string(n) + ": the win popup's next button never came up");
        // The last level's popup is left open, because the checks after the loop read its title.
        if (n == LocalStore::TotalLevel) break;
        Tap(step, *gc->popupWin->btnNext);
        bool went = false;
        for (int i = 0; i < kNextLevelFrames && !went; ++i) {
            ViewController* vc = ViewController::Instance;
            if (vc && vc->viewState == ViewState::SelectLevel) break;
            // The next level counts as open only when it is playing, has no outcome yet and bears
            // the next number; the level just won fails this test.
            went = gc->IsPlaying && gc->lastOutcome == GameController::Outcome::None &&
                   GameManager::CurrentLevel == n + 1;
            if (!went) step();
        }
        ViewController* vc = ViewController::Instance;
        // Ending on the level list is expected only after the last level that has a template. The
        // folder is then given up, though the exit code is still 1; the list at an earlier level
        // falls through to the failure below.
        if (!went && vc && vc->viewState == ViewState::SelectLevel && n == levels) {
            // The levels there are were all won: the game ends its list early.
            plan.keepDataDir = false;
            line("stopped after level " + std::to_string(n) + " of " + std::to_string(LocalStore::TotalLevel) +
                 ": level " + std::to_string(n + 1) +
                 " is not made yet and the game shows its level list; stored: " + Describe(ReadStore()));
            return 1;
        }
        if (!went)
            return stop("after level " + std::to_string(n) + ": the next button did not open level " +
                        std::to_string(n + 1));
        // Going on from here would read past the end of the plan's lists.
        if (n == levels) return stop("at level " + std::to_string(n + 1) + ": it has no input");
    }
    // The last level is won: the popup says the game is over, and the store
    // remembers every level won.
    GameController* gc = GameController::Instance;
    engine::ui::Text* title = gc->popupWin->txtTitle.get();
    std::string heading = title ? title->text : "";
    Stored s = ReadStore();
    const int last = LocalStore::TotalLevel;
    if (heading != PopupWin::kGameComplete)
        return stop("at the end: the last level's popup says \"" + heading + "\", not \"" + PopupWin::kGameComplete +
                    "\"");
    // All three values have to agree: the win flag set, and both the unlocked and the current
    // level equal to the last one.
    if (!s.winAll || s.biggest != last || s.current != last)
        return stop("at the end: the store holds " + Describe(s) + ", not level " + std::to_string(last) +
                    " current and every level won");
    double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.1f s of level play, %.1f s real time", playTime, real);
    line("game complete: " + std::to_string(last) + " levels won in " + figures + "; \"" + heading +
         "\"; stored: " + Describe(s));
    plan.keepDataDir = false;
    return 0;
}
