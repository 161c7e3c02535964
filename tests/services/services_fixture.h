#pragma once
// The whole game, headless, on a fresh data folder, with a loopback HTTP
// server the test fills. The services work on threads of their own, so the
// fixture runs frames while real time passes until what it waits for happens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/engine.h"
#include "services/loopback_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

class ServicesTest : public ::testing::Test {
protected:
    void TearDown() override { StopGame(); }

    // Starts a run reading the remote configuration from `remoteConfig`;
    // `beforeScene` runs once the services are installed, before the scene.
    void StartGame(const std::string& remoteConfig, const std::function<void()>& beforeScene = {});
    // Ends the run as quitting the app does (the data folder stays).
    void StopGame();

    // Runs frames until `done` holds or `seconds` of real time have passed.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 10);
    void PumpFor(double seconds);
    bool WaitForLine(const std::string& part, double seconds = 10) {
        return PumpUntil([&] { return log.Contains(part); }, seconds);
    }
    // The info lines, in order, that begin with any of `prefixes`.
    std::vector<std::string> InfoLines(const std::vector<std::string>& prefixes) const;
    int CountLines(const std::string& prefix) const;

    // The configuration the server hands out at "/config".
    void ServeConfig(const std::string& json);

    testing_support::TempDir dir;
    testing_support::LogCapture log;
    testing_support::LoopbackServer server;
    std::unique_ptr<engine::Engine> engine_;
};
