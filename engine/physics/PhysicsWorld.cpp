#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

#include "engine/core/JsonFile.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/WorldServices.h"

namespace dm {

PhysicsWorld::PhysicsWorld(WorldServices& world) : world_(world) {}

// ----- Registry --------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
  if (collider.physicsId_ != 0) return;
  collider.physicsId_ = nextId_++;
  collider.physicsIndex_ = entries_.size();
  Entry entry;
  entry.collider = &collider;
  entries_.push_back(entry);
  dirty_ = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
  if (collider.physicsId_ == 0) return;
  const uint64_t id = collider.physicsId_;
  // Entries stay in registration order; gaps are closed now and then, so that a scene of
  // thousands of colliders is torn down in linear time and the grid's table of colliders that
  // stay put is not rebuilt for every one that goes.
  size_t at = collider.physicsIndex_;
  if (at >= entries_.size() || entries_[at].collider != &collider)
    at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.collider == &collider; }) -
         entries_.begin();
  if (at < entries_.size()) {
    if (entries_[at].still) stillChanged_ = true;
    entries_[at] = Entry{};
    ++gaps_;
  }
  dirty_ = true;
  // A destroyed collider leaves its contacts at once: later it would be gone.
  std::vector<Contact> gone;
  for (const Contact& c : contacts_)
    if (c.low == id || c.high == id) gone.push_back(c);
  std::erase_if(contacts_, [&](const Contact& c) { return c.low == id || c.high == id; });
  for (const Contact& c : gone) {
    Send(Event::Leave, *c.lowCollider, *c.highCollider);
    Send(Event::Leave, *c.highCollider, *c.lowCollider);
  }
  collider.physicsId_ = 0;
}

// ----- Shapes of the step ----------------------------------------------------------------------

namespace {

// Refreshes in a row without a change before a collider counts as staying put: level geometry
// settles within the first second of a scene. One that moved after it had settled (a door, a
// body that stood still a moment) waits longer, so that it is not listed again and again.
constexpr uint32_t kQuietToSettle = 30;
constexpr uint32_t kQuietToSettleAgain = 600;

uint32_t LayerBit(int layer) { return layer >= 0 && layer <= 31 ? 1u << layer : 0u; }

bool SameShape(const WorldShape& x, const WorldShape& y) {
  if (x.kind != y.kind) return false;
  if (x.kind == WorldShape::Kind::Box)
    return x.center == y.center && x.rotation == y.rotation && x.halfExtents == y.halfExtents;
  return x.a == y.a && x.b == y.b && x.radius == y.radius;
}

}  // namespace

void PhysicsWorld::CloseGaps() {
  std::erase_if(entries_, [](const Entry& e) { return e.collider == nullptr; });
  for (uint32_t i = 0; i < entries_.size(); ++i) entries_[i].collider->physicsIndex_ = i;
  gaps_ = 0;
  stillChanged_ = true;  // the grid lists entries by index
}

bool PhysicsWorld::Refresh(Entry& e) {
  auto unsettle = [&] {
    if (e.still) stillChanged_ = true;
    e.still = false;
    e.quiet = 0;
  };
  const bool live = e.collider->IsLive();
  e.trigger = e.collider->isTrigger;
  if (live != e.live) {
    e.live = live;
    unsettle();
  }
  if (!live) return false;
  e.root = e.collider->object().Root();
  e.hears = Hears(e.collider->object());
  e.layer = e.collider->object().layer;
  const WorldShape shape = e.collider->ComputeShape();
  if (!e.hasShape || !SameShape(shape, e.shape)) {
    if (e.still) e.hasMoved = true;
    e.shape = shape;
    e.bounds = shape.Bounds();
    e.hasShape = true;
    unsettle();
  } else if (!e.still && ++e.quiet >= (e.hasMoved ? kQuietToSettleAgain : kQuietToSettle)) {
    e.still = true;
    stillChanged_ = true;
  }
  return !e.still;
}

void PhysicsWorld::SyncTransforms() {
  // Closing the gaps renumbers the entries, which costs a new table of the still ones.
  if (gaps_ > 0 && (gaps_ == entries_.size() || (gaps_ >= 64 && gaps_ * 4 >= entries_.size()))) CloseGaps();
  listed_.clear();
  anyLive_ = false;
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.collider) continue;
    if (Refresh(e)) listed_.push_back({i, LayerBit(e.layer), e.bounds});
    if (!e.live) continue;
    bounds_ = anyLive_ ? Aabb{glm::min(bounds_.min, e.bounds.min), glm::max(bounds_.max, e.bounds.max)} : e.bounds;
    anyLive_ = true;
  }
  grid_.SetMoving(listed_);
  if (stillChanged_) {
    listed_.clear();
    for (uint32_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].collider && entries_[i].live && entries_[i].still)
        listed_.push_back({i, LayerBit(entries_[i].layer), entries_[i].bounds});
    grid_.SetStill(listed_);
    stillChanged_ = false;
  }
  syncedFrame_ = world_.time().frameCount;
  syncedStep_ = steps_;
  dirty_ = false;
}

