/*
 * Builds object trees from level descriptions in two phases. Create and CreateTemplate make the
 * objects and components and queue each field value; Finish then loads the queue, when any object
 * a reference names already exists. Ids are looked up per scope: one for each file given to
 * Create, and a fresh one for each template instance. The queue points into the descriptions, so
 * these must stay alive and unmoved until Finish or Rollback. After an error from any step the
 * caller is expected to call Rollback.
 */
#include "engine/scene/ObjectBuilder.h"

#include <algorithm>

#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace dm {

ObjectBuilder::ObjectBuilder(World& world, SceneManager& scenes, bool staged)
    : world_(world), scenes_(scenes), staged_(staged) {}

std::string ObjectBuilder::Create(const ObjectSpec& spec, const std::string& file, SceneObject* parent,
                                  SceneObject** out) {
  // Looks for a scope already opened for this file; the list's size stands for "not found".
  // Several trees from one file thus share ids and can refer to each other.
  size_t scope = scopes_.size();
  for (size_t i = 0; i < scopes_.size(); ++i)
    if (scopes_[i].file == file) scope = i;
  if (scope == scopes_.size()) scopes_.push_back(Scope{file, {}, {}});
  SceneObject* root = nullptr;
  std::string error = CreateInScope(spec, scope, parent, {}, &root);
  if (root && !parent) roots_.push_back(root);
  if (out) *out = root;
  return error;
}

std::string ObjectBuilder::CreateTemplate(const TemplateSpec& tpl, SceneObject** out) {
  // Puts the template on the chain before its tree is built, so an instance of it anywhere below
  // is caught by CreateInstance.
  templateChain_.push_back(tpl.name);
  std::string error = Create(tpl.root, tpl.file, nullptr, out);
  templateChain_.pop_back();
  return error;
}

void ObjectBuilder::Register(size_t scope, const std::string& id, SceneObject& object) {
  Scope& s = scopes_[scope];
  // Counting is what keeps a duplicate from looking unique again: the first use stores the object,
  // the second removes it, and a third finds the count at 3 and stores nothing.
  if (++s.idCounts[id] == 1)
    s.ids[id] = &object;
  else
    s.ids.erase(id);  // ambiguous: a reference to it is an error
}

std::string ObjectBuilder::CreateInScope(const ObjectSpec& spec, size_t scope, SceneObject* parent,
                                         const std::string& path, SceneObject** out) {
  // The path serves error messages, such as "Room/Door" for Door inside Room. It starts empty
  // again inside a template, so it then reads relative to the template's file.
  const std::string here = path.empty() ? spec.name : path + "/" + spec.name;
  if (!spec.templateName.empty()) return CreateInstance(spec, scope, parent, here, out);

  SceneObject& object = world_.CreateObject(spec.name, parent);
  // Stays set until Finish has loaded every field, so it marks an object whose values are not
  // complete yet.
  object.constructing_ = true;
  object.staged_ = staged_;
  created_.push_back(&object);
  if (out) *out = &object;
  object.tag = spec.tag;
  object.layer = spec.layer;
  object.localPosition = spec.position;
  object.localRotation = spec.rotation;
  object.localScale = spec.scale;
  object.viewId = spec.networked ? -1 : 0;  // the network bridge numbers scene objects
  object.SetActive(spec.active);
  Register(scope, spec.id, object);

  for (const ComponentSpec& cs : spec.components) {
    Component& c = object.AddComponent(*cs.type);
    c.SetEnabled(cs.enabled);
    // Only queued here, since a value may refer to an object created later. The field name is
    // looked up without a test, relying on the parser having rejected unknown ones.
    for (const FieldValue& fv : cs.fields)
      pending_.push_back({&c, cs.type->FindField(fv.name), &fv.value, scope,
                          scopes_[scope].file + ": object '" + here + "', component " + cs.type->name +
                              ", field '" + fv.name + "'"});
  }
  for (const ObjectSpec& child : spec.children) {
    if (auto e = CreateInScope(child, scope, &object, here, nullptr); !e.empty()) return e;
  }
  return {};
}

