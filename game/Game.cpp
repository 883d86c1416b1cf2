// The game's components register themselves with the engine as they are linked in; this
// file anchors the game library for programs that link nothing else from it.
namespace dm {
const char* GameName() { return "Dreadmoor"; }
}  // namespace dm
