#pragma once
// A level designer's tool for looking at a level: the number keys switch among ten camera
// objects and two stored ambience presets (fog, sky, ambient colour, sun). Keys 1 and 0 pick
// the two underwater cameras (cam1 and cam10), whose underwater effect follows them.

#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"

namespace dm {

class Light;
class SceneObject;

class ChangedAmbient : public Component {
  DM_COMPONENT(ChangedAmbient)
 public:
  static constexpr int kCameras = 10;

  int ambient = 0;  // kept for level data; the key table does not read it
  std::vector<float> fogDensity{0.1f, 0.15f, 0.15f};
  std::vector<float> sunIntensity{2.0f, 0.6f, 0.6f};
  std::vector<Color> ambientcolor;
  std::vector<Color> fogcolor;
  std::vector<Color> suncolor;
  std::vector<Material> skyboxmat;
  std::vector<Ref<SceneObject>> soundambient;  // kept for level data
  std::vector<PostProcessProfile> profile;      // kept for level data
  Ref<Light> sun;
  Ref<SceneObject> cam1, cam2, cam3, cam4, cam5, cam6, cam7, cam8, cam9, cam10;

  void OnStart() override;
  void OnFrame() override;

 private:
  // Makes camera `which` (1 to 10) the only active one; the underwater cameras' effect
  // follows their activity.
  void ShowCamera(int which);
  // Fog on at the density entry, then preset `preset` (0 or 1) of the colour lists.
  void ApplyAmbience(size_t density, size_t preset);
  SceneObject* Cam(int which) const;
};

}  // namespace dm