void PhysicsWorld::EnsureSynced() {
  if (dirty_ || syncedFrame_ != world_.time().frameCount || syncedStep_ != steps_) SyncTransforms();
}

// A ray never needs to go further than the far side of the colliders' bounds, so an endless
// one ends there.
float PhysicsWorld::Reach(const glm::vec3& origin, float maxDistance) const {
  if (!anyLive_) return 0.0f;
  const float far = glm::distance(origin, glm::clamp(origin, bounds_.min, bounds_.max)) +
                    glm::distance(bounds_.min, bounds_.max) + 1.0f;
  return std::min(maxDistance, far);
}

bool PhysicsWorld::InMask(const Collider& c, int layerMask) {
  const int layer = c.object().layer;
  return layer < 0 || layer > 31 || ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

// ----- Layers --------------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerPair(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  ignored_[a] |= 1u << b;
  ignored_[b] |= 1u << a;
}

bool PhysicsWorld::LayersIgnored(int a, int b) const {
  return a >= 0 && a <= 31 && b >= 0 && b <= 31 && ((ignored_[a] >> b) & 1u) != 0;
}

ErrorText PhysicsWorld::LoadLayers(const std::string& path) {
  nlohmann::json j;
  if (auto error = ReadJsonFile(path, j); !error.empty()) return error;
  if (!j.is_object() || !j.value("layers", nlohmann::json()).is_object())
    return path + ": expected {\"layers\": {\"Name\": number}, \"ignore\": [[\"Name\", \"Name\"]]}";
  std::map<std::string, int> layers;
  for (const auto& [name, number] : j["layers"].items()) {
    if (!number.is_number_integer() || number.get<int>() < 0 || number.get<int>() > 31)
      return path + ": layer \"" + name + "\" must be a whole number from 0 to 31";
    layers[name] = number.get<int>();
  }
  const nlohmann::json ignore = j.value("ignore", nlohmann::json::array());
  if (!ignore.is_array()) return path + ": \"ignore\" must be a list of pairs of layer names";
  std::vector<std::pair<int, int>> pairs;
  for (const auto& pair : ignore) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      return path + ": every \"ignore\" entry is a pair of layer names";
    auto a = layers.find(pair[0].get<std::string>()), b = layers.find(pair[1].get<std::string>());
    if (a == layers.end() || b == layers.end())
      return path + ": unknown layer in \"ignore\": " + pair.dump();
    pairs.emplace_back(a->second, b->second);
  }
  for (auto [a, b] : pairs) IgnoreLayerPair(a, b);
  return {};
}

// ----- Trigger events --------------------------------------------------------------------------

void PhysicsWorld::FixedStep(WorldServices&) {
  ++steps_;
  SyncTransforms();
  found_.clear();
  FindContacts(found_);
  Report(found_);
}

bool PhysicsWorld::Hears(const SceneObject& object) {
  for (const auto& c : object.Components())
    if (c->Type().hearsTriggers) return true;
  return false;
}

void PhysicsWorld::FindContacts(std::vector<Contact>& out) {
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& t = entries_[i];
    if (!t.live || !t.trigger) continue;
    const uint64_t tid = t.collider->physicsId_;
    // The grid passes on only what overlaps the trigger's bounds on layers it pairs with: in
    // a crowd, an attack volume skips the limbs around it without looking them up.
    const uint32_t skip = t.layer >= 0 && t.layer <= 31 ? ignored_[t.layer] : 0u;
    grid_.Query(t.bounds, [&](uint32_t j) {
      if (j == i) return;
      const Entry& o = entries_[j];
      const uint64_t oid = o.collider->physicsId_;
      // Two triggers find each other twice; the earlier one keeps the pair.
      if (!o.live || (o.trigger && oid < tid)) return;
      // A pair nobody hears is not worth the exact test (limbs of two crowded zombies).
      if ((!t.hears && !o.hears) || t.root == o.root) return;
      if (!geom::Overlap(t.shape, o.shape)) return;
      if (tid < oid)
        out.push_back({tid, oid, t.collider, o.collider});
      else
        out.push_back({oid, tid, o.collider, t.collider});
    }, skip);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PhysicsWorld::Report(const std::vector<Contact>& now) {
  struct Pending {
    Event event;
    Contact contact;
  };
  std::vector<Pending> events;
  events.reserve(now.size() + contacts_.size());
  size_t a = 0, b = 0;
  while (a < contacts_.size() || b < now.size()) {
    if (b == now.size() || (a < contacts_.size() && contacts_[a] < now[b])) {
      events.push_back({Event::Leave, contacts_[a++]});
    } else if (a == contacts_.size() || now[b] < contacts_[a]) {
      events.push_back({Event::Enter, now[b++]});
    } else {
      events.push_back({Event::Stay, now[b++]});
      ++a;
    }
  }
  contacts_.assign(now.begin(), now.end());
  for (const Pending& p : events) {
    // A hook may have destroyed a collider of a later pair in the meantime.
    if (p.contact.lowCollider->IsDestroyed() || p.contact.highCollider->IsDestroyed()) continue;
    Send(p.event, *p.contact.lowCollider, *p.contact.highCollider);
    Send(p.event, *p.contact.highCollider, *p.contact.lowCollider);
  }
}

void PhysicsWorld::Send(Event event, Collider& self, Collider& other) {
  if (!Hears(self.object())) return;
  // A hook may destroy components (or send further events), so the targets are held weakly,
  // in a list reused across calls unless this call is nested in another.
  std::vector<Ref<Component>> nested;
  std::vector<Ref<Component>>& targets = sending_ == 0 ? targets_ : nested;
  targets.clear();
  for (const auto& c : self.object().Components()) targets.emplace_back(c.get());
  ++sending_;
  struct Done {
    int& depth;
    ~Done() { --depth; }
  } done{sending_};
  const char* hook = event == Event::Enter ? "OnTriggerEnter" : event == Event::Stay ? "OnTriggerStay" : "OnTriggerLeave";
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    world_.Guarded(*c, hook, [&] {
      switch (event) {
        case Event::Enter: c->OnTriggerEnter(other); break;
        case Event::Stay: c->OnTriggerStay(other); break;
        case Event::Leave: c->OnTriggerLeave(other); break;
      }
    });
  }
}

