#pragma once
// A service that takes part in the frame (physics, navigation, animation, audio). The World
// calls these hooks at the steps written at the top of engine/world/World.h; a service
// includes this header, not the World's, so that it depends on no other service; the hooks
// hand it the World as the services see it.

namespace dm {

class WorldServices;
class SceneObject;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void FixedStep(WorldServices&) {}
  virtual void LateFrame(WorldServices&) {}
  virtual void ObjectDestroyed(SceneObject&) {}
  virtual void SceneLoaded(WorldServices&) {}
};

}  // namespace dm
