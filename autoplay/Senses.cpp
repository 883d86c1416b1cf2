#include "autoplay/Senses.h"

#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "engine/scene/Reflection.h"
#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace dm::autoplay {

namespace {

const char* const kWinTexts[] = {"¡Objetivo Completo, Felicitaciones...!", "Objetive Complete, Congratulations...!"};

std::vector<Sighting> Tagged(World& world, const char* tag) {
  std::vector<Sighting> seen;
  for (const SceneObject* o : world.FindObjectsWithTag(tag)) seen.push_back({o->Position(), o});
  return seen;
}

const Text* Label(World& world, const char* name) {
  const SceneObject* o = world.FindObject(name);
  return o ? o->GetComponent<Text>() : nullptr;
}

SceneObject* Own(World& world, const char* tag) {
  for (SceneObject* o : world.FindObjectsWithTag(tag))
    if (world.netBridge().IsMine(*o)) return o;
  return nullptr;
}

// Every sighting of a tag but one's own avatar.
std::vector<Sighting> Others(World& world, const char* tag, const SceneObject* self) {
  std::vector<Sighting> seen;
  for (const SceneObject* o : world.FindObjectsWithTag(tag))
    if (o != self) seen.push_back({o->Position(), o});
  return seen;
}

float Degrees(float radians) { return radians * 57.2957795f; }

// The campaign's HUD: the objective marker in view (an image the marker component places) and
// the "get" prompts of items and switches, and how full the escort bars are. Found by the marker's type name: the autoplay reads the screen, not the game.
void ReadCampaignHud(World& world, Senses& s) {
  s.campaign = world.scenes().ActiveSceneName() == "Campaña";
  if (!s.campaign) return;
  s.screenWidth = static_cast<float>(world.display().width);
  s.screenHeight = static_cast<float>(world.display().height);
  if (const TypeInfo* markerType = TypeRegistry::Instance().Find("Localization"))
    for (const Component* marker : world.FindComponents(*markerType)) {
      const auto* image = marker->object().GetComponent<Image>();
      if (!marker->IsActiveAndEnabled() || (image && image->color.a == 0.0f)) continue;
      s.marker = true;
      s.markerScreen = marker->object().localPosition;
      break;
    }
  // The escort bars fill as a companion falls behind; past most of the way he is about to be lost.
  for (const char* gauge : {"DistanceSlider", "DuzedSlider"})
    if (const SceneObject* o = world.FindObject(gauge))
      if (const auto* bar = o->GetComponent<Slider>(); bar && o->ActiveInHierarchy() && bar->maxValue > 0.0f)
        s.companionFar = s.companionFar || bar->value > 0.6f * bar->maxValue;
  // The item's prompt and the wall switch's prompt both ask for "Get".
  for (const char* prompt : {"GetButton", "SwitchButton"})
    if (const SceneObject* button = world.FindObject(prompt)) s.getPrompt = s.getPrompt || button->ActiveInHierarchy();
}

}  // namespace

bool ReadAmmoLabel(const std::string& text, int& clip, int& reserve) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  return std::sscanf(text.c_str() + colon + 1, " %d / %d", &clip, &reserve) == 2;
}

Senses Senses::Read(World& world, const SceneObject* avatar) {
  Senses s;
  s.time = world.time().time;
  const SceneObject* self = avatar ? avatar : Own(world, "Player");
  // The creature of a Massacre room is the one "NPC" its player owns (the map's pogrels are
  // the room's, and so the master's, too).
  if (!self)
    for (SceneObject* o : world.FindObjectsWithTag("NPC"))
      if (world.netBridge().IsMine(*o) && o->name == "PlayerEnemy") self = o;
  if (!self) return s;
  s.inMatch = true;
  s.creature = self->tag == "NPC";
  // A player stands on the centre of a 2-unit capsule; the creature's origin is at its feet.
  const float halfHeight = s.creature ? 0.0f : 1.0f;
  s.position = self->Position() - glm::vec3(0.0f, halfHeight, 0.0f);
  const SceneObject* camera = self->FindChild("Camera");
  s.eye = camera ? camera->Position() : self->Position();
  const glm::vec3 body = self->Forward();
  s.yaw = Degrees(std::atan2(body.x, body.z));
  const glm::vec3 view = camera ? camera->Forward() : body;
  if (const Camera* lens = camera ? camera->GetComponent<Camera>() : nullptr) s.fieldOfView = lens->fieldOfView;
  s.pitch = Degrees(std::asin(std::clamp(view.y, -1.0f, 1.0f)));

  s.zombies = Tagged(world, "Zombie");
  ReadCampaignHud(world, s);
  if (s.campaign) {
    const std::vector<Sighting> more = Tagged(world, "Zombie2");  // the companion's second kind of foe
    s.zombies.insert(s.zombies.end(), more.begin(), more.end());
  } else {
    s.hunters = Others(world, "NPC", self);
  }
  if (s.creature) s.prey = Others(world, "Player", self);
  if (const SceneObject* run = world.FindObject("run"))
    if (const auto* icon = run->GetComponent<Image>()) s.running = icon->color.r > 0.5f && icon->color.g < 0.5f;
  s.bananas = Tagged(world, "banana");
  s.batteries = Tagged(world, "Battery");
  s.magazines = Tagged(world, "WeaponCharger");

  if (const Text* ammo = Label(world, "Ammo"); !ammo || !ReadAmmoLabel(ammo->text, s.clip, s.reserve))
    s.clip = s.reserve = -1;
  if (const SceneObject* bar = world.FindObject("BT_Slider"))
    if (const auto* slider = bar->GetComponent<Slider>()) s.battery = slider->value;
  if (const Text* spares = Label(world, "Batteries")) s.spareBatteries = std::atoi(spares->text.c_str());
  if (const SceneObject* button = world.FindObject("flashlight"))
    if (const auto* icon = button->GetComponent<Image>()) s.lightOn = icon->color.b < 0.5f;  // yellow while lit
  if (const Text* progress = Label(world, "progresstext"))
    for (const char* win : kWinTexts) s.won = s.won || progress->text == win;
  return s;
}

}  // namespace dm::autoplay
