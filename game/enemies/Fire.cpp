/*
 * Drives a light in two independent ways: the fixed step moves the intensity up and down in a
 * straight-sided wave, and the frame step shifts the object's local position. Start-up sets the
 * colour and draws the noise offset that the frame step reads.
 */
#include "game/enemies/Fire.h"

#include "engine/core/Random.h"
#include "engine/world/World.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

void Fire::Reflect(TypeBuilder<Fire>& type) {
  type.Field("intensity", &Fire::intensity)
      .Field("minIntensity", &Fire::minIntensity)
      .Field("maxIntensity", &Fire::maxIntensity)
      .Field("speed", &Fire::speed)
      .Field("changeFire", &Fire::changeFire)
      .Field("NewColorFire", &Fire::NewColorFire)
      .Field("m_Rnd", &Fire::m_Rnd)
      .Field("ismove", &Fire::ismove);
}

void Fire::OnStart() {
  if (Light* light = GetComponent<Light>()) light->color = NewColorFire;
  m_Rnd = world().random().Range(0.0f, 100.0f);
}

void Fire::OnFixedStep() {
  if (Light* light = GetComponent<Light>()) light->intensity = intensity;
  // The direction turns only once a limit is reached. With the defaults and a 0.02 s step, 1.5
  // turns it downward and each step takes off 0.1.
  if (intensity <= minIntensity) changeFire = false;
  if (intensity >= maxIntensity) changeFire = true;
  const float change = speed * world().time().fixedDeltaTime;
  intensity += changeFire ? -change : change;
}

void Fire::OnFrame() {
  if (!ismove) return;
  const float t = 2.0f * static_cast<float>(world().time().time);
  // Subtracting 0.5 centres the noise near zero, so the light strays to both sides.
  auto noise = [&](float a, float b) { return Random::PerlinNoise(m_Rnd + a + t, m_Rnd + b + t) - 0.5f; };
  object().localPosition = glm::vec3(0.0f, 1.0f, 0.0f) + glm::vec3(noise(0, 1), noise(2, 3), noise(4, 5));
}

DM_REGISTER_COMPONENT(Fire)

}  // namespace dm
