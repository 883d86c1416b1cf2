#pragma once
// Turns parsed level data into scene objects. Objects and components are created first;
// field values are assigned in Finish, once every object a reference may name exists; hooks
// run only after that (World::CreateComponentsOf). On any error Rollback removes everything
// built so far without running a hook, so a load never half-happens.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/LevelData.h"

namespace dm {

class World;
class SceneObject;
class Component;
struct FieldInfo;
class SceneManager;

class ObjectBuilder {
 public:
  ObjectBuilder(World& world, SceneManager& scenes, bool staged);

  // Creates one object tree (template instances included) under parent.
  std::string Create(const ObjectSpec& spec, const std::string& file, SceneObject* parent, SceneObject** out = nullptr);
  // Creates a copy of a template at the top level; an instance of the template inside
  // itself, at any depth, is then refused as a cycle.
  std::string CreateTemplate(const TemplateSpec& tpl, SceneObject** out);
  // Assigns every field value; returns the first error.
  std::string Finish();
  void Rollback();

  const std::vector<SceneObject*>& Roots() const { return roots_; }
  size_t CreatedCount() const { return created_.size(); }

 private:
  struct Scope {
    std::string file;
    std::unordered_map<std::string, SceneObject*> ids;
    std::unordered_map<std::string, int> idCounts;
  };
  struct PendingField {
    Component* component;
    const FieldInfo* field;
    const Value* value;
    size_t scope;
    std::string where;
  };

  std::string CreateInScope(const ObjectSpec& spec, size_t scope, SceneObject* parent, const std::string& path,
                            SceneObject** out);
  std::string CreateInstance(const ObjectSpec& spec, size_t scope, SceneObject* parent, const std::string& path,
                             SceneObject** out);
  void Register(size_t scope, const std::string& id, SceneObject& object);
  SceneObject* Resolve(size_t scope, const std::string& path, std::string& error) const;

  World& world_;
  SceneManager& scenes_;
  bool staged_;
  std::vector<Scope> scopes_;
  std::vector<PendingField> pending_;
  std::vector<SceneObject*> created_;
  std::vector<SceneObject*> roots_;
  // The templates being instantiated, outermost first: one that appears again is a cycle.
  std::vector<std::string> templateChain_;
};

}  // namespace dm
