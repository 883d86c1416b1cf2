/*
 * Reduces a world to a hash and a few readable parts, and explains how two such results differ.
 * WorldDigest walks the objects once, feeding the hash and the counts together; the hash decides
 * whether two states agree, and the parts only serve to word a difference. Everything is hashed in
 * sequence, so the order of objects, components and fields counts as well as their values.
 */
#include "engine/record/WorldDigest.h"

#include <bit>
#include <cstdio>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/world/World.h"

namespace dm::record {

namespace {

class Hasher {
 public:
  void Add(const std::string& text) {
    hash_ = Checksum(hash_, text.data(), text.size());
    // The length separates neighbouring texts: "ab" then "c" would otherwise hash like "a" then
    // "bc".
    Add(static_cast<uint64_t>(text.size()));
  }
  void Add(uint64_t value) { hash_ = Checksum(hash_, &value, sizeof value); }
  // Hashes the bit pattern, so even 0.0 and -0.0 count as different.
  void Add(double value) { Add(std::bit_cast<uint64_t>(value)); }
  void Add(float value) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(value))); }
  void Add(const glm::vec3& v) {
    Add(v.x), Add(v.y), Add(v.z);
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = kChecksumStart;
};

void AddFields(Hasher& h, const Component& c) {
  // Walks from the component's own type up through its bases, so inherited fields are hashed too.
  for (const TypeInfo* type = &c.Type(); type; type = type->base)
    for (const FieldInfo& field : type->fields) {
      if (!field.get) continue;
      const dm::Value v = field.get(c);
      // A value of another kind adds nothing to the hash.
      if (v.IsBool()) h.Add(static_cast<uint64_t>(v.AsBool()));
      else if (v.IsNumber()) h.Add(v.AsNumber());
      else if (v.IsString()) h.Add(v.AsString());
    }
}

std::string Position(const glm::vec3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "%.4f,%.4f,%.4f", p.x, p.y, p.z);
  return text;
}

// The first component field named "health" on the object, as the HUD would show it.
std::string Health(const SceneObject& object) {
  for (const auto& c : object.Components())
    for (const TypeInfo* type = &c->Type(); type; type = type->base)
      if (const FieldInfo* f = type->FindField("health"); f && f->get) {
        const dm::Value v = f->get(*c);
        // A "health" that is not a number is passed over, and the search goes on in the base type
        // and then the other components.
        if (!v.IsNumber()) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", v.AsNumber());
        return text;
      }
  return "-";
}

}  // namespace

StateCheck WorldDigest(World& world, int64_t frame) {
  Hasher h;
  int players = 0, bananas = 0, zombies = 0, objects = 0;
  std::string playerPositions, playerHealth;
  for (const auto& o : world.Objects()) {
    // Destroyed and staged objects count for nothing, neither in the hash nor in the object total.
    if (o->IsDestroyed() || o->IsStaged()) continue;
    ++objects;
    h.Add(o->name);
    h.Add(o->tag);
    h.Add(static_cast<uint64_t>(o->ActiveInHierarchy()));
    h.Add(o->localPosition);
    h.Add(o->localRotation.x), h.Add(o->localRotation.y), h.Add(o->localRotation.z), h.Add(o->localRotation.w);
    for (const auto& c : o->Components()) {
      if (c->IsDestroyed()) continue;
      h.Add(c->Type().name);
      h.Add(static_cast<uint64_t>(c->IsEnabled()));
      AddFields(h, *c);
    }
    // Inactive objects are hashed and counted as objects, but stay out of the players, bananas and
    // zombies.
    if (!o->ActiveInHierarchy()) continue;
    if (o->tag == "Player") {
      ++players;
      playerPositions += (playerPositions.empty() ? "" : " ") + Position(o->Position());
      playerHealth += (playerHealth.empty() ? "" : " ") + Health(*o);
    }
    bananas += o->tag == "banana";
    zombies += o->tag == "Zombie";
  }
  StateCheck check;
  check.frame = frame;
  check.hash = h.Value();
  // DescribeDifference pairs these by index and reports the first mismatch, so their order sets
  // which difference is named.
  check.parts = {{"scene", world.scenes().ActiveSceneName()},
                 {"players", std::to_string(players)},
                 {"position", playerPositions.empty() ? "-" : playerPositions},
                 {"health", playerHealth.empty() ? "-" : playerHealth},
                 {"bananas", std::to_string(bananas)},
                 {"zombies", std::to_string(zombies)},
                 {"objects", std::to_string(objects)}};
  return check;
}

std::string DescribeDifference(const StateCheck& recorded, const StateCheck& replayed) {
  if (recorded.hash == replayed.hash) return {};
  const std::string at = "after frame " + std::to_string(recorded.frame) + ": ";
  // With 3 bananas recorded and 2 replayed after frame 120, this gives "after frame 120: the
  // bananas is 2, recorded 3".
  for (size_t i = 0; i < recorded.parts.size() && i < replayed.parts.size(); ++i)
    if (recorded.parts[i] != replayed.parts[i])
      return at + "the " + recorded.parts[i].first + " is " + replayed.parts[i].second + ", recorded " +
             recorded.parts[i].second;
  // Reached when only the hash differs: x at 1.00001 and at 1.00002 both print as 1.0000, yet
  // their bits are not the same.
  return at + "the state differs (a position or a component's field) while the scene, players, health, bananas "
              "and zombies agree";
}

}  // namespace dm::record
