#pragma once
// Level data as read from JSON: scenes and templates as trees of object descriptions. Parsing
// checks every component type and field name, so a load either has a complete description to
// build or stops with a message naming the file, the object and the field.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/ErrorText.h"
#include "engine/scene/Value.h"

namespace dm {

struct TypeInfo;

struct FieldValue {
  std::string name;
  Value value;
};

struct ComponentSpec {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldValue> fields;
};

// Changes a template instance makes to one of its objects ("" = the instance's root).
struct OverrideSpec {
  std::string path;
  std::optional<bool> active;
  std::optional<std::string> tag;
  std::optional<glm::vec3> position;
  const TypeInfo* type = nullptr;  // the component whose fields change, if any
  std::vector<FieldValue> fields;
};

struct ObjectSpec {
  std::string id;    // unique within its file; references name it
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  bool networked = false;  // placed with a network identity: a room object every client shares
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::vector<ComponentSpec> components;
  std::vector<ObjectSpec> children;
  std::string templateName;  // non-empty: an instance of that template
  std::vector<OverrideSpec> overrides;
  std::optional<bool> nameGiven;  // instances keep the template's name unless one is given
};

struct RenderSettingsSpec {
  bool fog = false;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  glm::vec4 ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  std::string skybox;
};

struct SceneSpec {
  std::string name;
  std::string file;
  RenderSettingsSpec renderSettings;
  std::vector<ObjectSpec> objects;
  size_t objectCount = 0;  // every object of the tree, instances counted once
};

struct TemplateSpec {
  std::string name;
  std::string file;
  ObjectSpec root;
};

struct BuildListEntry {
  std::string name;
  std::string file;  // relative to the asset folder
};

// Each parser returns an error text naming the file, the object and the field, or empty.
ErrorText ParseSceneFile(const std::string& path, const std::string& sceneName, SceneSpec& out);
ErrorText ParseTemplateFile(const std::string& path, const std::string& templateName, TemplateSpec& out);
ErrorText ParseBuildList(const std::string& path, std::vector<BuildListEntry>& out);

// Parses a JSON text as a Value (for the probe and tests): numbers, strings, lists, and
// {"ref": "path"} as a reference.
ErrorText ParseValueJson(const std::string& text, Value& out);

}  // namespace dm
