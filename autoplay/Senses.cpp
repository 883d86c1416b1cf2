#include "autoplay/Senses.h"

#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "engine/core/World.h"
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

SceneObject* OwnAvatar(World& world) {
  for (SceneObject* o : world.FindObjectsWithTag("Player"))
    if (world.netBridge().IsMine(*o)) return o;
  return nullptr;
}

float Degrees(float radians) { return radians * 57.2957795f; }

}  // namespace

bool ReadAmmoLabel(const std::string& text, int& clip, int& reserve) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  return std::sscanf(text.c_str() + colon + 1, " %d / %d", &clip, &reserve) == 2;
}

Senses Senses::Read(World& world) {
  Senses s;
  s.time = world.time().time;
  SceneObject* self = OwnAvatar(world);
  if (!self) return s;
  s.inMatch = true;
  const float halfHeight = 1.0f;  // the avatar stands on the centre of a 2-unit capsule
  s.position = self->Position() - glm::vec3(0.0f, halfHeight, 0.0f);
  const SceneObject* camera = self->FindChild("Camera");
  s.eye = camera ? camera->Position() : self->Position();
  const glm::vec3 body = self->Forward();
  s.yaw = Degrees(std::atan2(body.x, body.z));
  const glm::vec3 view = camera ? camera->Forward() : body;
  s.pitch = Degrees(std::asin(std::clamp(view.y, -1.0f, 1.0f)));

  s.zombies = Tagged(world, "Zombie");
  s.hunters = Tagged(world, "NPC");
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
