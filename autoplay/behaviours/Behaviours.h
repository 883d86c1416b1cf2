#pragma once
// The autoplay player's standard behaviours, most urgent first:
//
//   Hunt           the creature of a Massacre room runs down the nearest player (Hunt.h)
//   Unstick        jumps and sidesteps when the walk has gone nowhere for a while
//   Evade          backs away from a zombie too close to fight, and from the hunting pogrels
//   Fight          turns to the nearest zombie in sight and shoots it (or stabs it)
//   Reload         reloads an empty or nearly empty pistol when no zombie is near
//   Flashlight     keeps the light on, and loads a spare battery when it runs low
//   FetchPickUp    walks to a battery when the light runs low, a magazine when rounds do
//   GatherBananas  walks the navigation mesh to the nearest banana and takes it with "Get"
//   FollowMarker   in the campaign, walks where the objective marker points and takes the
//                  objective items with "Get"

#include <memory>
#include <vector>

#include "autoplay/Behaviour.h"

namespace dm::autoplay {

std::vector<std::unique_ptr<Behaviour>> StandardBehaviours();

}  // namespace dm::autoplay
