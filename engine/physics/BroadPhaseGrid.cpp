#include "engine/physics/BroadPhaseGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dm {

BroadPhaseGrid::BroadPhaseGrid(float stillCellSize, float movingCellSize, int maxCellsPerItem)
    : maxCellsPerItem_(maxCellsPerItem) {
  still_.cellSize = stillCellSize;
  moving_.cellSize = movingCellSize;
}

int32_t BroadPhaseGrid::Table::Cell(float v) const {
  // Far-away coordinates are pinned, so a stray position cannot overflow a cell number.
  const float c = std::floor(v / cellSize);
  return static_cast<int32_t>(std::fmax(-1.0e6f, std::fmin(1.0e6f, c)));
}

void BroadPhaseGrid::Build(Table& t, const std::vector<Item>& items) {
  t.items.clear();
  t.large.clear();
  spans_.clear();
  size_t entries = 0;
  uint32_t highest = 0;
  for (const Item& item : items) {
    const Aabb& b = item.bounds;
    highest = std::max(highest, item.index);
    const Span s{item, t.Cell(b.min.x), t.Cell(b.max.x), t.Cell(b.min.z), t.Cell(b.max.z)};
    const int64_t cells = (static_cast<int64_t>(s.x1) - s.x0 + 1) * (static_cast<int64_t>(s.z1) - s.z0 + 1);
    if (cells > maxCellsPerItem_) {
      t.large.push_back(item);
      continue;
    }
    spans_.push_back(s);
    entries += static_cast<size_t>(cells);
  }
  if (!items.empty() && highest >= stamps_.size()) stamps_.resize(highest + 1, 0);
  // About two buckets per listed cell keeps buckets short without a table larger than the step.
  uint32_t buckets = 16;
  while (buckets < 2 * entries) buckets <<= 1;
  t.mask = buckets - 1;
  t.starts.assign(buckets + 1, 0);
  // A counting sort by bucket: count, turn the counts into starts, then place.
  for (const Span& s : spans_)
    for (int32_t x = s.x0; x <= s.x1; ++x)
      for (int32_t z = s.z0; z <= s.z1; ++z) ++t.starts[t.Bucket(x, z) + 1];
  for (uint32_t i = 0; i < buckets; ++i) t.starts[i + 1] += t.starts[i];
  t.items.resize(entries);
  std::vector<uint32_t>& next = t.starts;  // filled from the front, then shifted back below
  for (const Span& s : spans_)
    for (int32_t x = s.x0; x <= s.x1; ++x)
      for (int32_t z = s.z0; z <= s.z1; ++z) t.items[next[t.Bucket(x, z)]++] = s.item;
  // Each start has moved on to the next bucket's start: shift them back by one.
  for (uint32_t i = buckets; i > 0; --i) next[i] = next[i - 1];
  next[0] = 0;
}

void BroadPhaseGrid::Begin() {
  if (++stamp_ == 0) {  // wrapped round: old stamps could look fresh
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
}

bool BroadPhaseGrid::Fresh(uint32_t item) {
  if (stamps_[item] == stamp_) return false;
  stamps_[item] = stamp_;
  return true;
}

void BroadPhaseGrid::VisitBucket(const Table& t, int32_t x, int32_t z, Filter filter,
                                 const std::function<void(uint32_t)>& visit) {
  if (t.starts.empty()) return;
  const uint32_t bucket = t.Bucket(x, z);
  for (uint32_t i = t.starts[bucket], end = t.starts[bucket + 1]; i < end; ++i) {
    const Item& item = t.items[i];
    if (filter.Passes(item) && Fresh(item.index)) visit(item.index);
  }
}

void BroadPhaseGrid::VisitLarge(const Table& t, Filter filter, const std::function<void(uint32_t)>& visit) {
  for (const Item& item : t.large)
    if (filter.Passes(item) && Fresh(item.index)) visit(item.index);
}

void BroadPhaseGrid::QueryTable(const Table& t, Filter filter, const std::function<void(uint32_t)>& visit) {
  VisitLarge(t, filter, visit);
  const Aabb& b = *filter.within;
  const int32_t x0 = t.Cell(b.min.x), x1 = t.Cell(b.max.x);
  const int32_t z0 = t.Cell(b.min.z), z1 = t.Cell(b.max.z);
  for (int32_t x = x0; x <= x1; ++x)
    for (int32_t z = z0; z <= z1; ++z) VisitBucket(t, x, z, filter, visit);
}

void BroadPhaseGrid::Query(const Aabb& b, const std::function<void(uint32_t)>& visit, uint32_t skipLayers) {
  Begin();
  QueryTable(still_, {&b, skipLayers}, visit);
  QueryTable(moving_, {&b, skipLayers}, visit);
}

void BroadPhaseGrid::Walk(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          const std::function<void(uint32_t)>& visit, const std::function<float()>& stopAt) {
  // One walk per table; a hit found in the first shortens the second.
  Begin();
  WalkTable(still_, origin, direction, maxDistance, visit, stopAt);
  WalkTable(moving_, origin, direction, maxDistance, visit, stopAt);
}

void BroadPhaseGrid::WalkTable(const Table& t, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                               const std::function<void(uint32_t)>& visit, const std::function<float()>& stopAt) {
  const Filter everything{nullptr, 0};
  VisitLarge(t, everything, visit);
  if (t.starts.empty()) return;
  int32_t x = t.Cell(origin.x), z = t.Cell(origin.z);
  const int32_t xEnd = t.Cell(origin.x + direction.x * maxDistance);
  const int32_t zEnd = t.Cell(origin.z + direction.z * maxDistance);
  const int stepX = direction.x > 0 ? 1 : (direction.x < 0 ? -1 : 0);
  const int stepZ = direction.z > 0 ? 1 : (direction.z < 0 ? -1 : 0);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Distance along the ray to the next cell boundary in x and in z, and per whole cell.
  auto boundary = [&](float o, float d, int32_t cell, int step) {
    if (step == 0) return kInf;
    const float edge = (static_cast<float>(cell) + (step > 0 ? 1.0f : 0.0f)) * t.cellSize;
    return (edge - o) / d;
  };
  float tMaxX = boundary(origin.x, direction.x, x, stepX);
  float tMaxZ = boundary(origin.z, direction.z, z, stepZ);
  const float tDeltaX = stepX ? t.cellSize / std::fabs(direction.x) : kInf;
  const float tDeltaZ = stepZ ? t.cellSize / std::fabs(direction.z) : kInf;
  // Colliders reach beyond the cells they are listed in only by their own bounds, and every
  // cell they touch lists them, so visiting the cells the ray crosses is enough.
  for (int guard = 0; guard < 1 << 20; ++guard) {
    VisitBucket(t, x, z, everything, visit);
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
