/*
 * The trigger callbacks keep track of whether the player stands at the switch, and OnFrame
 * combines that with the button press to run Use(). Use(), CatchUp() and the reflected
 * TurnLights() all apply the state held in `isOn` without changing it, so running them again gives
 * the same result.
 */
#include "game/campaign/ActiveLights.h"

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/campaign/SwitchObjects.h"
#include "game/enemies/DoorTrigger.h"

namespace dm {

void ActiveLights::Reflect(TypeBuilder<ActiveLights>& type) {
  type.Field("buttonGet", &ActiveLights::buttonGet)
      .Field("isOn", &ActiveLights::isOn)
      .Field("allLights", &ActiveLights::allLights)
      .Field("doors", &ActiveLights::doors)
      .Field("panelLight", &ActiveLights::panelLight)
      .Field("onColor", &ActiveLights::onColor)
      .Field("offColor", &ActiveLights::offColor)
      .Field("source", &ActiveLights::source)
      .Field("clip", &ActiveLights::clip)
      .Field("Objs", &ActiveLights::Objs)
      .Field("activeObjs", &ActiveLights::activeObjs)
      .Field("deactiveObjs", &ActiveLights::deactiveObjs)
      .Field("playerTag", &ActiveLights::playerTag)
      .Method("TurnLights", &ActiveLights::TurnLights);
}

// Replaces whatever `source` held with the AudioSource found on this object.
void ActiveLights::OnCreate() { source = GetComponent<AudioSource>(); }

void ActiveLights::OnTriggerEnter(Collider& other) {
  if (other.object().tag != playerTag) return;
  playerStays_ = true;
  if (SceneObject* prompt = buttonGet.get()) prompt->SetActive(true);
}

void ActiveLights::OnTriggerStay(Collider& other) {
  // Only the flag is renewed here; the prompt stays hidden if Use() has put it away during the
  // stay.
  if (other.object().tag == playerTag) playerStays_ = true;
}

void ActiveLights::OnTriggerLeave(Collider& other) {
  if (other.object().tag != playerTag) return;
  playerStays_ = false;
  if (SceneObject* prompt = buttonGet.get()) prompt->SetActive(false);
}

// The press is read once a frame: a frame may run no physics step, and a press read only in
// the steps would be lost. The steps tell whether the player still stands at the switch.
void ActiveLights::OnFrame() {
  if (playerStays_ && world().input().GetButtonDown("Get")) Use();
}

void ActiveLights::Use() {
  if (AudioSource* s = source.get()) {
    s->clip = clip;
    s->Play();
  }
  SwitchObjs();
  TurnLights();
  ColourPanel();
  // The player still counts as standing here, so another press works without the prompt, which
  // returns when he next enters.
  if (SceneObject* prompt = buttonGet.get()) prompt->SetActive(false);
}

// Applies the lasting results of a use, without the sound and without touching the prompt.
void ActiveLights::CatchUp() {
  SwitchObjs();
  TurnLights();
}

// Callable by its reflected name, so it also colours the panel and switches the objects instead of
// relying on Use() for that.
void ActiveLights::TurnLights() {
  ColourPanel();
  for (const Ref<Light>& light : allLights)
    if (Light* l = light.get()) l->SetEnabled(isOn);
  // A switched-off door neither opens nor blocks less: its sensor goes with it.
  for (const Ref<DoorTrigger>& door : doors)
    if (DoorTrigger* d = door.get()) {
      d->SetEnabled(isOn);
      if (auto* box = d->GetComponent<BoxCollider>()) box->SetEnabled(isOn);
    }
  SwitchObjs();
}

void ActiveLights::SwitchObjs() {
  // With `Objs` false both lists are ignored, even if the level data fills them.
  if (!Objs) return;
  SwitchObjects(activeObjs, true);
  SwitchObjects(deactiveObjs, false);
}

void ActiveLights::ColourPanel() {
  // With the default colours, a switch whose `isOn` is false turns its panel red.
  if (Light* panel = panelLight.get()) panel->color = isOn ? onColor : offColor;
}

DM_REGISTER_COMPONENT(ActiveLights)

}  // namespace dm
