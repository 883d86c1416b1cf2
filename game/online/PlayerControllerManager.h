#pragma once
// Makes an avatar a first-person character on its owner's client only. The owner's copy gets
// its control components, cameras, ear, hands and footsteps (and the falling snow on
// "SnowMap"), hides its own body, streams its position and rotation, and blurs its view while
// the pause menu is open. Every other copy keeps its cameras and ear off and glides toward the
// owner's last streamed position and rotation at `lerp` per second.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/NetBridge.h"

namespace dm {

class AudioListener;
class Camera;
class RoomManager;
class SceneObject;

class PlayerControllerManager : public Component, public NetStreamed {
  DM_COMPONENT(PlayerControllerManager)
 public:
  std::vector<Ref<Component>> allscripts;
  std::vector<Ref<SceneObject>> allmeshes;  // bodies: their mesh renderers are hidden on the owner's copy
  Ref<Component> vca, blur;
  Ref<Camera> view, weaponwiew;
  Ref<AudioListener> listener;
  Ref<SceneObject> hands, footsteps, snow;
  glm::vec3 realpos{0.0f};
  glm::quat realrot{1.0f, 0.0f, 0.0f, 0.0f};
  float lerp = 10.0f;

  void OnCreate() override;
  void OnFrame() override;

  void WriteStream(net::StreamData& out) override;
  void ReadStream(const net::StreamData& in, size_t& at) override;

 private:
  void SetUpOwnersCopy();
  void SetUpOthersCopy();
  void SetViewAndEar(bool on);

  Ref<RoomManager> room_;
};

}  // namespace dm
