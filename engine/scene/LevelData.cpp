/*
 * Reads scenes, templates and the build list from JSON into specs that hold no live objects.
 * ReadJsonFile loads the text and ParseJson checks its nesting before parsing it; the Parse
 * functions then walk the tree and stop at the first error, returned as text, with empty meaning
 * success. Component types are looked up in the TypeRegistry on the way, so they must be
 * registered before a level is read. Field values are only converted to Value here, not assigned
 * to a component.
 */
#include "engine/scene/LevelData.h"

#include <fstream>
#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/MathUtil.h"
#include "engine/scene/Reflection.h"

namespace dm {

using nlohmann::json;

namespace {

// Where a parse error happened, for the message: file, object path, component, field.
struct Where {
  std::string file;
  std::string object;
  std::string component;
  std::string field;

  // Leaves out the parts that are empty. With file "a.json", object "Yard/Lamp", component "Light"
  // and field "glow" the message starts: a.json: object 'Yard/Lamp', component Light, field
  // 'glow'.
  std::string Say(const std::string& what) const {
    std::string out = file;
    if (!object.empty()) out += ": object '" + object + "'";
    if (!component.empty()) out += ", component " + component;
    if (!field.empty()) out += ", field '" + field + "'";
    return out + ": " + what;
  }
};

// Recurses once per nesting level and relies on ParseJson having limited the depth. On an error
// `out` keeps its old value.
std::string ToValue(const json& j, Value& out) {
  switch (j.type()) {
    case json::value_t::null: out = Value(); return {};
    case json::value_t::boolean: out = Value(j.get<bool>()); return {};
    // The parser stores -5 as a signed integer and 5 as an unsigned one; both become int64_t, so
    // readers meet one integer type.
    case json::value_t::number_integer: out = Value(j.get<int64_t>()); return {};
    case json::value_t::number_unsigned: out = Value(static_cast<int64_t>(j.get<uint64_t>())); return {};
    case json::value_t::number_float: out = Value(j.get<double>()); return {};
    case json::value_t::string: out = Value(j.get<std::string>()); return {};
    case json::value_t::array: {
      // Sized up front, so each element is converted straight into its own slot.
      Value::List list(j.size());
      for (size_t i = 0; i < j.size(); ++i)
        if (auto e = ToValue(j[i], list[i]); !e.empty()) return e;
      out = Value(std::move(list));
      return {};
    }
    case json::value_t::object: {
      // An object is a reference only as {"ref": ...} alone or with "component" as its single
      // other key. {"ref": "door", "speed": 2} has two keys but no "component", so it stays an
      // ordinary map.
      const bool typed = j.size() == 2 && j.contains("component");
      if (j.contains("ref") && (j.size() == 1 || typed)) {
        if (!j["ref"].is_string()) return "a reference {\"ref\": ...} names an object id as a string";
        if (typed && !j["component"].is_string())
          return "a reference's \"component\" names a component type as a string";
        out = Value(RefPath{j["ref"].get<std::string>(), typed ? j["component"].get<std::string>() : ""});
        return {};
      }
      Value::Map map;
      for (auto it = j.begin(); it != j.end(); ++it) {
        Value v;
        if (auto e = ToValue(it.value(), v); !e.empty()) return e;
        map.emplace_back(it.key(), std::move(v));
      }
      out = Value(std::move(map));
      return {};
    }
    default: return "unsupported JSON value";
  }
}

// Takes exactly three numbers, whole or fractional. A bad second or third element is found after
// the earlier ones were written, so callers must not use `out` after false.
bool ReadVec3(const json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    out[static_cast<int>(i)] = j[i].get<float>();
  }
  return true;
}

// Goes through the vec4 codec, so a render setting takes the same notations as a colour field that
// uses it. The codec's reason is dropped; the caller words the error.
bool ReadColor(const json& j, glm::vec4& out) {
  Value v;
  if (!ToValue(j, v).empty()) return false;
  return Codec<glm::vec4>::Assign(out, v, ValueContext{}).empty();
}

// `where` is a copy, here and in the functions below, so the names added for a message do not leak
// into the caller's next one.
std::string ParseFields(const json& fields, const TypeInfo& type, Where where, std::vector<FieldValue>& out) {
  if (!fields.is_object()) return where.Say("\"fields\" must be an object of field values");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    where.field = it.key();
    // Only the name is checked against the type. Whether the value suits the field is not known
    // yet at this point.
    if (!type.FindField(it.key())) return where.Say("unknown field of " + type.name);
    FieldValue fv{it.key(), {}};
    if (auto e = ToValue(it.value(), fv.value); !e.empty()) return where.Say(e);
    out.push_back(std::move(fv));
  }
  return {};
}

