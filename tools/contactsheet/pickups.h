#pragma once
// The pickups, moving platforms and props section of the contact sheet.
namespace contactsheet {
// Height in world units the section takes below `top`.
constexpr float kPickupsHeight = 9.5f;
// Draws each pickup, mover and prop in its states, left to right, from `top` down.
void DrawPickups(float left, float right, float top);
}  // namespace contactsheet
