/*
 * Splits an avatar's set-up by ownership. At creation the owner's copy is switched to first person
 * and other copies have their view and ear switched off. After that the owner's copy writes its
 * pose to the stream, while the others store the received pose as a target and move toward it
 * frame by frame.
 */
#include "game/online/PlayerControllerManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/online/RoomManager.h"
#include "game/common/StreamPose.h"

namespace dm {

void PlayerControllerManager::Reflect(TypeBuilder<PlayerControllerManager>& type) {
  type.Field("allscripts", &PlayerControllerManager::allscripts)
      .Field("allmeshes", &PlayerControllerManager::allmeshes)
      .Field("vca", &PlayerControllerManager::vca)
      .Field("blur", &PlayerControllerManager::blur)
      .Field("view", &PlayerControllerManager::view)
      .Field("weaponwiew", &PlayerControllerManager::weaponwiew)
      .Field("listener", &PlayerControllerManager::listener)
      .Field("hands", &PlayerControllerManager::hands)
      .Field("footsteps", &PlayerControllerManager::footsteps)
      .Field("snow", &PlayerControllerManager::snow)
      .Field("realpos", &PlayerControllerManager::realpos)
      .Field("realrot", &PlayerControllerManager::realrot)
      .Field("lerp", &PlayerControllerManager::lerp);
}

void PlayerControllerManager::OnCreate() {
  room_ = Ref<RoomManager>(RoomManager::Find(world()));
  // Until the owner's first stream arrives, a copy stays where it was created.
  realpos = object().Position();
  realrot = object().Rotation();
  if (world().netBridge().IsMine(object()))
    SetUpOwnersCopy();
  else
    SetUpOthersCopy();
}

void PlayerControllerManager::SetUpOwnersCopy() {
  if (snow && world().scenes().ActiveSceneName() == "SnowMap") snow->SetActive(true);
  // The set-up of the other copies does not touch these components, so they must start disabled in
  // the template or they would run there as well.
  for (const Ref<Component>& c : allscripts)
    if (c) c->SetEnabled(true);
  // The player does not see his own body, limbs included.
  for (const Ref<SceneObject>& body : allmeshes)
    if (body)
      for (MeshRenderer* mesh : body->GetComponentsInChildren<MeshRenderer>(true)) mesh->SetEnabled(false);
  SetViewAndEar(true);
  if (hands) hands->SetActive(true);
  if (footsteps) footsteps->SetActive(true);
}

void PlayerControllerManager::SetUpOthersCopy() {
  SetViewAndEar(false);
  if (hands) hands->SetActive(false);
  if (footsteps) footsteps->SetActive(false);
}

// Camera and ear are set explicitly for both kinds of copy, so the state saved in the template
// does not matter.
void PlayerControllerManager::SetViewAndEar(bool on) {
  if (view) view->SetEnabled(on);
  if (weaponwiew) weaponwiew->SetEnabled(on);
  if (listener) listener->SetEnabled(on);
}

void PlayerControllerManager::OnFrame() {
  if (world().netBridge().IsMine(object())) {
    // Keeping the target equal to the real pose means that a copy that stops being the owner's
    // starts its glide from where it stands.
    realpos = object().Position();
    realrot = object().Rotation();
    const bool paused = room_ && room_->isPause;
    if (vca) vca->SetEnabled(paused);
    if (blur) blur->SetEnabled(paused);
    return;
  }
  // The share of the remaining gap covered this frame: at lerp 10 a frame of 0.02 s covers 0.2 of
  // it. The cap at 1 makes a frame of 0.1 s or longer land on the target instead of overshooting
  // it.
  const float t = std::min(1.0f, world().time().deltaTime * lerp);
  object().SetPosition(glm::mix(object().Position(), realpos, t));
  object().SetRotation(glm::slerp(object().Rotation(), realrot, t));
}

void PlayerControllerManager::WriteStream(net::StreamData& out) {
  StreamPose::Write(out, object().Position(), object().Rotation());
}

void PlayerControllerManager::ReadStream(const net::StreamData& in, size_t& at) {
  // Only the target changes here; OnFrame moves the avatar.
  StreamPose::Read(in, at, realpos, realrot);
}

DM_REGISTER_COMPONENT(PlayerControllerManager)

}  // namespace dm
