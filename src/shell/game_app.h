#pragma once
// Puts the game together on an engine: the subsystems, the persistent data
// and the main scene. The executable, the tests and the tools all start the
// game through here, so they run the same game.
#include <optional>
#include <string>

#include "platform/ads/local_network.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

struct GameSetup {
    bool headless = true;
    // Persistent data (settings, log, analytics); empty: the user's data folder.
    std::string dataDir;
    // Play this level instead of the highest unlocked one (not stored).
    std::optional<int> level;
    // Headless picture size, and whether every frame is drawn: off, since
    // nothing looks at a headless frame but a capture or a screenshot, which
    // draws its own (a headless run at a thousand times real time draws nothing).
    int width = 540, height = 960;
    bool drawEveryFrame = false;
    // How the local ad network behaves; unset: its settings file ("Settings/AdNetwork").
    std::optional<ads::LocalNetworkSettings> adNetwork;
    // Where the remote configuration is read from (the --remote-config flag);
    // unset: its settings file ("Settings/RemoteConfig").
    std::optional<std::string> remoteConfigAddress;
};

// Adds input, physics, audio, the UI's events, tweens and the renderer.
void AddGameSubsystems(engine::Engine& engine, const GameSetup& setup);
// Opens the settings store, the log file and the event log in the data
// folder, and installs the outside services' local implementations
// (analytics, remote configuration, push, attribution, social) as their
// settings files ("Settings/RemoteConfig", "Settings/Services") say.
bool OpenGameData(const GameSetup& setup, std::string* error = nullptr);
// Starts reading on worker threads what the first level play needs: the
// template of the level asked for (setup.level) and the character's pose
// skeleton, the largest file a level reads. Called once the data folder is
// open, so that the reads run alongside the start-up of the engine and are
// done before the first level shows.
void ReadAheadForPlay(const GameSetup& setup);
// Creates the main scene ("Scenes/Main"); null (with a logged reason) when it cannot.
engine::GameObject* LoadMainScene(const GameSetup& setup);
// The resource path of the main scene.
constexpr const char* kMainScene = "Scenes/Main";
