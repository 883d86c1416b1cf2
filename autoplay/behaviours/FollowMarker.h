#pragma once
// The campaign: the player follows the objective marker on his screen. He turns toward it (to
// the side of the screen edge it sits on when the objective is behind him) and walks that way;
// when the "get" button shows he stops, presses "Get" and waits for the item to be taken.

#include <memory>

#include "autoplay/Behaviour.h"

namespace dm::autoplay {

std::unique_ptr<Behaviour> MakeFollowMarker();

// The heading, in degrees (0 along +z, 90 along +x), of the marker the player sees.
float MarkerHeading(const Senses& senses);

}  // namespace dm::autoplay
