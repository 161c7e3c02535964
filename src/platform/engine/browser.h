#pragma once
// What only the browser build does: saved data lives in the page's IndexedDB
// (the page mounts it over the data folder before the game starts), so a
// change written to a file must be copied there to outlive a reload. On the
// desktop these do nothing.
namespace engine::browser {

// Copies the data folder to IndexedDB once the current frame is done; many
// calls in one frame make one copy.
void PersistDataSoon();
// Opens `address` in a new tab of the browser. False when the page refused.
bool OpenInNewTab(const char* address);
// Whether the browser says it is online.
bool Online();

}  // namespace engine::browser
