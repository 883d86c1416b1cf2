/*
 * Loads scenes at once, on request or in the background, and creates objects from templates.
 * Advance drives the requested and background loads: it moves the background load one step on,
 * then carries out a pending request. Both kinds of load build the new objects staged beside the
 * current scene, and only Activate replaces the old scene, so a load that fails before then rolls
 * back and leaves the old one in place. Templates are parsed once and kept by name.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/world/World.h"
#include "engine/scene/NetBridge.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/SceneObject.h"

namespace dm {

// State of a background load between calls of AdvanceAsync. It goes from unparsed to parsed to
// built, and builder is null until parsing has succeeded.
struct SceneManager::AsyncLoad {
  // Shared with the caller, who can still read the outcome after this struct is gone.
  std::shared_ptr<SceneLoad> state;
  SceneSpec spec;
  std::unique_ptr<ObjectBuilder> builder;
  // Index into spec.objects of the next entry to create, so building can continue in a later
  // frame.
  size_t nextRoot = 0;
  bool parsed = false;
  bool built = false;
};

SceneManager::SceneManager(World& world) : world_(world) {}
// Defined here, where AsyncLoad is complete, because unique_ptr needs the full type to delete it.
SceneManager::~SceneManager() = default;

ErrorText SceneManager::LoadBuildList() {
  return ParseBuildList(world_.assetsDir() + "/scenes.json", buildList_);
}

bool SceneManager::HasScene(const std::string& name) const {
  return std::any_of(buildList_.begin(), buildList_.end(), [&](const auto& e) { return e.name == name; });
}

// Failure shows in the error text, which is left alone on success, so callers must pass an empty
// string.
std::string SceneManager::ScenePath(const std::string& name, std::string& error) const {
  for (const BuildListEntry& e : buildList_)
    if (e.name == name) return world_.assetsDir() + "/" + e.file;
  error = "Scene '" + name + "' is not in the build list";
  return {};
}

// There is no way back once the old scene is destroyed, so whatever can fail must be done before
// this call. The result is always empty.
std::string SceneManager::Activate(const SceneSpec& spec, ObjectBuilder& builder) {
  // The old scene goes first, as a whole, with its OnDestroy hooks.
  world_.DestroySceneObjects();
  world_.RevealStaged();
  world_.AdvanceSceneGeneration();
  activeScene_ = spec.name;
  if (onRenderSettings) onRenderSettings(spec.renderSettings);
  world_.netBridge().SceneActivated();
  // Components are created after the render settings are applied and the network bridge is told,
  // and before onSceneChanged announces the scene.
  for (SceneObject* root : builder.Roots()) world_.CreateComponentsOf(*root);
  if (onSceneChanged) onSceneChanged(spec.name);
  return {};
}

ErrorText SceneManager::LoadSceneNow(const std::string& name) {
  std::string error;
  const std::string path = ScenePath(name, error);
  if (!error.empty()) return error;
  SceneSpec spec;
  if (auto e = ParseSceneFile(path, name, spec); !e.empty()) return e;
  ObjectBuilder builder(world_, *this, /*staged=*/true);
  for (const ObjectSpec& o : spec.objects) {
    if (auto e = builder.Create(o, path, nullptr); !e.empty()) {
      builder.Rollback();
      return e;
    }
  }
  // Finish can still fail after the objects have been created, so it needs the same rollback.
  if (auto e = builder.Finish(); !e.empty()) {
    builder.Rollback();
    return e;
  }
  return Activate(spec, builder);
}

// Carried out by the next Advance. A second request before then replaces the first, and an empty
// name means no request.
void SceneManager::LoadScene(const std::string& name) { requested_ = name; }

// Does no loading itself: even an unknown scene name is only reported by a later Advance, through
// the returned state.
std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  auto state = std::make_shared<SceneLoad>();
  state->sceneName = name;
  if (async_) {
    // One background load at a time, as the game never asks for two.
    state->error = "another scene is already loading";
    // A refused load is marked done with its error set, so a caller polling isDone does not wait
    // forever. onLoadFailed is not called for it.
    state->isDone = true;
    world_.log().Line("Scene load of '" + name + "' refused: " + state->error);
    return state;
  }
  async_ = std::make_unique<AsyncLoad>();
  async_->state = state;
  return state;
}

size_t SceneManager::ObjectsPerFrame() const {
  switch (backgroundLoadingPriority) {
    case LoadPriority::Low: return 4;
    case LoadPriority::BelowNormal: return 16;
    case LoadPriority::Normal: return 64;
    // High enough to build a whole scene in one frame.
    case LoadPriority::High: return 1u << 30;
  }
  return 64;
}

