#pragma once
// A uniform grid over the ground plane (x and z) holding the bounds of the colliders, so that
// overlap queries and ray casts only look at the colliders near them. It keeps two tables:
// the colliders that stay put, listed once and kept until they change, and the ones that
// move, listed again every step in smaller cells (they are small, and crowd together). Each
// table is one flat array of items sorted by cell (cells hashed into buckets, so a bucket may
// hold a few cells), each item with its bounds: a query passes on only the items whose bounds
// overlap its own, without looking anything else up. Shapes that span many cells (a ground
// plane, a long wall) are kept in a short list that every query visits instead.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/WorldShape.h"

namespace dm {

class BroadPhaseGrid {
 public:
  struct Item {
    uint32_t index;
    uint32_t layerBit;  // 1 << its layer (0 for a layer outside 0..31): queries may skip layers
    Aabb bounds;
  };

  explicit BroadPhaseGrid(float stillCellSize = 4.0f, float movingCellSize = 1.5f, int maxCellsPerItem = 64);

  // Replaces the colliders that stay put, or the ones that move. An item is in one of them.
  void SetStill(const std::vector<Item>& items) { Build(still_, items); }
  void SetMoving(const std::vector<Item>& items) { Build(moving_, items); }
  // Calls `visit` once for every item whose bounds overlap `bounds`, except those on the
  // layers of `skipLayers` (a bit per layer).
  void Query(const Aabb& bounds, const std::function<void(uint32_t)>& visit, uint32_t skipLayers = 0);
  // Visits the items along a ray cell by cell. `visit(item)` returns nothing; `stopAt()`
  // returns the distance within which a hit is already known, so the walk ends early.
  void Walk(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
            const std::function<void(uint32_t)>& visit, const std::function<float()>& stopAt);

 private:
  struct Table {
    float cellSize = 1.0f;
    uint32_t mask = 0;              // buckets - 1 (a power of two); no buckets while empty
    std::vector<uint32_t> starts;   // per bucket: where its items begin in `items` (one more at the end)
    std::vector<Item> items;
    std::vector<Item> large;        // items over too many cells, visited by every query
    int32_t Cell(float v) const;
    uint32_t Bucket(int32_t x, int32_t z) const {
      return (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u) & mask;
    }
  };
  struct Span {
    Item item;
    int32_t x0, x1, z0, z1;
  };

  void Build(Table& table, const std::vector<Item>& items);
  // What a visit passes on: items whose bounds overlap `within` (every item without one) and
  // whose layer is not skipped.
  struct Filter {
    const Aabb* within;
    uint32_t skipLayers;
    bool Passes(const Item& item) const {
      return (item.layerBit & skipLayers) == 0 && (!within || within->Overlaps(item.bounds));
    }
  };
  void VisitBucket(const Table& t, int32_t x, int32_t z, Filter filter, const std::function<void(uint32_t)>& visit);
  void VisitLarge(const Table& t, Filter filter, const std::function<void(uint32_t)>& visit);
  void QueryTable(const Table& t, Filter filter, const std::function<void(uint32_t)>& visit);
  void WalkTable(const Table& t, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 const std::function<void(uint32_t)>& visit, const std::function<float()>& stopAt);
  bool Fresh(uint32_t item);
  void Begin();

  int maxCellsPerItem_;
  Table still_, moving_;
  std::vector<Span> spans_;       // Build's scratch, kept for its capacity
  std::vector<uint32_t> stamps_;  // per item: the query that last visited it
  uint32_t stamp_ = 0;
};

}  // namespace dm
