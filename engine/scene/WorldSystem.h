#pragma once
// A service that takes part in the frame (physics, navigation, animation, audio). The World
// calls these hooks at the steps written at the top of engine/world/World.h; a service
// includes this header, not the World's, so that it depends on no other service.

namespace dm {

class World;
class SceneObject;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void FixedStep(World&) {}
  virtual void LateFrame(World&) {}
  virtual void ObjectDestroyed(SceneObject&) {}
  virtual void SceneLoaded(World&) {}
};

}  // namespace dm