void SceneManager::AdvanceAsync() {
  AsyncLoad& load = *async_;
  // The load is reset before LoadFailed runs, so a failure handler can start another background
  // load. After the reset, the load reference is dangling and must not be used, which is why each
  // use of this lambda returns at once.
  auto fail = [&](const std::string& error) {
    if (load.builder) load.builder->Rollback();
    load.state->error = error;
    load.state->isDone = true;
    async_.reset();
    LoadFailed(error);
  };
  if (!load.parsed) {
    std::string error;
    const std::string path = ScenePath(load.state->sceneName, error);
    if (error.empty()) error = ParseSceneFile(path, load.state->sceneName, load.spec);
    if (!error.empty()) return fail(error);
    load.builder = std::make_unique<ObjectBuilder>(world_, *this, /*staged=*/true);
    load.parsed = true;
    return;  // parsing was this frame's work
  }
  if (!load.built) {
    const size_t budget = ObjectsPerFrame();
    const size_t start = load.builder->CreatedCount();
    // The budget is checked between entries, not within one. With a budget of 4, an entry that
    // creates 10 objects still creates all 10 in this frame.
    while (load.nextRoot < load.spec.objects.size() && load.builder->CreatedCount() - start < budget) {
      if (auto e = load.builder->Create(load.spec.objects[load.nextRoot++], load.spec.file, nullptr); !e.empty())
        return fail(e);
    }
    // At least 1, so a scene without objects does not divide by zero.
    const size_t total = std::max<size_t>(load.spec.objectCount, 1);
    // Building covers the first 0.9 of the progress: 50 of 200 objects give 0.9 * 0.25 = 0.225.
    // The rest is added on activation.
    load.state->progress = 0.9f * std::min(1.0f, static_cast<float>(load.builder->CreatedCount()) / total);
    if (load.nextRoot < load.spec.objects.size()) return;
    if (auto e = load.builder->Finish(); !e.empty()) return fail(e);
    load.state->progress = 0.9f;
    load.built = true;
  }
  // A built scene stays staged, at progress 0.9, until the caller allows activation. If that is
  // already allowed, it activates in the same frame that finished building.
  if (!load.state->allowSceneActivation) return;
  Activate(load.spec, *load.builder);
  load.state->progress = 1.0f;
  load.state->isDone = true;
  async_.reset();
}

void SceneManager::Advance() {
  if (async_) AdvanceAsync();
  if (!requested_.empty()) {
    // The request is taken out before loading, so one made while the new scene starts, as
    // SceneLink does from OnStart, is kept for the next Advance.
    const std::string name = std::exchange(requested_, {});
    if (auto e = LoadSceneNow(name); !e.empty()) LoadFailed(e);
  }
}

void SceneManager::LoadFailed(const std::string& error) {
  world_.log().Line("Scene load failed: " + error);
  if (onLoadFailed) onLoadFailed(error);
}

// The returned pointer stays valid while the entry is in the map, as the spec is held by
// unique_ptr and does not move when the map grows. Failures are not stored, so a later call reads
// the file again.
const TemplateSpec* SceneManager::FindTemplate(const std::string& name, std::string& error) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second.get();
  // Template names arrive from the network too: they must name a file in the template folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    error = "bad template name \"" + name + "\"";
    return nullptr;
  }
  auto spec = std::make_unique<TemplateSpec>();
  const std::string path = world_.assetsDir() + "/templates/" + name + ".json";
  if (auto e = ParseTemplateFile(path, name, *spec); !e.empty()) {
    error = "template \"" + name + "\": " + e;
    return nullptr;
  }
  return templates_.emplace(name, std::move(spec)).first->second.get();
}

// Returns null with the error set on failure, after rolling back whatever was created.
SceneObject* SceneManager::Instantiate(const std::string& templateName, const glm::vec3& position,
                                       const glm::quat& rotation, std::string& error,
                                       const std::function<void(SceneObject&)>& prepare) {
  const TemplateSpec* tpl = FindTemplate(templateName, error);
  if (!tpl) return nullptr;
  ObjectBuilder builder(world_, *this, /*staged=*/false);
  SceneObject* root = nullptr;
  error = builder.CreateTemplate(*tpl, &root);
  if (error.empty()) error = builder.Finish();
  if (!error.empty()) {
    builder.Rollback();
    return nullptr;
  }
  // Position, rotation and the prepare callback come before CreateComponentsOf, so components find
  // the object already placed and set up.
  root->localPosition = position;
  root->localRotation = rotation;
  if (prepare) prepare(*root);
  world_.CreateComponentsOf(*root);
  return root;
}

}  // namespace dm
