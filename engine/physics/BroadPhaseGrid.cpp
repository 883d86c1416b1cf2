#include "engine/physics/BroadPhaseGrid.h"

#include <cmath>
#include <limits>

namespace dm {

BroadPhaseGrid::BroadPhaseGrid(float cellSize, int maxCellsPerItem)
    : cellSize_(cellSize), maxCellsPerItem_(maxCellsPerItem) {}

int32_t BroadPhaseGrid::Cell(float v) const {
  // Far-away coordinates are pinned, so a stray position cannot overflow the key.
  const float c = std::floor(v / cellSize_);
  return static_cast<int32_t>(std::fmax(-1.0e6f, std::fmin(1.0e6f, c)));
}

void BroadPhaseGrid::Clear() {
  // Keep the cell vectors: the next step fills mostly the same cells.
  for (auto& [key, items] : cells_) items.clear();
  if (cells_.size() > 4096) std::erase_if(cells_, [](const auto& kv) { return kv.second.empty(); });
  large_.clear();
}

void BroadPhaseGrid::Insert(uint32_t item, const Aabb& b) {
  if (item >= stamps_.size()) stamps_.resize(item + 1, 0);
  const int32_t x0 = Cell(b.min.x), x1 = Cell(b.max.x);
  const int32_t z0 = Cell(b.min.z), z1 = Cell(b.max.z);
  const int64_t cells = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
  if (cells > maxCellsPerItem_) {
    large_.push_back(item);
    return;
  }
  for (int32_t x = x0; x <= x1; ++x)
    for (int32_t z = z0; z <= z1; ++z) cells_[MakeKey(x, z)].push_back(item);
}

bool BroadPhaseGrid::Fresh(uint32_t item) {
  if (stamps_[item] == stamp_) return false;
  stamps_[item] = stamp_;
  return true;
}

void BroadPhaseGrid::VisitCell(int32_t x, int32_t z, const std::function<void(uint32_t)>& visit) {
  auto it = cells_.find(MakeKey(x, z));
  if (it == cells_.end()) return;
  for (uint32_t item : it->second)
    if (Fresh(item)) visit(item);
}

void BroadPhaseGrid::VisitLarge(const std::function<void(uint32_t)>& visit) {
  for (uint32_t item : large_)
    if (Fresh(item)) visit(item);
}

void BroadPhaseGrid::Query(const Aabb& b, const std::function<void(uint32_t)>& visit) {
  ++stamp_;
  VisitLarge(visit);
  const int32_t x0 = Cell(b.min.x), x1 = Cell(b.max.x);
  const int32_t z0 = Cell(b.min.z), z1 = Cell(b.max.z);
  for (int32_t x = x0; x <= x1; ++x)
    for (int32_t z = z0; z <= z1; ++z) VisitCell(x, z, visit);
}

void BroadPhaseGrid::Walk(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          const std::function<void(uint32_t)>& visit, const std::function<float()>& stopAt) {
  ++stamp_;
  VisitLarge(visit);
  int32_t x = Cell(origin.x), z = Cell(origin.z);
  const int32_t xEnd = Cell(origin.x + direction.x * maxDistance);
  const int32_t zEnd = Cell(origin.z + direction.z * maxDistance);
  const int stepX = direction.x > 0 ? 1 : (direction.x < 0 ? -1 : 0);
  const int stepZ = direction.z > 0 ? 1 : (direction.z < 0 ? -1 : 0);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Distance along the ray to the next cell boundary in x and in z, and per whole cell.
  auto boundary = [&](float o, float d, int32_t cell, int step) {
    if (step == 0) return kInf;
    const float edge = (static_cast<float>(cell) + (step > 0 ? 1.0f : 0.0f)) * cellSize_;
    return (edge - o) / d;
  };
  float tMaxX = boundary(origin.x, direction.x, x, stepX);
  float tMaxZ = boundary(origin.z, direction.z, z, stepZ);
  const float tDeltaX = stepX ? cellSize_ / std::fabs(direction.x) : kInf;
  const float tDeltaZ = stepZ ? cellSize_ / std::fabs(direction.z) : kInf;
  // Colliders reach beyond the cells they are listed in only by their own bounds, and every
  // cell they touch lists them, so visiting the cells the ray crosses is enough.
  for (int guard = 0; guard < 1 << 20; ++guard) {
    VisitCell(x, z, visit);
    const float leave = std::fmin(tMaxX, tMaxZ);
    if (stopAt() <= leave || (x == xEnd && z == zEnd) || leave > maxDistance) return;
    if (tMaxX < tMaxZ) {
      x += stepX;
      tMaxX += tDeltaX;
    } else {
      z += stepZ;
      tMaxZ += tDeltaZ;
    }
  }
}

}  // namespace dm
