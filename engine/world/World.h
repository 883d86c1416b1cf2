#pragma once
// A World is one running copy of the game: its clock, input, preference store, scenes,
// random numbers, network client, display state, assets and log. Nothing is global, so a
// test can run several worlds side by side and step them in lockstep.
//
// One frame (World::Step) runs in this fixed order; the game's behaviour depends on it:
//
//   1. input           the input backend's events become this frame's button and axis states
//   2. network         the network client delivers queued events and remote calls
//   3. first frames    OnStart of every component that has not started yet
//   4. controls        OnInput of every started, active and enabled component: the controls turn
//                      this frame's input into what the physics steps act on (the movement
//                      controllers feed the character motor), so a key moves the body in the
//                      frame that reads it
//   5. fixed steps     as many physics steps as the scaled time calls for: OnFixedStep of every
//                      component, then the physics step with trigger enter/stay/leave events
//   6. first frames    OnStart of components created during steps 4 and 5
//   7. frame           OnFrame of every started, active and enabled component, in creation order
//   8. routines        routines waiting for a frame, time, a load or a condition; then the
//                      deferred and repeating calls that are due
//   9. late systems    navigation agents, animation and audio advance
//  10. GUI             OnGui of every active and enabled component, inside one frame of the
//                      immediate GUI (engine/ui/ImmediateGui.h); what they draw on the GUI
//                      canvas (engine/ui/GuiCanvas.h) is kept as state and drawn at its end
//  11. end of frame    routines waiting for the end of the frame
//  12. destroys        objects and components destroyed during the frame go, with OnDestroy
//  13. scene switch    a requested or finished scene load replaces the scene (with OnCreate)
//  14. network sends   state streams of owned objects go out
//  15. preferences     changed preferences reach their file
//
// Objects created during a frame get OnCreate at once and OnStart before their first OnFrame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Value.h"
#include "engine/scene/WorldServices.h"
#include "engine/scene/WorldSystem.h"

namespace dm {

class SceneObject;
class Component;
struct TypeInfo;
class Scheduler;
class SceneManager;
class Assets;
class Input;
class Display;
class PreferenceStore;
class WebFetcher;
class BrowserOpener;
class NetBridge;
class PhysicsWorld;
class NavSystem;
class AnimationSystem;
class AudioSystem;
class ImmediateGui;
class GuiCanvas;
namespace net {
class NetClient;
}

struct WorldOptions {
  // Out of line: the services are incomplete types here.
  WorldOptions();
  ~WorldOptions();
  WorldOptions(WorldOptions&&) noexcept;
  WorldOptions& operator=(WorldOptions&&) noexcept;

  std::string assetsDir;                       // empty: the build's asset folder
  uint64_t seed = 1;
  std::unique_ptr<PreferenceStore> prefs;      // empty: an in-memory store
  std::unique_ptr<WebFetcher> web;             // empty: a scripted fetcher that fails every fetch
  std::unique_ptr<BrowserOpener> browser;      // empty: a recording opener
  std::unique_ptr<net::NetClient> net;         // empty: a client with no transport (offline only)
  std::function<void(const std::string&)> logSink;
};

class World : public WorldServices {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ----- Services ---------------------------------------------------------------------------
  Time& time() override { return time_; }
  const Time& time() const override { return time_; }
  Log& log() override { return log_; }
  Random& random() override { return random_; }
  Input& input() override { return *input_; }
  PreferenceStore& prefs() override { return *prefs_; }
  SceneManager& scenes() override { return *scenes_; }
  Assets& assets() override { return *assets_; }
  Display& display() override { return *display_; }
  WebFetcher& web() { return *web_; }
  BrowserOpener& browser() { return *browser_; }
  net::NetClient& net() { return *net_; }
  NetBridge& netBridge() override { return *netBridge_; }
  Scheduler& scheduler() override { return *scheduler_; }
  PhysicsWorld& physics() override { return *physics_; }
  NavSystem& navigation() override { return *navigation_; }
  AnimationSystem& animation() override { return *animation_; }
  AudioSystem& audio() override { return *audio_; }
  ImmediateGui& gui() override { return *gui_; }
  GuiCanvas& canvas() { return *canvas_; }
  const std::string& assetsDir() const override { return assetsDir_; }
  void AddSystem(WorldSystem& system);
  void RemoveSystem(WorldSystem& system);

