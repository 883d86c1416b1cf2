#pragma once
// The settings of a cutscene, as the general trigger's `custscene` kind holds them, and the
// seam through which a trigger plays one.
//
// What plays today is the main phase: control is taken from the player (`disablePlayer`), the
// animated camera and the shown objects come on, and after `secondsWaitAnim` seconds all of it
// is undone. The special step (`specialObjects`), the end sequence (`isEnd`), the switched
// cameras of `deactiveObjs` and the body meshes belong with the cutscene player that completes
// the story; they are carried here so that level data can already set them.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/Record.h"

namespace dm {

class CustSceneManager;
class SceneObject;

struct CustScene {
  static constexpr const char* kRecordName = "CustScene";
  bool isCustScene = false;
  bool disablePlayer = false;
  std::vector<Ref<SceneObject>> scriptsforplayer;  // read by nothing
  std::vector<Ref<SceneObject>> meshesforplayer;
  bool useCamAnim = false;
  Ref<SceneObject> camAnim;
  bool useObjects = false;
  std::vector<Ref<SceneObject>> activeObjs;
  std::vector<Ref<SceneObject>> deactiveObjs;
  float secondsWaitAnim = 5.0f;
  bool specialObjects = false;
  float specialTime = 20.0f;
  bool isEnd = false;
  float intermediumanim = 25.0f;
  float endTime = 30.0f;
  Ref<SceneObject> cam2;

  static void Reflect(RecordBuilder<CustScene>& r);
};

// The start phase, in the frame the trigger fires.
void BeginCustScene(const CustScene& scene, CustSceneManager* manager);
// The end of the main phase, `secondsWaitAnim` seconds after the start.
Routine EndCustSceneLater(const CustScene& scene, const Ref<CustSceneManager>& manager);

}  // namespace dm
