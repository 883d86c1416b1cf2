#pragma once
// The physics of one world: the registry of colliders, trigger events and spatial queries.
//
// Each physics step (after the components' OnFixedStep) the physics world reads every live
// collider's shape from its transform (a shape that did not change keeps its bounds and its
// place in the grid; colliders that have stayed put for a while are listed once, apart from
// the ones that move), and then reports trigger contacts: a pair is a trigger
// collider and any other live collider overlapping it, except colliders under the same root
// object (an object's own parts do not touch each other). For every pair, in the order of the
// colliders' registration, the components of the earlier collider's object hear about the
// later collider and then the other way round: OnTriggerEnter the first step they overlap,
// OnTriggerStay every further step, OnTriggerLeave the first step they no longer do, also when
// one of them was switched off or its object deactivated. A collider that is destroyed sends
// OnTriggerLeave to the objects it touched at once.
//
// Queries (ray casts, overlaps, character moves) see the shapes as of the last refresh: the
// start of the physics step, or the first query of a frame. SyncTransforms() refreshes them
// after code moved objects and wants the next query to see it at once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/ErrorText.h"
#include "engine/core/Ref.h"
#include "engine/scene/WorldSystem.h"
#include "engine/physics/BroadPhaseGrid.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WorldShape.h"

namespace dm {

class Collider;
class Component;

class PhysicsWorld : public WorldSystem {
 public:
  static constexpr int kAllLayers = ~0;

  explicit PhysicsWorld(WorldServices& world);

  // The nearest non-trigger collider along the ray within maxDistance. `direction` need not be
  // unit length; a zero direction hits nothing. Colliders the ray starts inside are not hit.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
               int layerMask = kAllLayers);
  // Every non-trigger collider along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     int layerMask = kAllLayers);
  // Live colliders overlapping a sphere, in registration order.
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, bool includeTriggers = false,
                                       int layerMask = kAllLayers);
  // Visits every live non-trigger collider whose cached bounds touch `bounds`.
  void ForEachSolid(const Aabb& bounds, const std::function<void(Collider&, const WorldShape&)>& visit);
  void SyncTransforms();

  // Layers whose colliders never form trigger pairs (an enemy's attack volume and the limbs of
  // the enemies crowding it). Ray casts and moves still see both.
  void IgnoreLayerPair(int a, int b);
  bool LayersIgnored(int a, int b) const;
  // Reads {"layers": {"Name": 0..31}, "ignore": [["Name", "Name"], ...]}; an error text on failure.
  ErrorText LoadLayers(const std::string& path);

  size_t ColliderCount() const { return entries_.size(); }
  size_t ContactCount() const { return contacts_.size(); }
  int64_t StepCount() const { return steps_; }

  // WorldSystem
  void FixedStep(WorldServices& world) override;

  // Called by Collider.
  void Register(Collider& collider);
  void Unregister(Collider& collider);

 private:
  struct Entry {
    Collider* collider = nullptr;  // none: a gap left by an unregistered collider
    const SceneObject* root = nullptr;  // parts under one root do not touch
    WorldShape shape;
    Aabb bounds;  // of `shape`, worked out again only when the shape changes
    bool live = false;
    bool trigger = false;
    bool hears = false;  // a component of its object has a trigger hook
    bool hasShape = false;
    bool still = false;  // listed in the grid's table of colliders that stay put
    bool hasMoved = false;  // moved once after it had settled: slower to count as still again
    int layer = 0;
    uint32_t quiet = 0;  // refreshes in a row that left its shape as it was
  };
  struct Contact {
    uint64_t low;   // registration ids, low < high
    uint64_t high;
    Collider* lowCollider;
    Collider* highCollider;
    bool operator<(const Contact& o) const { return low != o.low ? low < o.low : high < o.high; }
    bool operator==(const Contact& o) const { return low == o.low && high == o.high; }
  };
  enum class Event { Enter, Stay, Leave };

  void EnsureSynced();
  // Reads one collider's state and shape; true when it goes into the moving table.
  bool Refresh(Entry& e);
  void CloseGaps();
  void FindContacts(std::vector<Contact>& out);
  void Report(const std::vector<Contact>& now);
  void Send(Event event, Collider& self, Collider& other);
  static bool Hears(const SceneObject& object);
  float Reach(const glm::vec3& origin, float maxDistance) const;
  // Checks a ray, brings the shapes up to date and gives its unit direction and how far the
  // grid walk must go; false when there is nothing to cast.
  bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& dir,
                  float& limit);
  static bool InMask(const Collider& c, int layerMask);

  WorldServices& world_;
  std::vector<Entry> entries_;  // registration order
  BroadPhaseGrid grid_;
  std::vector<Contact> contacts_;  // sorted
  std::vector<Contact> found_;     // this step's contacts, kept for its capacity
  std::vector<Ref<Component>> targets_;  // Send's list, reused when not nested
  int sending_ = 0;
  uint32_t ignored_[32] = {};  // per layer: the layers it forms no pairs with
  uint64_t nextId_ = 1;
  int64_t steps_ = 0;
  int64_t syncedFrame_ = -1;
  int64_t syncedStep_ = -1;
  bool dirty_ = true;
  bool stillChanged_ = true;  // the grid's table of colliders that stay put is out of date
  size_t gaps_ = 0;           // entries of unregistered colliders, closed now and then
  std::vector<BroadPhaseGrid::Item> listed_;  // the refresh's list for the grid, kept for its capacity
  std::vector<uint32_t> near_;  // ForEachSolid's list, reused when not nested
  int visiting_ = 0;
  bool anyLive_ = false;
  Aabb bounds_;  // of every live collider
};

}  // namespace dm
