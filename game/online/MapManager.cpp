/*
 * Dresses a map for its ambience. A routine started with the component waits out the frame, takes
 * over the match manager's ambience number, sun and sound objects, resolves the ambience to an
 * index and applies that row of a constant table to the render settings, the sun, a sound object
 * and two cameras. The same index also picks the entry in the scene's colour and sky lists, so
 * those lists, the table and the ambience names on the wire must keep one order.
 */
#include "game/online/MapManager.h"

#include <array>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"
#include "game/online/RoomManager.h"
#include "game/common/WireContract.h"

namespace dm {

namespace {

// Pointers to members let a constant table name profiles whose values belong to each MapManager;
// ApplyPreset resolves them against `this`.
struct Preset {
  float fogDensity;
  float sunIntensity;
  // Separate from the row's own index because rows share sounds: Night, Blizzard and Bloody all
  // use entry 1.
  size_t sound;  // which ambience sound object plays
  PostProcessProfile MapManager::*full;
  PostProcessProfile MapManager::*lite;
};

// Dawn, Night, Blizzard, Bloody. The colour and sky entries are the preset's own index.
constexpr std::array<Preset, 4> kPresets = {{
    {0.07f, 2.0f, 0, &MapManager::dawn, &MapManager::dawnlite},
    {0.07f, 0.6f, 1, &MapManager::night, &MapManager::nightlite},
    {0.03f, 0.6f, 1, &MapManager::night, &MapManager::nightlite},
    {0.04f, 0.6f, 1, &MapManager::bloody, &MapManager::bloodylite},
}};

// The scene may fill a list with fewer entries than there are presets. A missing entry gives
// nullptr, and the caller then leaves that setting as it was.
template <class T>
const T* Entry(const std::vector<T>& list, size_t index) {
  return index < list.size() ? &list[index] : nullptr;
}

}  // namespace

void MapManager::Reflect(TypeBuilder<MapManager>& type) {
  type.Field("ambient", &MapManager::ambient)
      .Field("ambientcolor", &MapManager::ambientcolor)
      .Field("fogcolor", &MapManager::fogcolor)
      .Field("suncolor", &MapManager::suncolor)
      .Field("skyboxmat", &MapManager::skyboxmat)
      .Field("soundambient", &MapManager::soundambient)
      .Field("sun", &MapManager::sun)
      .Field("Ready", &MapManager::Ready)
      .Field("main", &MapManager::main)
      .Field("second", &MapManager::second)
      .Field("dawn", &MapManager::dawn)
      .Field("night", &MapManager::night)
      .Field("bloody", &MapManager::bloody)
      .Field("dawnlite", &MapManager::dawnlite)
      .Field("nightlite", &MapManager::nightlite)
      .Field("bloodylite", &MapManager::bloodylite)
      .Method("ApplyAmbience", &MapManager::ApplyAmbience);
}

void MapManager::OnStart() { StartRoutine(ApplyAmbience()); }

Routine MapManager::ApplyAmbience() {
  co_await EndOfFrame();  // the match manager has finished its creation by now
  if (!Ready) {
    if (const RoomManager* manager = RoomManager::Find(world())) {
      // These replace the component's own values; without a match manager the component's own stay
      // in use.
      ambient = manager->ambient;
      sun = manager->sun;
      soundambient = manager->ambientsound;
    }
    // With -1 the scene keeps the look it was loaded with.
    if (const int preset = ChoosePreset(); preset >= 0) ApplyPreset(preset);
  }
  co_await EndOfFrame();
}

int MapManager::ChoosePreset() const {
  const net::NetClient& client = world().net();
  // ApplyPreset indexes the table unchecked, so the range is enforced here: 3 passes, 4 gives -1.
  if (client.OfflineMode()) return ambient >= 0 && ambient < static_cast<int>(kPresets.size()) ? ambient : -1;
  // A property that is absent or holds something other than a string leaves `name` null, which
  // ends the loop before its first pass. The position of the matching name is the index, so there
  // must be no more names than presets.
  const net::PropValue* value = client.RoomProperty(wire::kAmbientType);
  const std::string* name = value ? std::get_if<std::string>(value) : nullptr;
  for (size_t i = 0; name && i < wire::kAmbienceNames.size(); ++i)
    if (*name == wire::kAmbienceNames[i]) return static_cast<int>(i);
  return -1;
}

void MapManager::ApplyPreset(int index) {
  const Preset& preset = kPresets[static_cast<size_t>(index)];
  const size_t entry = static_cast<size_t>(index);
  RenderSettings& render = world().display().renderSettings;
  render.fog = true;
  render.fogDensity = preset.fogDensity;
  if (const Color* c = Entry(fogcolor, entry)) render.fogColor = *c;
  if (const Material* sky = Entry(skyboxmat, entry)) render.skybox = sky->Name();
  if (const Color* c = Entry(ambientcolor, entry)) render.ambientLight = *c;
  if (Light* light = sun.get()) {
    light->intensity = preset.sunIntensity;
    if (const Color* c = Entry(suncolor, entry)) light->color = *c;
  }
  if (const Ref<SceneObject>* sound = Entry(soundambient, preset.sound); sound && *sound) (*sound)->SetActive(true);
  // The fallback 0 selects the full profile; 1 selects the lite one.
  const int pps = GetIntOr(world().prefs(), PrefKeys::PPS, 0);
  if (pps != 0 && pps != 1) return;  // a setting the game does not know leaves the profiles alone
  const PostProcessProfile& profile = this->*(pps == 0 ? preset.full : preset.lite);
  for (PostProcessing* pp : {main.get(), second.get()})
    if (pp) pp->profile = profile;
}

DM_REGISTER_COMPONENT(MapManager)

}  // namespace dm
