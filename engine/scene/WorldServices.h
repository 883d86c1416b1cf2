#pragma once
// The World as the scene layer and the services see it: the clock, the log, random numbers,
// each service, the component lookups and calls by name, and the hooks the object tree
// reports to. The World (engine/world/World.h) is the one implementation; a file of the scene
// or of a service includes this header instead of the World's, so it depends on what it uses
// and on no other service. Components reach it through Component::services().

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Value.h"

namespace dm {

class AnimationSystem;
class Assets;
class AudioSystem;
class Component;
class Display;
class ImmediateGui;
class Input;
class NavSystem;
class NetBridge;
class PhysicsWorld;
class PreferenceStore;
class SceneManager;
class SceneObject;
class Scheduler;
struct TypeInfo;

class WorldServices {
 public:
  // ----- Services ---------------------------------------------------------------------------
  virtual Time& time() = 0;
  virtual const Time& time() const = 0;
  virtual Log& log() = 0;
  virtual Random& random() = 0;
  virtual Input& input() = 0;
  virtual PreferenceStore& prefs() = 0;
  virtual SceneManager& scenes() = 0;
  virtual Assets& assets() = 0;
  virtual Display& display() = 0;
  virtual NetBridge& netBridge() = 0;
  virtual Scheduler& scheduler() = 0;
  virtual PhysicsWorld& physics() = 0;
  virtual NavSystem& navigation() = 0;
  virtual AnimationSystem& animation() = 0;
  virtual AudioSystem& audio() = 0;
  virtual ImmediateGui& gui() = 0;
  virtual const std::string& assetsDir() const = 0;
  // Counts the scene loads, so a service can tell that what it holds belongs to an old scene.
  virtual int sceneGeneration() const = 0;

  // ----- Components -------------------------------------------------------------------------
  // The nth component of a type in creation order (0 = first).
  virtual Component* FindComponent(const TypeInfo& type, size_t nth = 0, bool includeInactive = true) const = 0;
  virtual std::vector<Component*> FindComponents(const TypeInfo& type, bool includeInactive = false) const = 0;
  // Calls a reflected method; returns an error text (unknown method, wrong arguments).
  virtual ErrorText CallMethod(Component& target, std::string_view method, const std::vector<Value>& args) = 0;

  // Runs a hook, turning a followed missing reference into a log line instead of a crash.
  template <class F>
  void Guarded(Component& component, const char* hook, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      LogHookError(component, hook, e.what());
    }
  }

  // ----- What the object tree reports -------------------------------------------------------
  virtual void ComponentAdded(Component& component) = 0;
  virtual void ObjectActivated(SceneObject& object) = 0;
  virtual void ObjectDeactivated(SceneObject& object) = 0;

 protected:
  ~WorldServices() = default;
  virtual void LogHookError(Component& component, const char* hook, const std::string& what) = 0;
};

}  // namespace dm
