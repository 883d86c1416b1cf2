#pragma once
// The crawler of the campaign: once a trigger sets `active`, it hunts the player within
// `chasedistance`, spending one unit of `health` per second of hunting, and collapses for good
// when its strength runs out (its two attack volumes are hidden then). Weapons cannot hurt it.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class AttackObj;
class LegacyAnimation;
class NavAgent;
class SceneObject;

class ZurkCrawler : public Component {
  DM_COMPONENT(ZurkCrawler)
 public:
  bool active = false;
  Ref<NavAgent> nav;
  Ref<LegacyAnimation> model;
  float speed = 0.0f;
  Ref<SceneObject> player;
  float distance = 0.0f;
  float chasedistance = 0.0f;
  glm::vec3 position{0.0f};
  bool walk = false;
  bool isdeath = false;
  float health = 0.0f;
  float maxHealth = 0.0f;
  std::string def, craw, death;
  Ref<AttackObj> attack1, attack2;

  void OnStart() override;
  void OnFrame() override;

 private:
  void PlayClip(const std::string& clip);
  void ShowAttacks(bool shown);
};

}  // namespace dm
