#pragma once
// The map's ambience, applied once, one frame after the map scene starts (the match manager
// has read the match settings by then): fog, sky, ambient light, the sun, the ambience sound
// and the two cameras' post-processing profile, by the room's ambience name online and by the
// ambience number in the offline match. The colour, sky and sound arrays hold one entry per
// ambience number 0..3 (Dawn, Night, Blizzard, Bloody).

#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class Light;
class PostProcessing;
class SceneObject;

class MapManager : public Component {
  DM_COMPONENT(MapManager)
 public:
  int ambient = 0;
  std::vector<Color> ambientcolor, fogcolor, suncolor;
  std::vector<Material> skyboxmat;
  std::vector<Ref<SceneObject>> soundambient;
  Ref<Light> sun;
  bool Ready = false;
  Ref<PostProcessing> main, second;
  PostProcessProfile dawn, night, bloody;
  PostProcessProfile dawnlite, nightlite, bloodylite;

  void OnStart() override;
  Routine ApplyAmbience();

 private:
  // The preset index 0..3 for this match, or -1 when the ambience names none.
  int ChoosePreset() const;
  void ApplyPreset(int preset);
};

}  // namespace dm
