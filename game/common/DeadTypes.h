#pragma once
// The cause of a player's last damage: written by the attack volume that hurt him, read by his
// health component when he dies to choose the pogrel he turns into.

#include <cstdint>

namespace dm {

enum class DeadTypes : int32_t {
  none = 0,
  chainsaw = 1,
  knife = 2,
  torchfire = 3,
};

}  // namespace dm
