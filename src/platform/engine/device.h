#pragma once
// What the game asks of the device: the persistent data folder, the app's
// package identifier, opening a web or mail address, whether the internet is
// reachable, vibration and the target frame rate.
#include <optional>
#include <string>
#include <string_view>

namespace engine::device {

// The persistent data folder (settings store, log, cached videos), without a
// trailing separator. By default SDL's preference path for "Handhold";
// created when first asked for.
std::string DataDir();
// Moves the data folder to `dir` (the --data-dir flag), creating it; an empty
// `dir` goes back to the default. False, with an error in the log, when the
// folder cannot be created (the previous folder stays).
bool SetDataDir(const std::string& dir);

// The app's package identifier, "com.handhold.game" unless set.
std::string PackageIdentifier();
void SetPackageIdentifier(std::string id);

// Only http, https and mailto addresses are opened: an http(s) address needs a
// host, a mailto address a recipient, and none may hold spaces or control
// characters.
bool IsOpenableAddress(std::string_view address);
// Hands the address to the desktop's opener ("xdg-open" unless set) as its
// one argument, without a shell, and returns at once. False, with a warning,
// when the address is refused or the opener cannot be started.
bool OpenAddress(const std::string& address);
// The program that opens addresses, looked up on PATH when it has no '/'.
void SetAddressOpener(std::string program);

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
// Whether a network that can reach the internet is up: a non-loopback
// interface with a routable address. Answers at once, never waits on the network.
Reachability InternetReachability();
// Fixes the answer of InternetReachability (tests, automation); nothing
// (std::nullopt) goes back to the real check.
void SetReachabilityOverride(std::optional<Reachability> value);

// This device has no vibration motor: a vibration is an info line "vibrate"
// in the log, counted.
void Vibrate();
int VibrateCount();

// The frame rate the loop aims for, on the current engine. Zero or less asks
// for the default of 60.
void SetTargetFrameRate(int fps);
int TargetFrameRate();

}  // namespace engine::device
