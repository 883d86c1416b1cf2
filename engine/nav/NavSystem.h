#pragma once
#include "engine/core/World.h"
namespace dm {
class NavSystem : public WorldSystem {
 public:
  explicit NavSystem(World& world) : world_(world) {}
 private:
  [[maybe_unused]] World& world_;
};
}  // namespace dm
