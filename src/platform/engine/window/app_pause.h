#pragma once
// Whether the app is paused because its window is minimised or hidden (or
// the app went to the background). The window loop stops running frames
// while paused; audio and anything else that must stop listens here.
#include <functional>

namespace engine {

bool AppPaused();
// Called by the window; listeners hear every change.
void SetAppPaused(bool paused);
// `listener(true)` when the app pauses, `listener(false)` when it resumes.
// Returns an id for RemoveAppPauseListener.
int AddAppPauseListener(std::function<void(bool paused)> listener);
void RemoveAppPauseListener(int id);

}  // namespace engine
