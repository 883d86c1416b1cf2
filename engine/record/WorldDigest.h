#pragma once
// The state of a world in one check: a hash of every object (name, tag, activity, transform)
// and of every plain field of its components (numbers, flags, texts), and the parts a player
// would name when two runs of the same recording part ways: the scene, the players' positions
// and health, the bananas and zombies left. Two runs that agree here agree to the last bit.

#include <cstdint>

#include "engine/record/RecordingFile.h"

namespace dm {

class World;

namespace record {

StateCheck WorldDigest(World& world, int64_t frame);

// The first part in which the replayed state differs from the recorded one, as a sentence;
// empty when the two agree.
std::string DescribeDifference(const StateCheck& recorded, const StateCheck& replayed);

}  // namespace record
}  // namespace dm
