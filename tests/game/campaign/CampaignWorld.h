#pragma once
// A bare world for the campaign's scripting: a player with a capsule that a test walks into
// trigger volumes, labels, plain objects and a stepping clock. There is no navigation mesh, so
// nothing moves unless a test moves it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/vec3.hpp>

#include "engine/world/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace dm::testing {

class CampaignWorld : public ::testing::Test {
 public:  // the helpers serve tables of cases too
  static constexpr float kFrame = 0.02f;  // one physics step a frame

  SceneObject& Object(const std::string& name, const glm::vec3& at = {0, 0, 0}, bool active = true) {
    SceneObject& o = world.CreateObject(name);
    o.SetPosition(at);
    if (!active) o.SetActive(false);
    return o;
  }
  SceneObject& Player(const glm::vec3& at = {0, 1, -20}) {
    SceneObject& p = Object("Player", at);
    p.tag = "Player";
    p.AddComponent<CapsuleCollider>();
    return p;
  }
  Text& Label(const std::string& name) { return Object(name).AddComponent<Text>(); }
  // A trigger volume of 4 × 4 × 4 at `at`, carrying a component of type T.
  template <class T>
  T& Volume(const glm::vec3& at = {0, 1, 0}) {
    SceneObject& v = Object("Volume", at);
    auto& box = v.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 4};
    return v.AddComponent<T>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  void SetLanguage(int id) { world.prefs().SetInt("LanguajeID", id); }
  int LogCount(const std::string& line) {
    const auto& lines = world.log().Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  World world;
};

}  // namespace dm::testing
