#pragma once
// The reduced-motion switch as the animations ask for it: no camera zoom or
// screen flash, and fades this much shorter.
#include "shell/store/local_store.h"

namespace motion {
constexpr float kReducedFadeFactor = 0.4f;
inline bool Reduced() { return LocalStore::ReducedMotion(); }
inline float Fade(float seconds) { return Reduced() ? seconds * kReducedFadeFactor : seconds; }
}  // namespace motion