std::string ParseComponent(const json& j, Where where, ComponentSpec& out) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    return where.Say("a component needs a \"type\"");
  const std::string typeName = j["type"].get<std::string>();
  where.component = typeName;
  // Found before the loop because the JSON library hands out keys in alphabetical order: "fields"
  // comes before "type", and ParseFields needs the type.
  out.type = TypeRegistry::Instance().Find(typeName);
  if (!out.type) return where.Say("unknown component type");
  // Without a create function no instance can be made, so a level may not place this type.
  if (!out.type->create) return where.Say("abstract component type");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type") continue;
    if (key == "enabled") {
      if (!it->is_boolean()) return where.Say("\"enabled\" must be true or false");
      out.enabled = it->get<bool>();
    } else if (key == "fields") {
      if (auto e = ParseFields(*it, *out.type, where, out.fields); !e.empty()) return e;
    } else {
      return where.Say("unknown key \"" + key + "\" (field values go under \"fields\")");
    }
  }
  return {};
}

std::string ParseObject(const json& j, const std::string& parentPath, Where where, ObjectSpec& out);

std::string ParseOverride(const json& j, Where where, OverrideSpec& out) {
  if (!j.is_object()) return where.Say("an override must be an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    // The type test is part of the condition, so {"tag": 3} falls through to the last branch and
    // is reported as a mistyped key.
    if (key == "path" && it->is_string()) {
      out.path = it->get<std::string>();
    } else if (key == "active" && it->is_boolean()) {
      out.active = it->get<bool>();
    } else if (key == "tag" && it->is_string()) {
      out.tag = it->get<std::string>();
    } else if (key == "position") {
      // Read into a local, so a half-read position never reaches the override.
      glm::vec3 p;
      if (!ReadVec3(*it, p)) return where.Say("override \"position\" must be [x, y, z]");
      out.position = p;
    } else if (key == "component" && it->is_string()) {
      out.type = TypeRegistry::Instance().Find(it->get<std::string>());
      if (!out.type) return where.Say("override names unknown component type " + it->get<std::string>());
    } else if (key != "fields") {
      return where.Say("unknown or mistyped override key \"" + key + "\"");
    }
  }
  // Left until after the loop because "path" sorts behind "fields", and the message needs both
  // path and component. An override with path "Head" on 'Yard/Zombie' reports errors under
  // 'Yard/Zombie/Head'.
  if (j.contains("fields")) {
    if (!out.type) return where.Say("an override with \"fields\" needs a \"component\"");
    where.object += out.path.empty() ? "" : "/" + out.path;
    where.component = out.type->name;
    return ParseFields(j["fields"], *out.type, where, out.fields);
  }
  return {};
}

