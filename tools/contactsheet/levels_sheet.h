#pragma once
// The levels pages of the contact sheet: every level that ships at its
// start, as the game draws it on a phone, with its number and title under it,
// twenty a page (contactsheet docs/levels.png --levels writes
// docs/levels-1.png, docs/levels-2.png, ...).
#include <string>

namespace contactsheet {

// Writes the pages next to `output` (its name with -1, -2, ... before the
// extension) and prints each page's path. Returns the exit code.
int WriteLevelPages(const std::string& output);

}  // namespace contactsheet