std::string ObjectBuilder::CreateInstance(const ObjectSpec& spec, size_t scope, SceneObject* parent,
                                          const std::string& path, SceneObject** out) {
  std::string error;
  const TemplateSpec* tpl = scenes_.FindTemplate(spec.templateName, error);
  if (!tpl) return scopes_[scope].file + ": object '" + path + "': " + error;
  // A template that contains itself would be built until the stack runs out.
  if (std::find(templateChain_.begin(), templateChain_.end(), tpl->name) != templateChain_.end()) {
    std::string chain;
    for (const std::string& name : templateChain_) chain += "\"" + name + "\" -> ";
    return scopes_[scope].file + ": object '" + path + "': the template \"" + tpl->name +
           "\" includes itself: " + chain + "\"" + tpl->name + "\"";
  }
  // The template's own tree is built inside the chain; the instance's overrides and extra
  // children belong to the including file, where the same template may well appear again.
  const size_t inner = scopes_.size();
  scopes_.push_back(Scope{tpl->file, {}, {}});
  SceneObject* root = nullptr;
  templateChain_.push_back(tpl->name);
  error = CreateInScope(tpl->root, inner, parent, {}, &root);
  templateChain_.pop_back();
  if (!error.empty()) return error;
  if (out) *out = root;

  // Position and rotation always come from the instance, while name, tag, scale and inactivity
  // replace the template's only when they differ from the default. A template scaled 2 keeps 2
  // under an instance scale of 1 and becomes 3 under an instance scale of 3.
  if (spec.nameGiven.value_or(false)) root->name = spec.name;
  if (spec.tag != "Untagged") root->tag = spec.tag;
  root->localPosition = spec.position;
  root->localRotation = spec.rotation;
  if (spec.scale != glm::vec3(1.0f)) root->localScale = spec.scale;
  if (!spec.active) root->SetActive(false);
  if (spec.networked) root->viewId = -1;
  // The root is now known in two scopes: by its own id inside the template, and by the instance's
  // id in the including file.
  Register(scope, spec.id, *root);

  // Overrides are applied before the extra children are created, so their paths reach only what
  // the template itself built.
  for (const OverrideSpec& o : spec.overrides) {
    SceneObject* target = o.path.empty() ? root : root->FindChild(o.path);
    const std::string where = scopes_[scope].file + ": object '" + path + (o.path.empty() ? "" : "/" + o.path) + "'";
    if (!target) return where + ": the template \"" + spec.templateName + "\" has no such child";
    if (o.active) target->SetActive(*o.active);
    if (o.tag) target->tag = *o.tag;
    if (o.position) target->localPosition = *o.position;
    if (!o.type) continue;
    Component* c = target->GetComponent(*o.type);
    if (!c) return where + ": no " + o.type->name + " component to override";
    // Queued after the template's own values, and Finish loads in order, so the override wins. The
    // outer scope makes its references resolve against the including file's ids.
    for (const FieldValue& fv : o.fields)
      pending_.push_back({c, o.type->FindField(fv.name), &fv.value, scope,
                          where + ", component " + o.type->name + ", field '" + fv.name + "'"});
  }
  for (const ObjectSpec& child : spec.children) {
    if (auto e = CreateInScope(child, scope, root, path, nullptr); !e.empty()) return e;
  }
  return {};
}

SceneObject* ObjectBuilder::Resolve(size_t scope, const std::string& path, std::string& error) const {
  // Only the part before the first slash is an id; the rest is a child path. "door/frame/lock"
  // finds the id "door", then its child "frame/lock". Without a slash the whole text is the id.
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  const Scope& s = scopes_[scope];
  auto it = s.ids.find(head);
  if (it == s.ids.end()) {
    auto count = s.idCounts.find(head);
    error = count != s.idCounts.end() && count->second > 1
                ? "the reference '" + head + "' is ambiguous: give the objects distinct \"id\"s"
                : "no object with id '" + head + "'";
    return nullptr;
  }
  if (slash == std::string::npos) return it->second;
  SceneObject* found = it->second->FindChild(path.substr(slash + 1));
  if (!found) error = "object '" + head + "' has no child '" + path.substr(slash + 1) + "'";
  return found;
}

// Loads the values in queue order, resolving each reference in the scope its value was written in.
// The first error returns at once, leaving the queue and the constructing marks as they are for
// Rollback.
std::string ObjectBuilder::Finish() {
  for (const PendingField& p : pending_) {
    ValueContext ctx = world_.Context();
    const size_t scope = p.scope;
    ctx.resolveObject = [this, scope](const std::string& path, std::string& error) {
      return Resolve(scope, path, error);
    };
    if (auto e = p.field->load(*p.component, *p.value, ctx); !e.empty()) return p.where + ": " + e;
  }
  pending_.clear();
  for (SceneObject* o : created_) o->constructing_ = false;
  return {};
}

void ObjectBuilder::Rollback() {
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) world_.DestroyImmediate(**it);
  // Objects created under a parent outside this build (an instance under an existing object).
  for (SceneObject* o : created_)
    if (!o->IsDestroyed() && !o->Parent()) world_.DestroyImmediate(*o);
  // These lists hold plain pointers to what was just removed, so they are emptied.
  created_.clear();
  roots_.clear();
  pending_.clear();
}

}  // namespace dm