// Name, template and id are settled before the loop, since the messages need the object's path and
// the "components" and "overrides" branches need to know whether this is a template instance.
// {"template": "zombie"} alone gets the name and id "zombie", with nameGiven false.
std::string ParseObject(const json& j, const std::string& parentPath, Where where, ObjectSpec& out) {
  if (!j.is_object()) return where.Say("an object must be a JSON object");
  if (j.contains("name") && !j["name"].is_string()) return where.Say("\"name\" must be a string");
  out.name = j.value("name", std::string());
  if (j.contains("template")) {
    if (!j["template"].is_string()) return where.Say("\"template\" must be a template name");
    out.templateName = j["template"].get<std::string>();
    if (out.name.empty()) out.name = out.templateName;
    out.nameGiven = j.contains("name");
  }
  if (out.name.empty()) return where.Say("an object needs a \"name\"");
  where.object = parentPath.empty() ? out.name : parentPath + "/" + out.name;
  // An id of the wrong type falls back to the name for the moment; the loop below then rejects it.
  out.id = j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : out.name;

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = *it;
    if (key == "name" || key == "template" || key == "id") {
      if (!v.is_string()) return where.Say("\"" + key + "\" must be a string");
    } else if (key == "tag") {
      if (!v.is_string()) return where.Say("\"tag\" must be a string");
      out.tag = v.get<std::string>();
    } else if (key == "layer") {
      if (!v.is_number_integer()) return where.Say("\"layer\" must be an integer");
      out.layer = v.get<int>();
    } else if (key == "active") {
      if (!v.is_boolean()) return where.Say("\"active\" must be true or false");
      out.active = v.get<bool>();
    } else if (key == "networked") {
      if (!v.is_boolean()) return where.Say("\"networked\" must be true or false");
      out.networked = v.get<bool>();
    } else if (key == "position") {
      if (!ReadVec3(v, out.position)) return where.Say("\"position\" must be [x, y, z]");
    } else if (key == "rotation") {
      glm::vec3 euler;
      if (!ReadVec3(v, euler)) return where.Say("\"rotation\" must be Euler degrees [x, y, z]");
      // Level data holds degrees, the spec a quaternion.
      out.rotation = EulerToQuat(euler);
    } else if (key == "scale") {
      if (!ReadVec3(v, out.scale)) return where.Say("\"scale\" must be [x, y, z]");
    } else if (key == "components") {
      // A plain object lists its components and a template instance only overrides them, so each
      // form refuses the other's key. "children" is open to both.
      if (!out.templateName.empty()) return where.Say("a template instance changes components through \"overrides\"");
      if (!v.is_array()) return where.Say("\"components\" must be a list");
      for (const json& c : v) {
        // Appended first and filled in place. After an error the half-read entry is still in the
        // list, so the spec is not to be used.
        out.components.emplace_back();
        if (auto e = ParseComponent(c, where, out.components.back()); !e.empty()) return e;
      }
    } else if (key == "children") {
      if (!v.is_array()) return where.Say("\"children\" must be a list");
      for (const json& c : v) {
        out.children.emplace_back();
        // This object's path becomes the parent path, so a child "Head" of "Yard/Zombie" is named
        // "Yard/Zombie/Head" in messages.
        if (auto e = ParseObject(c, where.object, where, out.children.back()); !e.empty()) return e;
      }
    } else if (key == "overrides") {
      if (out.templateName.empty()) return where.Say("\"overrides\" belong to template instances");
      if (!v.is_array()) return where.Say("\"overrides\" must be a list");
      for (const json& o : v) {
        out.overrides.emplace_back();
        if (auto e = ParseOverride(o, where, out.overrides.back()); !e.empty()) return e;
      }
    } else {
      return where.Say("unknown key \"" + key + "\"");
    }
  }
  return {};
}

// Counts each object and its listed descendants: one object with two childless children gives 3. A
// template instance counts as one plus the children written on it, not those inside its template.
size_t CountObjects(const std::vector<ObjectSpec>& objects) {
  size_t n = 0;
  for (const ObjectSpec& o : objects) n += 1 + CountObjects(o.children);
  return n;
}

// Level data nests a few levels per object (object, its "children" list, the next object),
// so this allows objects some hundred deep; the recursive readers below then stay far from
// the end of the stack.
constexpr size_t kMaxJsonDepth = 256;

// Whether the lists and objects of a JSON text nest deeper than kMaxJsonDepth, found by one
// pass over the text before any recursive reader sees it.
bool NestsTooDeep(std::string_view text) {
  // Brackets within strings do not count, and an escaped quote does not end a string: ["[\"["]
  // only reaches depth 1.
  size_t depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The 256th open level passes and the 257th stops the scan.
      if (++depth > kMaxJsonDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The test for depth above 0 keeps a stray closing bracket from wrapping the unsigned
      // counter; the parser reports such text as malformed.
      --depth;
    }
  }
  return false;
}

std::string ParseJson(const std::string& text, json& out) {
  // Must come before the parse and the walk, because ToValue and ParseObject go one call deeper
  // for each level.
  if (NestsTooDeep(text)) return "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
  try {
    out = json::parse(text);
  } catch (const json::parse_error& e) {
    return std::string("malformed JSON: ") + e.what();
  }
  return {};
}

