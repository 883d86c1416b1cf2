#pragma once
// Where a blow came from: a red arc at the edge of the screen on the side of the attacker
// (ahead at the top, behind at the bottom, left and right at the sides), that follows the
// player's turning and fades over `seconds`. The player's health shows it on the HUD object of
// this name; the arc is the widget `arc` (an Image with a WidgetRect).

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace dm {

class SceneObject;
class World;

class DamageDirection : public Component {
  DM_COMPONENT(DamageDirection)
 public:
  static constexpr const char* kObjectName = "DamageDirection";
  // The arc sits on an ellipse this far from the screen's centre (interface units).
  static constexpr float kReachX = 560.0f;
  static constexpr float kReachY = 300.0f;
  static constexpr float kLong = 280.0f;
  static constexpr float kThick = 14.0f;

  Ref<SceneObject> arc;
  float seconds = 1.5f;
  float angle = 0.0f;  // degrees from the view's forward to the attacker, positive to the right
  float left = 0.0f;   // seconds the arc still shows

  // A blow to `player` from `from`.
  void Show(SceneObject& player, const glm::vec3& from);
  void OnStart() override;
  void OnFrame() override;

  // The bearing of `from` seen from `viewer` (degrees, 0 ahead, positive to the right).
  static float Bearing(const SceneObject& viewer, const glm::vec3& from);
  static DamageDirection* Find(World& world);

 private:
  void Place();

  Ref<SceneObject> player_;
  glm::vec3 from_{0.0f};
};

}  // namespace dm
