// Recorded input scripts (--input): the whole-text parser and the file
// reader that plays them line by line.
#include <string>

#include "shell/core/input_script.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = fuzz::ScratchDir() + "/run.jsonl";
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = InputScript::Parse(text, error);
    if (script)
        for (const auto& e : script->events) (void)InputScript::Line(e);

    fuzz::WriteFile(file, data, size);
    InputScriptReader reader;
    if (reader.Open(file, error)) {
        InputEvent e;
        size_t n = 0;
        while (reader.Next(e, error)) ++n;
        // Both readers agree on what a script holds.
        if (script && error.empty() && n != script->events.size()) __builtin_trap();
    }
    return 0;
}
