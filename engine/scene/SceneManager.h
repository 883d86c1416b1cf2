#pragma once
// Scenes by name from the build list, loaded at once, at the end of the frame, or in the
// background over several frames with progress; and templates instantiated by name.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/ErrorText.h"
#include "engine/scene/LevelData.h"

namespace dm {

class World;
class SceneObject;
class ObjectBuilder;

// An asynchronous load. `progress` rises to 0.9 while the scene is built in the background
// and reaches 1 with `isDone` once the scene has replaced the old one.
struct SceneLoad {
  std::string sceneName;
  float progress = 0.0f;
  bool isDone = false;
  bool allowSceneActivation = true;
  std::string error;  // set when the load failed; isDone is then true and nothing changed
};

// How much of a background load is built per frame.
enum class LoadPriority { Low, BelowNormal, Normal, High };

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  // Reads the build list (assets/scenes.json); returns an error text or empty.
  ErrorText LoadBuildList();
  const std::vector<BuildListEntry>& BuildList() const { return buildList_; }
  bool HasScene(const std::string& name) const;

  const std::string& ActiveSceneName() const { return activeScene_; }

  // Replaces the scene now; returns an error text, leaving the old scene in place on error.
  ErrorText LoadSceneNow(const std::string& name);
  // Replaces the scene at the end of this frame.
  void LoadScene(const std::string& name);
  // Builds the scene over the coming frames and activates it when built.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  LoadPriority backgroundLoadingPriority = LoadPriority::Normal;

  // Called by the World in its scene-switch step.
  void Advance();
  bool SwitchPending() const { return !requested_.empty() || async_ != nullptr; }

  // Templates, read once and kept.
  const TemplateSpec* FindTemplate(const std::string& name, std::string& error);
  // `prepare` runs on the built copy before any of its components is created.
  SceneObject* Instantiate(const std::string& templateName, const glm::vec3& position,
                           const glm::quat& rotation, std::string& error,
                           const std::function<void(SceneObject&)>& prepare = {});

  // Told of the look of a scene as it becomes active, before any of its components is created
  // (the World hands it to the display, which the scene layer does not know).
  std::function<void(const RenderSettingsSpec&)> onRenderSettings;
  // Told of every scene that becomes active (the game prints it).
  std::function<void(const std::string&)> onSceneChanged;
  // Told of every requested or background load that failed (the old scene stays).
  std::function<void(const std::string& error)> onLoadFailed;

 private:
  struct AsyncLoad;
  void LoadFailed(const std::string& error);

  std::string ScenePath(const std::string& name, std::string& error) const;
  std::string Activate(const SceneSpec& spec, ObjectBuilder& builder);
  void AdvanceAsync();
  size_t ObjectsPerFrame() const;

  World& world_;
  std::vector<BuildListEntry> buildList_;
  std::string activeScene_;
  std::string requested_;
  std::unique_ptr<AsyncLoad> async_;
  std::map<std::string, std::unique_ptr<TemplateSpec>> templates_;
};

}  // namespace dm