  // ----- Objects ----------------------------------------------------------------------------
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  SceneObject* FindObject(std::string_view name) const;                 // active objects only
  SceneObject* FindObjectIncludingInactive(std::string_view name) const;
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;  // active, creation order
  SceneObject* FindObjectWithTag(std::string_view tag) const;
  // The nth component of a type in creation order (0 = first).
  Component* FindComponent(const TypeInfo& type, size_t nth = 0, bool includeInactive = true) const override;
  template <class T>
  T* FindComponent() const {
    return static_cast<T*>(FindComponent(T::StaticType(), 0, false));
  }
  std::vector<Component*> FindComponents(const TypeInfo& type, bool includeInactive = false) const override;
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

  // Creates a copy of a template at a position and rotation; logs and returns none on error.
  // `prepare` sees the copy before its components' OnCreate (the network bridge gives it its
  // identity there, so that a copy knows its owner from its first hook on).
  SceneObject* Instantiate(const std::string& templateName, const glm::vec3& position,
                           const glm::quat& rotation, const std::function<void(SceneObject&)>& prepare = {});
  // Destroys at the end of this frame, or after a delay in scaled seconds.
  void Destroy(SceneObject* object, float delay = 0.0f);
  void Destroy(Component* component);

  // ----- Calls by name ----------------------------------------------------------------------
  // Calls a reflected method; returns an error text (unknown method, wrong arguments).
  ErrorText CallMethod(Component& target, std::string_view method, const std::vector<Value>& args) override;
  // Calls the method on every component of the object that has it. With requireReceiver, no
  // receiver at all is logged as an error. Returns whether any component received it.
  bool SendMessage(SceneObject& object, std::string_view method, const std::vector<Value>& args = {},
                   bool requireReceiver = true);
  ValueContext Context();

  // ----- The frame --------------------------------------------------------------------------
  void Step(float deltaTime);
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Engine internals used by scene loading.
  void CreateComponentsOf(SceneObject& object);  // OnCreate for a newly active object tree
  void DestroyImmediate(SceneObject& object);
  void DestroySceneObjects();
  void RevealStaged();  // objects of a scene load become part of the world
  void ComponentAdded(Component& component) override;
  void ObjectActivated(SceneObject& object) override;
  void ObjectDeactivated(SceneObject& object) override;
  int sceneGeneration() const override { return sceneGeneration_; }
  void AdvanceSceneGeneration() { ++sceneGeneration_; }

 private:
  void StartPending();
  // One hook of every started, active and enabled component that exists when the pass begins.
  void RunHook(const char* hook, void (Component::*method)());
  void RunFixedSteps();
  void RunDestroys();
  void RunDueCalls();
  void LogHookError(Component& component, const char* hook, const std::string& what) override;
  void Compact();

  Time time_;
  Log log_;
  Random random_;
  std::string assetsDir_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<WebFetcher> web_;
  std::unique_ptr<BrowserOpener> browser_;
  std::unique_ptr<net::NetClient> net_;
  std::unique_ptr<NetBridge> netBridge_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<WorldSystem*> systems_;
  // The engine's own systems, registered first so their order in the frame is fixed.
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<NavSystem> navigation_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<ImmediateGui> gui_;
  std::unique_ptr<GuiCanvas> canvas_;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
  std::vector<Component*> components_;                  // creation order
  std::vector<Component*> pendingStart_;
  std::vector<SceneObject*> pendingDestroyObjects_;
  std::vector<Component*> pendingDestroyComponents_;
  struct DelayedDestroy {
    Ref<SceneObject> target;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  uint64_t nextSerial_ = 1;
  int sceneGeneration_ = 0;
  bool quitRequested_ = false;
  bool needsCompact_ = false;
};

}  // namespace dm
