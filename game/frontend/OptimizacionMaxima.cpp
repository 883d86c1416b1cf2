/*
 * Applies the stored optimisation choice to the scene's cameras and lights in one pass. OnStart
 * starts a routine that waits for the end of the frame and, unless the level sets ready, calls
 * Apply, which reads the preference once. A later change of the preference has no effect through
 * this component until it starts again.
 */
#include "game/frontend/OptimizacionMaxima.h"

#include "engine/world/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"

namespace dm {

void OptimizacionMaxima::Reflect(TypeBuilder<OptimizacionMaxima>& type) {
  type.Field("ready", &OptimizacionMaxima::ready)
      .Field("applyOneCamera", &OptimizacionMaxima::applyOneCamera)
      .Field("cam", &OptimizacionMaxima::cam)
      .Field("cams", &OptimizacionMaxima::cams)
      .Field("minFarClipPlane", &OptimizacionMaxima::minFarClipPlane)
      .Field("maxFarClipPlane", &OptimizacionMaxima::maxFarClipPlane);
}

void OptimizacionMaxima::OnStart() { StartRoutine(ApplyAtSceneStart()); }

Routine OptimizacionMaxima::ApplyAtSceneStart() {
  co_await EndOfFrame();
  if (!ready) Apply();
  co_await EndOfFrame();
}

void OptimizacionMaxima::Apply() {
  PreferenceStore& prefs = world().prefs();
  // Absent counts as off; a value other than 0 and 1 changes nothing.
  const int stored = prefs.HasKey(PrefKeys::MaxOptimization) ? prefs.GetInt(PrefKeys::MaxOptimization) : 0;
  // With a stored 2, for example, cameras and lights keep the values they already have.
  if (stored != 0 && stored != 1) return;
  const bool optimised = stored == 1;
  // The flag picks one source: when it is set, cams is ignored, and otherwise cam is. Empty
  // references are skipped.
  if (applyOneCamera) {
    if (cam) ApplyToCamera(*cam, optimised);
  } else {
    for (const Ref<Camera>& each : cams)
      if (each) ApplyToCamera(*each, optimised);
  }
  // Lights disabled at this moment keep their own strength, even if they are enabled later.
  for (Component* c : world().FindComponents(Light::StaticType()))
    if (c->IsEnabled()) static_cast<Light*>(c)->shadowStrength = optimised ? 0.0f : kNormalShadowStrength;
}

void OptimizacionMaxima::ApplyToCamera(Camera& camera, bool optimised) {
  camera.farClipPlane = optimised ? minFarClipPlane : maxFarClipPlane;
  camera.clearFlags = optimised ? Camera::Clear::SolidColor : Camera::Clear::Skybox;
  // The fog colour is copied now, in both modes, and does not follow later changes to the fog.
  camera.backgroundColor = world().display().renderSettings.fogColor;
}

DM_REGISTER_COMPONENT(OptimizacionMaxima)

}  // namespace dm