// ----- Queries ---------------------------------------------------------------------------------

bool PhysicsWorld::PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& dir,
                              float& limit) {
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(len)) return false;
  EnsureSynced();
  dir = direction / len;
  limit = Reach(origin, maxDistance);
  return limit > 0.0f;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  glm::vec3 dir;
  float limit = 0.0f;
  if (!PrepareRay(origin, direction, maxDistance, dir, limit)) return hits;
  std::vector<std::pair<uint64_t, RaycastHit>> found;
  grid_.Walk(
      origin, dir, limit,
      [&](uint32_t j) {
        const Entry& e = entries_[j];
        if (!e.live || e.trigger || !InMask(*e.collider, layerMask)) return;
        auto h = geom::Raycast(e.shape, origin, dir, limit);
        if (!h || h->distance > maxDistance) return;
        found.push_back({e.collider->physicsId_, RaycastHit{e.collider, origin + dir * h->distance, h->normal, h->distance}});
      },
      [] { return std::numeric_limits<float>::infinity(); });
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
    return x.second.distance != y.second.distance ? x.second.distance < y.second.distance : x.first < y.first;
  });
  for (auto& f : found) hits.push_back(f.second);
  return hits;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           int layerMask) {
  glm::vec3 dir;
  float limit = 0.0f;
  if (!PrepareRay(origin, direction, maxDistance, dir, limit)) return false;
  bool any = false;
  uint64_t bestId = 0;
  grid_.Walk(
      origin, dir, limit,
      [&](uint32_t j) {
        const Entry& e = entries_[j];
        if (!e.live || e.trigger || !InMask(*e.collider, layerMask)) return;
        auto h = geom::Raycast(e.shape, origin, dir, limit);
        if (!h) return;
        const uint64_t id = e.collider->physicsId_;
        if (any && (h->distance > hit.distance || (h->distance == hit.distance && id > bestId))) return;
        any = true;
        bestId = id;
        hit = RaycastHit{e.collider, origin + dir * h->distance, h->normal, h->distance};
      },
      [&] { return any ? hit.distance : std::numeric_limits<float>::infinity(); });
  return any;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, bool includeTriggers,
                                                   int layerMask) {
  std::vector<std::pair<uint64_t, Collider*>> found;
  EnsureSynced();
  const WorldShape probe = WorldShape::Round(center, center, radius);
  grid_.Query(probe.Bounds(), [&](uint32_t j) {
    const Entry& e = entries_[j];
    if (!e.live || (e.trigger && !includeTriggers) || !InMask(*e.collider, layerMask)) return;
    if (geom::Overlap(probe, e.shape)) found.push_back({e.collider->physicsId_, e.collider});
  });
  std::sort(found.begin(), found.end());
  std::vector<Collider*> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

void PhysicsWorld::ForEachSolid(const Aabb& bounds, const std::function<void(Collider&, const WorldShape&)>& visit) {
  EnsureSynced();
  // Character moves call this many times a step: the list is reused unless a visit nests.
  std::vector<uint32_t> nested;
  std::vector<uint32_t>& near = visiting_ == 0 ? near_ : nested;
  near.clear();
  grid_.Query(bounds, [&](uint32_t j) {
    const Entry& e = entries_[j];
    if (e.live && !e.trigger) near.push_back(j);
  });
  std::sort(near.begin(), near.end());  // registration order: the same moves on every run
  ++visiting_;
  struct Done {
    int& depth;
    ~Done() { --depth; }
  } done{visiting_};
  for (uint32_t j : near) visit(*entries_[j].collider, entries_[j].shape);
}

}  // namespace dm
