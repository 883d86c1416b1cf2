#pragma once
// Maximum optimisation, applied once when a scene starts (at the end of its first frame):
// with "MaxOptimization" 1 the target cameras see only `minFarClipPlane` far against a flat
// background in the fog colour and lights cast no shadows; otherwise they see
// `maxFarClipPlane` far against the sky and shadows are at 0.6.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class Camera;

class OptimizacionMaxima : public Component {
  DM_COMPONENT(OptimizacionMaxima)
 public:
  static constexpr float kNormalShadowStrength = 0.6f;

  bool ready = false;  // set in level data: this scene keeps what the level has
  bool applyOneCamera = false;
  Ref<Camera> cam;
  std::vector<Ref<Camera>> cams;
  float minFarClipPlane = 100.0f;
  float maxFarClipPlane = 1000.0f;

  void OnStart() override;

 private:
  Routine ApplyAtSceneStart();
  void Apply();
  void ApplyToCamera(Camera& camera, bool optimised);
};

}  // namespace dm
