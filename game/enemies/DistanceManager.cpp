/*
 * Each frame this measures the gap between the escorted object and the target, feeds the gauge,
 * then runs the loss check and picks a verdict for the NPC kind. The loss check does not end the
 * frame, so the loss message and a verdict can show together. The handle in losing_ ties the
 * frames to the one running reload wait.
 */
#include "game/enemies/DistanceManager.h"

#include <glm/geometric.hpp>

#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/Prefs.h"

namespace dm {

void DistanceManager::Reflect(TypeBuilder<DistanceManager>& type) {
  type.Field("type", &DistanceManager::type)
      .Field("use", &DistanceManager::use)
      .Field("Distance", &DistanceManager::Distance)
      .Field("MaxDistance", &DistanceManager::MaxDistance)
      .Field("MinDistance", &DistanceManager::MinDistance)
      .Field("sliderdistance", &DistanceManager::sliderdistance)
      .Field("text", &DistanceManager::text)
      .Field("loser", &DistanceManager::loser)
      .Field("target", &DistanceManager::target)
      .Method("LoserLevel", &DistanceManager::LoserLevel);
}

void DistanceManager::OnFrame() {
  // While off or without a target, Distance keeps its last value and no new loss can start.
  if (!use || !target) return ShowGauge(false);
  Distance = glm::distance(object().Position(), target->Position());
  ShowGauge(true);
  if (Slider* gauge = sliderdistance.get()) {
    gauge->maxValue = MaxDistance;
    gauge->SetValueWithoutNotify(Distance);
  }
  // This kind never reads MinDistance: 12 gives "Perfect Distance", 16 already gives "Far".
  if (type == NPCType::zizedor) {
    if (Distance >= MaxDistance) Lose("Has perdido a Zizedor", "You have lost Zizedor.");
    if (Distance >= kFarZizedor) Verdict("Lejos", "Far");
    else Verdict("Distancia Perfecta", "Perfect Distance");
    return;
  }
  if (Distance >= MaxDistance) Lose("Has perdido a Duzed.", "You have lost Duzed.");
  if (Distance <= MinDistance) Verdict("Demasiado Cerca", "Too close");
  else Verdict("Distancia Perfecta", "Perfect Distance");
  // Runs last so that it replaces the verdict just written: at 40 with a MinDistance of 5,
  // "Perfect Distance" is set first and "Far" remains.
  if (Distance >= kFarDuzed) Verdict("Lejos", "Far");
}

void DistanceManager::ShowGauge(bool shown) {
  // Gauge and label are checked separately, so either may be missing.
  if (Slider* gauge = sliderdistance.get()) gauge->object().SetActive(shown);
  if (Text* label = text.get()) label->object().SetActive(shown);
}

void DistanceManager::Verdict(const std::string& spanish, const std::string& english) {
  SetBilingual(text.get(), world().prefs(), spanish, english);
}

// Every frame at the limit would start the same 3-second wait again; the first one decides,
// so one running wait stands for them all.
void DistanceManager::Lose(const std::string& spanish, const std::string& english) {
  SetBilingual(loser.get(), world().prefs(), spanish, english);
  if (!world().scheduler().IsRunning(losing_)) losing_ = StartRoutine(LoserLevel());
}

Routine DistanceManager::LoserLevel() {
  co_await WaitSeconds(kLoseSeconds);
  world().scenes().LoadScene("Campaña");
}

DM_REGISTER_COMPONENT(DistanceManager)

}  // namespace dm
