#pragma once
// Writes an RGB picture as a PNG of at most 256 colours: a page of game
// frames is a tenth of its true-colour size and looks the same.
#include <cstdint>
#include <string>
#include <vector>

namespace contactsheet {

// `rgb` holds width x height pixels, rows from the top, 3 bytes a pixel.
bool SavePalettePng(const std::vector<uint8_t>& rgb, int width, int height, const std::string& path,
                    std::string& error);

}  // namespace contactsheet