std::string ReadJsonFile(const std::string& path, json& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot open the file";
  std::stringstream buffer;
  buffer << in.rdbuf();
  // An empty file opens well and fails here, as malformed JSON.
  if (auto e = ParseJson(buffer.str(), out); !e.empty()) return path + ": " + e;
  return {};
}

std::string ParseRenderSettings(const json& j, const Where& where, RenderSettingsSpec& out) {
  if (!j.is_object()) return where.Say("\"renderSettings\" must be an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    bool ok = true;
    // The type test guards the get, which would throw on another type. The comma expression stores
    // the value and then yields true, so `ok` is false only for a wrong type.
    if (key == "fog") ok = it->is_boolean() && (out.fog = it->get<bool>(), true);
    else if (key == "fogColor") ok = ReadColor(*it, out.fogColor);
    else if (key == "fogDensity") ok = it->is_number() && (out.fogDensity = it->get<float>(), true);
    else if (key == "ambientLight") ok = ReadColor(*it, out.ambientLight);
    else if (key == "skybox") ok = it->is_string() && (out.skybox = it->get<std::string>(), true);
    else return where.Say("unknown render setting \"" + key + "\"");
    if (!ok) return where.Say("render setting \"" + key + "\" has the wrong type");
  }
  return {};
}

}  // namespace

ErrorText ParseSceneFile(const std::string& path, const std::string& sceneName, SceneSpec& out) {
  json j;
  if (auto e = ReadJsonFile(path, j); !e.empty()) return e;
  Where where{path, {}, {}, {}};
  if (!j.is_object()) return where.Say("a scene file holds an object with \"objects\"");
  // Reset only once the file has proved readable, so an earlier error leaves the caller's spec
  // alone; a later one leaves it partly filled.
  out = SceneSpec{};
  out.name = sceneName;
  out.file = path;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Accepted but not read: the scene's name is the one the caller passes.
    if (it.key() == "scene") continue;
    if (it.key() == "renderSettings") {
      if (auto e = ParseRenderSettings(*it, where, out.renderSettings); !e.empty()) return e;
    } else if (it.key() == "objects") {
      if (!it->is_array()) return where.Say("\"objects\" must be a list");
      for (const json& o : *it) {
        out.objects.emplace_back();
        if (auto e = ParseObject(o, {}, where, out.objects.back()); !e.empty()) return e;
      }
    } else {
      return where.Say("unknown key \"" + it.key() + "\"");
    }
  }
  out.objectCount = CountObjects(out.objects);
  return {};
}

ErrorText ParseTemplateFile(const std::string& path, const std::string& templateName, TemplateSpec& out) {
  json j;
  if (auto e = ReadJsonFile(path, j); !e.empty()) return e;
  Where where{path, {}, {}, {}};
  out = TemplateSpec{};
  out.name = templateName;
  out.file = path;
  // The whole file is one object, read by the same rules as an object in a scene, with no parent
  // path.
  return ParseObject(j, {}, where, out.root);
}

ErrorText ParseBuildList(const std::string& path, std::vector<BuildListEntry>& out) {
  json j;
  if (auto e = ReadJsonFile(path, j); !e.empty()) return e;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    return path + ": the build list holds {\"scenes\": [{\"name\": ..., \"file\": ...}]}";
  // Entries keep the order of the file. A failure past this point leaves those read so far in
  // `out`.
  out.clear();
  std::unordered_set<std::string> seen;
  for (const json& s : j["scenes"]) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
        !s["file"].is_string())
      return path + ": each scene needs a \"name\" and a \"file\"";
    BuildListEntry entry{s["name"].get<std::string>(), s["file"].get<std::string>()};
    // The set keeps its own copy of the name, so the entry can be moved into the list afterwards.
    if (!seen.insert(entry.name).second) return path + ": scene \"" + entry.name + "\" is listed twice";
    out.push_back(std::move(entry));
  }
  if (out.empty()) return path + ": the build list is empty";
  return {};
}

// Converts a text that is no file of its own, as Assets::Load does with an entry's extra keys. The
// error names no file, so the caller adds where the text came from.
ErrorText ParseValueJson(const std::string& text, Value& out) {
  json j;
  if (auto e = ParseJson(text, j); !e.empty()) return e;
  return ToValue(j, out);
}

}  // namespace dm
