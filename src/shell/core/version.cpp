// The game's version text, shown by --version.
namespace handhold {
const char* GameVersion() { return HANDHOLD_VERSION; }
}  // namespace handhold
