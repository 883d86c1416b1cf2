#pragma once
// A uniform grid over the ground plane (x and z) holding the bounds of the colliders of one
// step, so that overlap queries and ray casts only look at the colliders near them. Shapes
// that span many cells (a ground plane, a long wall) are kept in a short list that every
// query visits instead.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/WorldShape.h"

namespace dm {

class BroadPhaseGrid {
 public:
  explicit BroadPhaseGrid(float cellSize = 4.0f, int maxCellsPerItem = 64);

  void Clear();
  void Insert(uint32_t item, const Aabb& bounds);
  // Calls `visit` once for every item whose cells touch the bounds (a superset of overlaps).
  void Query(const Aabb& bounds, const std::function<void(uint32_t)>& visit);
  // Visits the items along a ray cell by cell. `visit(item)` returns nothing; `stopAt()`
  // returns the distance within which a hit is already known, so the walk ends early.
  void Walk(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
            const std::function<void(uint32_t)>& visit, const std::function<float()>& stopAt);

 private:
  using Key = uint64_t;
  static Key MakeKey(int32_t x, int32_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
  }
  int32_t Cell(float v) const;
  void VisitCell(int32_t x, int32_t z, const std::function<void(uint32_t)>& visit);
  void VisitLarge(const std::function<void(uint32_t)>& visit);
  bool Fresh(uint32_t item);

  float cellSize_;
  int maxCellsPerItem_;
  std::unordered_map<Key, std::vector<uint32_t>> cells_;
  std::vector<uint32_t> large_;
  std::vector<uint32_t> stamps_;  // per item: the query that last visited it
  uint32_t stamp_ = 0;
};

}  // namespace dm
