/*
 * Owns the objects and services of one game and drives them a frame at a time. A component moves
 * through created_, started_ and destroyed_: OnCreate queues it in pendingStart_, StartPending
 * starts it once it is enabled, and RunHook calls started components only. Destroy merely queues;
 * RunDestroys marks the dead late in Step, and their memory stays in place until Compact.
 * ComponentAdded and ObjectActivated pass over objects that are under construction or staged by a
 * scene load, which get their OnCreate through CreateComponentsOf instead.
 */
#include "engine/world/World.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Assets.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSystem.h"
#include "engine/net/NetClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/NetBridge.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/render/Display.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/GuiCanvas.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/web/RecordingBrowserOpener.h"
#include "engine/web/ScriptedWebFetcher.h"

namespace dm {

namespace {

std::string DefaultAssetsDir() {
#ifdef DREADMOOR_ASSETS_DIR
  return DREADMOOR_ASSETS_DIR;
#else
  return "assets";
#endif
}

}  // namespace

WorldOptions::WorldOptions() = default;
WorldOptions::~WorldOptions() = default;
WorldOptions::WorldOptions(WorldOptions&&) noexcept = default;
WorldOptions& WorldOptions::operator=(WorldOptions&&) noexcept = default;

// Members are built in the order World.h declares them, so the scheduler receives a clock and a
// log that already exist. SceneManager receives the world while netBridge_, physics_ and the
// services made in the body are still null, so its constructor must not use those.
World::World(WorldOptions options)
    : random_(options.seed),
      assetsDir_(options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir),
      scheduler_(std::make_unique<Scheduler>(time_, log_)),
      input_(std::make_unique<Input>()),
      prefs_(options.prefs ? std::move(options.prefs) : std::make_unique<MemoryPreferenceStore>()),
      assets_(std::make_unique<Assets>()),
      display_(std::make_unique<Display>()),
      web_(options.web ? std::move(options.web) : std::make_unique<ScriptedWebFetcher>()),
      browser_(options.browser ? std::move(options.browser) : std::make_unique<RecordingBrowserOpener>()),
      net_(options.net ? std::move(options.net) : std::make_unique<net::NetClient>()),
      scenes_(std::make_unique<SceneManager>(*this)) {
  // The sink goes in before anything loads, so that the asset errors reported below reach it.
  if (options.logSink) log_.SetSink(std::move(options.logSink));
  netBridge_ = std::make_unique<NetBridge>(*this);
  physics_ = std::make_unique<PhysicsWorld>(*this);
  navigation_ = std::make_unique<NavSystem>(*this);
  animation_ = std::make_unique<AnimationSystem>();
  audio_ = std::make_unique<AudioSystem>();
  gui_ = std::make_unique<ImmediateGui>();
  canvas_ = std::make_unique<GuiCanvas>(*input_);
  // FixedStep, LateFrame, ObjectDestroyed and SceneLoaded visit systems in this order, so physics
  // comes first and audio last of these four.
  AddSystem(*physics_);
  AddSystem(*navigation_);
  AddSystem(*animation_);
  AddSystem(*audio_);
  scenes_->onRenderSettings = [this](const RenderSettingsSpec& spec) {
    display_->renderSettings = RenderSettings::From(spec);
  };
  // Missing engine data files are reported, not fatal: tests may run with a partial folder.
  auto report = [this](const std::string& error) {
    if (!error.empty()) log_.Line("Asset error: " + error);
  };
  report(assets_->Load(assetsDir_ + "/assets.json"));
  report(input_->LoadMap(assetsDir_ + "/input.json"));
  report(display_->LoadQualityLevels(assetsDir_ + "/quality.json"));
  report(physics_->LoadLayers(assetsDir_ + "/physics.json"));
  report(scenes_->LoadBuildList());
}

World::~World() {
  // Scene objects go first, with their OnDestroy, while every service still exists.
  DestroySceneObjects();
  Compact();
  // These two are declared before physics_ and the other systems, so left to the default order
  // they would be destroyed after them.
  netBridge_.reset();
  scenes_.reset();
}

// The list holds plain pointers and owns nothing: a system must be removed before it is destroyed.
void World::AddSystem(WorldSystem& system) { systems_.push_back(&system); }
void World::RemoveSystem(WorldSystem& system) { std::erase(systems_, &system); }

// ----- Objects --------------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, *this, std::move(name));
  // Serials rise from 1 in creation order, the same order objects_ keeps.
  object->serial_ = nextSerial_++;
  // Taken before the move empties the pointer; it stays valid when objects_ grows, since only the
  // owning pointers move.
  SceneObject& ref = *object;
  objects_.push_back(std::move(object));
  if (parent) ref.SetParent(parent, false);
  return ref;
}

