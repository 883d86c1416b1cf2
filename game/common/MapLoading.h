#pragma once
// The background load of a map or of the menu that the lobby and the match manager share.

#include <string>

#include "engine/scene/Routine.h"

namespace dm {

class World;

// Holds the network messages, waits a second, builds the scene in the background at high
// priority and writes "Loading map: NAME" once it is built. The scene that awaits this routine
// ends when the new one replaces it, so the line is written just before the switch, not after.
Routine LoadMapInBackground(World& world, std::string levelName);

}  // namespace dm
