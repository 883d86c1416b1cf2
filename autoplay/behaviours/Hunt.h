#pragma once
// The creature's behaviour, for the autoplay player who is the regenerated enemy of a Massacre
// room: run down the nearest of the other players over the navigation mesh and strike when
// he is within reach and in front.

#include <memory>

#include "autoplay/Behaviour.h"

namespace dm::autoplay {

std::unique_ptr<Behaviour> MakeHunt();

}  // namespace dm::autoplay
