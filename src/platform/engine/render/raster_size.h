#pragma once
// The sizes SVG pictures are rasterised at: the longest side rounds up to a
// half-octave step from 16 pixels (16, 23, 32, 46, 64, 91, 128, ...), so
// one texture serves every size within a step, and a picture is never
// rasterised more than 1.42 times larger than it is shown.

namespace engine {

int RasterSide(float wantedSide);

}  // namespace engine
