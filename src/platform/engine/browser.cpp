#include "platform/engine/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page (web/shell.html) defines handholdPersist; without it (node, tests)
// there is nothing to copy to. The bodies are JavaScript, which clang-format
// would break apart (=== into == =).
// clang-format off
EM_JS(void, handhold_persist_soon, (), {
    if (typeof handholdPersist === 'function') handholdPersist();
});

EM_JS(int, handhold_open_tab, (const char* address), {
    if (typeof window === 'undefined') return 0;
    // noopener: the opened page cannot reach back into the game's.
    window.open(UTF8ToString(address), '_blank', 'noopener');
    return 1;
});

EM_JS(int, handhold_online, (), {
    return (typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0;
});
// clang-format on

namespace engine::browser {
void PersistDataSoon() { handhold_persist_soon(); }
bool OpenInNewTab(const char* address) { return handhold_open_tab(address) != 0; }
bool Online() { return handhold_online() != 0; }
}  // namespace engine::browser

#else

namespace engine::browser {
void PersistDataSoon() {}
bool OpenInNewTab(const char*) { return false; }
bool Online() { return false; }
}  // namespace engine::browser

#endif