namespace {

// Hides objects that are destroyed but not yet compacted, and those of a scene load that has not
// been revealed.
bool Findable(const SceneObject& o) { return !o.IsDestroyed() && !o.IsStaged(); }

}  // namespace

// With duplicate names the object created first wins, as the scan follows creation order.
SceneObject* World::FindObject(std::string_view name) const {
  for (const auto& o : objects_)
    if (Findable(*o) && o->ActiveInHierarchy() && o->name == name) return o.get();
  return nullptr;
}

SceneObject* World::FindObjectIncludingInactive(std::string_view name) const {
  for (const auto& o : objects_)
    if (Findable(*o) && o->name == name) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  for (const auto& o : objects_)
    if (Findable(*o) && o->ActiveInHierarchy() && o->tag == tag) found.push_back(o.get());
  return found;
}

SceneObject* World::FindObjectWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (Findable(*o) && o->ActiveInHierarchy() && o->tag == tag) return o.get();
  return nullptr;
}

Component* World::FindComponent(const TypeInfo& type, size_t nth, bool includeInactive) const {
  for (Component* c : components_) {
    if (c->IsDestroyed() || c->object().IsStaged() || !c->Type().IsA(type)) continue;
    if (!includeInactive && !c->object().ActiveInHierarchy()) continue;
    // Only components that passed the filters count down. With nth = 2, the first match lowers it
    // to 1, the second to 0, and the third is returned.
    if (nth-- == 0) return c;
  }
  return nullptr;
}

std::vector<Component*> World::FindComponents(const TypeInfo& type, bool includeInactive) const {
  std::vector<Component*> found;
  for (Component* c : components_) {
    if (c->IsDestroyed() || c->object().IsStaged() || !c->Type().IsA(type)) continue;
    if (!includeInactive && !c->object().ActiveInHierarchy()) continue;
    found.push_back(c);
  }
  return found;
}

SceneObject* World::Instantiate(const std::string& templateName, const glm::vec3& position,
                                const glm::quat& rotation, const std::function<void(SceneObject&)>& prepare) {
  std::string error;
  // A failure comes back as null with its reason in error, so callers must check the result.
  SceneObject* object = scenes_->Instantiate(templateName, position, rotation, error, prepare);
  if (!object) log_.Line("Instantiate failed: " + error);
  return object;
}

// A zero or negative delay queues the object for this frame's RunDestroys. A positive one is added
// to the scaled clock: 2 seconds asked at time 10 falls due at 12, and later in real time if
// timeScale is below 1.
void World::Destroy(SceneObject* object, float delay) {
  if (!object || object->IsDestroyed()) return;
  if (delay > 0.0f) {
    Ref<SceneObject> target(object);
    // A delayed destroy is a timer of the world, not of any component: it survives them all.
    delayedDestroys_.push_back({target, time_.time + delay});
    return;
  }
  // Keeps an object from being queued twice when several callers destroy it in one frame.
  if (object->destroyPending_) return;
  object->destroyPending_ = true;
  pendingDestroyObjects_.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
  // Duplicates may enter this queue; RunDestroys skips a component that is already destroyed.
  pendingDestroyComponents_.push_back(component);
}

// Lists the component at once, but runs OnCreate only on an active object that is fully built and
// revealed. Otherwise created_ stays false, and CreateComponentsOf picks the component up later.
void World::ComponentAdded(Component& component) {
  components_.push_back(&component);
  SceneObject& object = component.object();
  if (!object.constructing_ && !object.IsStaged() && object.ActiveInHierarchy()) {
    // Set before the hook, so that an activation triggered inside OnCreate does not create the
    // component again.
    component.created_ = true;
    Guarded(component, "OnCreate", [&] { component.OnCreate(); });
    pendingStart_.push_back(&component);
  }
}

void World::CreateComponentsOf(SceneObject& object) {
  if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
  // Collect first: an OnCreate may change the hierarchy under us.
  std::vector<Ref<Component>> fresh;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->components_)
      if (!c->created_ && !c->destroyed_) fresh.emplace_back(c.get());
    // Pushing children in reverse makes the stack yield them in order. For children A and B, the
    // visit runs parent, A, everything under A, then B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  for (const Ref<Component>& ref : fresh) {
    Component* c = ref.get();
    // An earlier OnCreate may have destroyed this component, created it through a nested
    // activation or deactivated its object. In the last case it stays uncreated until the object
    // is activated again.
    if (!c || c->created_ || !c->object().ActiveInHierarchy()) continue;
    c->created_ = true;
    Guarded(*c, "OnCreate", [&] { c->OnCreate(); });
    pendingStart_.push_back(c);
  }
}

void World::ObjectActivated(SceneObject& object) {
  if (object.constructing_ || object.IsStaged()) return;
  CreateComponentsOf(object);
}

