/*
 * Each frame the number keys are looked up in a fixed table, and a key that has just gone down
 * switches the camera objects first and then writes fog, sky and light values into the display's
 * render settings and the sun. Both steps work from the table row alone, so the views can be
 * picked in any order. Scene references and list entries are checked before use, so a level that
 * fills in only part of the data keeps the current value for the rest.
 */
#include "game/ambience/ChangedAmbient.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/UnderWaterEffect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace dm {

namespace {

// What each number key shows: the camera, and which fog density entry goes with it. Keys 1,
// 7, 8, 9 and 0 use preset 0; keys 2 to 6 preset 1.
struct KeyView {
  const char* key;
  int camera;
  // An index into fogDensity, kept apart from `preset` because key 0 pairs density entry 2 with
  // preset 0.
  size_t density;
  size_t preset;
};
constexpr KeyView kKeys[] = {
    {"1", 1, 0, 0}, {"2", 2, 1, 1}, {"3", 3, 1, 1}, {"4", 4, 1, 1}, {"5", 5, 1, 1},
    {"6", 6, 1, 1}, {"7", 7, 0, 0}, {"8", 8, 0, 0}, {"9", 9, 0, 0}, {"0", 10, 2, 0},
};

// Gives null past the end of the list, so callers leave a setting alone when its entry is missing.
// The pointer reaches into the list itself and holds only until the list changes.
template <class T>
const T* Entry(const std::vector<T>& list, size_t i) {
  return i < list.size() ? &list[i] : nullptr;
}

}  // namespace

void ChangedAmbient::Reflect(TypeBuilder<ChangedAmbient>& type) {
  type.Field("ambient", &ChangedAmbient::ambient)
      .Field("fogDensity", &ChangedAmbient::fogDensity)
      .Field("sunIntensity", &ChangedAmbient::sunIntensity)
      .Field("ambientcolor", &ChangedAmbient::ambientcolor)
      .Field("fogcolor", &ChangedAmbient::fogcolor)
      .Field("suncolor", &ChangedAmbient::suncolor)
      .Field("skyboxmat", &ChangedAmbient::skyboxmat)
      .Field("soundambient", &ChangedAmbient::soundambient)
      .Field("profile", &ChangedAmbient::profile)
      .Field("sun", &ChangedAmbient::sun)
      .Field("cam1", &ChangedAmbient::cam1)
      .Field("cam2", &ChangedAmbient::cam2)
      .Field("cam3", &ChangedAmbient::cam3)
      .Field("cam4", &ChangedAmbient::cam4)
      .Field("cam5", &ChangedAmbient::cam5)
      .Field("cam6", &ChangedAmbient::cam6)
      .Field("cam7", &ChangedAmbient::cam7)
      .Field("cam8", &ChangedAmbient::cam8)
      .Field("cam9", &ChangedAmbient::cam9)
      .Field("cam10", &ChangedAmbient::cam10);
}

void ChangedAmbient::OnStart() {
  // The showcase runs at the highest quality, full screen.
  Display& display = world().display();
  display.SetQualityLevel(5);
  display.SetResolution(1920, 1080, true);
}

void ChangedAmbient::OnFrame() {
  const Input& input = world().input();
  for (const KeyView& view : kKeys) {
    // The loop goes on after a match: with two keys down in one frame both rows are applied and
    // the later one in the table wins.
    if (!input.GetKeyDown(view.key)) continue;
    ShowCamera(view.camera);
    ApplyAmbience(view.density, view.preset);
  }
}

SceneObject* ChangedAmbient::Cam(int which) const {
  // Camera numbers count from 1, so 10 reads cams[9], while 0 or 11 gives null.
  const Ref<SceneObject>* cams[kCameras] = {&cam1, &cam2, &cam3, &cam4, &cam5, &cam6, &cam7, &cam8, &cam9, &cam10};
  return which >= 1 && which <= kCameras ? cams[which - 1]->get() : nullptr;
}

// For 10, cam10's effect goes on and cam1's goes off. For 4 neither effect is written, as the
// first loop has already made both of those objects inactive.
void ChangedAmbient::ShowCamera(int which) {
  for (int i = 1; i <= kCameras; ++i)
    if (SceneObject* cam = Cam(i)) cam->SetActive(i == which);
  // Only the two underwater cameras carry the effect; it is on while its camera is shown.
  for (int i : {1, kCameras})
    if (SceneObject* cam = Cam(i); cam && (which == 1 || which == kCameras))
      if (auto* effect = cam->GetComponent<UnderWaterEffect>()) effect->SetEnabled(i == which);
}

void ChangedAmbient::ApplyAmbience(size_t density, size_t preset) {
  RenderSettings& render = world().display().renderSettings;
  render.fog = true;
  // With the default list, key 1 gives 0.1 and key 2 gives 0.15.
  if (const float* d = Entry(fogDensity, density)) render.fogDensity = *d;
  if (const Color* c = Entry(fogcolor, preset)) render.fogColor = *c;
  if (const Material* m = Entry(skyboxmat, preset)) render.skybox = m->Name();
  if (const Color* c = Entry(ambientcolor, preset)) render.ambientLight = *c;
  if (Light* light = sun.get()) {
    if (const float* i = Entry(sunIntensity, preset)) light->intensity = *i;
    if (const Color* c = Entry(suncolor, preset)) light->color = *c;
  }
}

DM_REGISTER_COMPONENT(ChangedAmbient)

}  // namespace dm
