#pragma once
// Moved to engine/world/World.h; this forward keeps branches in flight building until they
// land, and goes away with them.
#include "engine/world/World.h"
