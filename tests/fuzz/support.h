#pragma once
// What the fuzz targets share: a scratch folder of their own, quiet logs.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A folder for this process's files, made on first use.
const std::string& ScratchDir();
// Writes `size` bytes to `file`, replacing it.
void WriteFile(const std::string& file, const uint8_t* data, size_t size);
// Sends the game's log where the fuzz scripts silence it: a fuzzer writes millions of refusals.
void QuietLog();

}  // namespace fuzz
