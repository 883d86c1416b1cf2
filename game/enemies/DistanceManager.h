#pragma once
// The escort rule on an escorted NPC (the companion Zizedor, or the regenerated pogrel Duzed):
// while `use` is set it measures how far the player (`target`) is, shows it on a gauge with a
// verdict, and fails the level when he strays to `MaxDistance`: the loss message shows and
// "Campaña" loads again 3 seconds later, whatever the player does meanwhile.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class SceneObject;
class Slider;
class Text;

class DistanceManager : public Component {
  DM_COMPONENT(DistanceManager)
 public:
  enum class NPCType { zizedor = 0, regeneratepogrel = 1 };
  static constexpr float kFarZizedor = 16.0f;
  static constexpr float kFarDuzed = 38.0f;
  static constexpr float kLoseSeconds = 3.0f;

  NPCType type = NPCType::zizedor;
  bool use = false;
  float Distance = 0.0f;
  float MaxDistance = 0.0f;
  float MinDistance = 0.0f;
  Ref<Slider> sliderdistance;
  Ref<Text> text;
  Ref<Text> loser;
  Ref<SceneObject> target;

  void OnFrame() override;
  Routine LoserLevel();

 private:
  void ShowGauge(bool shown);
  void Lose(const std::string& spanish, const std::string& english);
  void Verdict(const std::string& spanish, const std::string& english);

  RoutineHandle losing_;
};

}  // namespace dm