void World::ObjectDeactivated(SceneObject& object) {
  // Routines end with their object's activity; deferred calls do not.
  std::vector<SceneObject*> stack{&object};
  // The walk covers the whole subtree, because children lose their activity along with the parent.
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components_) scheduler_->StopAll(*c);
    for (SceneObject* child : o->children_) stack.push_back(child);
  }
}

void World::DestroyImmediate(SceneObject& object) {
  if (object.destroyed_) return;
  // Children first, so a parent's OnDestroy still sees a consistent (if emptied) tree.
  const std::vector<SceneObject*> children = object.children_;
  // The loop runs over a copy because each child erases itself from object.children_ as it goes.
  for (SceneObject* child : children) DestroyImmediate(*child);
  for (const auto& c : object.components_) {
    if (c->destroyed_) continue;
    // OnDestroy pairs with OnCreate: a component that was never created gets neither, but is still
    // marked and forgotten by the scheduler.
    if (c->created_) Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
    c->destroyed_ = true;
    c->anchor_->alive = false;
    scheduler_->Forget(*c);
  }
  // The systems and the network bridge are told while the object still has its parent link and its
  // components in memory.
  for (WorldSystem* s : systems_) s->ObjectDestroyed(object);
  netBridge_->ObjectDestroyed(object);
  object.destroyed_ = true;
  object.anchor_->alive = false;
  // Unlinking keeps a surviving parent from holding a pointer to an object that Compact will free.
  if (object.parent_) std::erase(object.parent_->children_, &object);
  object.parent_ = nullptr;
  needsCompact_ = true;
}

void World::DestroySceneObjects() {
  // Starting from the roots is enough, as DestroyImmediate descends into children. Staged objects
  // are left alone, so an incoming scene survives the removal of the old one.
  for (const auto& o : objects_)
    if (!o->destroyed_ && !o->staged_ && !o->parent_) DestroyImmediate(*o);
  delayedDestroys_.clear();
}

void World::RevealStaged() {
  // Only lifts the flag; OnCreate does not run here and needs CreateComponentsOf.
  for (const auto& o : objects_) o->staged_ = false;
}

// ----- Calls by name --------------------------------------------------------------------------

ValueContext World::Context() {
  ValueContext ctx;
  ctx.assets = assets_.get();
  ctx.resolveObject = [this](const std::string& path, std::string& error) -> SceneObject* {
    const size_t slash = path.find('/');
    // For "Door/Hinge/Pin" the world is searched for "Door" and that object for "Hinge/Pin".
    // Without a slash the whole path is the name. Inactive objects are found too.
    SceneObject* o = FindObjectIncludingInactive(path.substr(0, slash));
    if (o && slash != std::string::npos) o = o->FindChild(path.substr(slash + 1));
    if (!o) error = "no object '" + path + "'";
    return o;
  };
  return ctx;
}

ErrorText World::CallMethod(Component& target, std::string_view method, const std::vector<Value>& args) {
  const MethodInfo* m = target.Type().FindMethod(method);
  if (!m) return target.Type().name + " has no method " + std::string(method);
  std::string error;
  // Unknown methods return before this point, so the text returned here is whatever the invocation
  // itself reported.
  Guarded(target, m->name.c_str(), [&] { error = m->invoke(target, args, Context()); });
  return error;
}

bool World::SendMessage(SceneObject& object, std::string_view method, const std::vector<Value>& args,
                        bool requireReceiver) {
  bool received = false;
  // Copy: a receiver may add components.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object.components_) targets.emplace_back(c.get());
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->Type().FindMethod(method)) continue;
    // Having the method counts as receiving, so the result is true even when the call fails and
    // its error is logged.
    received = true;
    if (auto e = CallMethod(*c, method, args); !e.empty()) log_.Line("SendMessage " + std::string(method) + ": " + e);
  }
  if (!received && requireReceiver)
    log_.Line("SendMessage " + std::string(method) + " has no receiver on '" + object.name + "'");
  return received;
}

void World::LogHookError(Component& component, const char* hook, const std::string& what) {
  log_.Line("Error in " + component.Type().name + "." + hook + " on '" + component.object().name + "': " + what);
}

// ----- The frame (order documented in World.h) ------------------------------------------------

void World::StartPending() {
  // Starting may create more components; they start in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    // Indexing with a fresh size check lets OnStart append to the list, which could invalidate
    // iterators.
    Component* c = pendingStart_[i];
    if (c->destroyed_ || c->started_) continue;
    if (!c->IsActiveAndEnabled()) continue;  // kept: starts when it is first enabled
    c->started_ = true;
    Guarded(*c, "OnStart", [&] { c->OnStart(); });
  }
  // Removal waits until the loop is over, so that indices stay steady. Disabled components remain
  // for a later pass.
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_ || c->started_; });
}

void World::RunHook(const char* hook, void (Component::*method)()) {
  // The count is fixed up front, so components added by a hook wait for the next pass. Indexing
  // stays valid if components_ reallocates meanwhile.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->IsActiveAndEnabled()) Guarded(*c, hook, [&] { (c->*method)(); });
  }
}

void World::RunFixedSteps() {
  // At most a quarter second of physics per frame, so a stall cannot snowball.
  const double target = std::min(time_.time, time_.fixedTime + 0.25);
  // With a step of 0.02 and a frame that brings time 0.05 ahead, two steps run and 0.01 carries
  // over to the next frame. The epsilon keeps rounding from losing a step that is exactly due.
  while (time_.fixedTime + time_.fixedDeltaTime <= target + Time::kEpsilon) {
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    RunHook("OnFixedStep", &Component::OnFixedStep);
    for (WorldSystem* s : systems_) s->FixedStep(*this);
    time_.inFixedStep = false;
  }
  // Drops a backlog that is still too large. After a 1 second stall with steps of 0.02, twelve
  // steps reach 0.24, which is below 0.75, so fixedTime jumps to 1. A lag of up to 0.25 is kept
  // and caught up later.
  if (time_.fixedTime < time_.time - 0.25) time_.fixedTime = time_.time;
}

void World::RunDueCalls() {
  scheduler_->RunDueCalls([this](Component& owner, const std::string& method) {
    if (owner.destroyed_) return;
    if (auto e = CallMethod(owner, method, {}); !e.empty())
      log_.Line("Deferred call " + owner.Type().name + "." + method + " failed: " + e);
  });
  for (auto& d : delayedDestroys_)
    if (time_.time + Time::kEpsilon >= d.due) {
      // No delay is passed, so this only queues the object and never grows the list being walked.
      // RunDestroys takes it later in the same frame; the emptied target marks the entry for
      // erasing.
      Destroy(d.target.get());
      d.target.reset();
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
}

void World::RunDestroys() {
  // Indexing lets an OnDestroy queue further components, which are then handled in this same pass.
  for (size_t i = 0; i < pendingDestroyComponents_.size(); ++i) {
    Component* c = pendingDestroyComponents_[i];
    if (c->destroyed_) continue;
    if (c->created_) Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
    c->destroyed_ = true;
    c->anchor_->alive = false;
    scheduler_->Forget(*c);
    needsCompact_ = true;
  }
  pendingDestroyComponents_.clear();
  // Objects follow components, so a component already destroyed above does not get OnDestroy again
  // with its object.
  for (size_t i = 0; i < pendingDestroyObjects_.size(); ++i) DestroyImmediate(*pendingDestroyObjects_[i]);
  pendingDestroyObjects_.clear();
}

void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  // The plain pointer lists are cleaned first, since their tests read components that the steps
  // below free. Owned components and objects go last.
  std::erase_if(components_, [](Component* c) { return c->destroyed_; });
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
  for (const auto& o : objects_)
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; });
}

void World::Step(float deltaTime) {
  time_.unscaledDeltaTime = deltaTime;
  // Scaled time drives physics, deferred calls and delayed destroys. At a timeScale of 0.5, a
  // frame of 0.02 moves time by 0.01 and unscaledTime by 0.02.
  time_.deltaTime = deltaTime * time_.timeScale;
  time_.unscaledTime += deltaTime;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  input_->BeginFrame();                                   // 1
  // Polling before the hooks lets them see a finished fetch this frame; a fetch they start is
  // polled next frame at the earliest.
  web_->Poll();
  netBridge_->Dispatch();                                 // 2
  StartPending();                                         // 3
  RunHook("OnInput", &Component::OnInput);                // 4
  RunFixedSteps();                                        // 5
  // Without this second pass, components created by OnInput or a fixed step would miss this
  // frame's OnFrame.
  StartPending();                                         // 6
  RunHook("OnFrame", &Component::OnFrame);                // 7
  scheduler_->ResumeFrameWaiters();                       // 8
  RunDueCalls();
  for (WorldSystem* s : systems_) s->LateFrame(*this);    // 9
  gui_->BeginFrame(*this);                                // 10
  canvas_->BeginFrame();
  RunHook("OnGui", &Component::OnGui);
  canvas_->Draw();
  gui_->EndFrame();
  scheduler_->ResumeEndOfFrameWaiters();                  // 11
  RunDestroys();                                          // 12
  Compact();
  if (scenes_->SwitchPending()) {                         // 13
    scenes_->Advance();
    for (WorldSystem* s : systems_) s->SceneLoaded(*this);
    // Anything destroyed during the switch is freed now instead of lingering until the next frame.
    Compact();
  }
  netBridge_->SendStreams();                              // 14
  prefs_->Flush();                                        // 15
}

}  // namespace dm
