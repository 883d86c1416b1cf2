/*
 * Turns a textual path such as `@Door:Lever.target.name` into a value read, a value written or a
 * component to call. Parse splits the text into a target and segments, Start resolves the target
 * to an object, a component or a map of engine state, and Follow moves a current value one segment
 * onward. Reading walks the whole path; assigning and method lookup stop one segment short,
 * because the last name is what they write or call on the owner reached there. Errors travel as
 * text: an empty string means success, and the first error ends the walk.
 */
#include "ProbePath.h"

#include <charconv>
#include <vector>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"

namespace dm {

namespace {

// One step after the target. The flag separates `:Lever`, which looks up a component by type, from
// `.lever`, which names a field, key, index or object property.
struct Segment {
  bool component = false;  // ":Type"
  std::string name;
};

// A path after splitting, before anything is looked up in the world. `Type#2.speed` gives target
// `Type`, nth 1 and one segment `speed`; without a `#`, nth stays 0 and means the first.
struct Parsed {
  bool object = false;
  std::string target;  // object name or type name
  size_t nth = 0;      // Type#N, 1-based in the text
  std::vector<Segment> segments;
};

// The whole text has to be digits. from_chars stops at the first character it cannot use, so the
// end pointer is compared too: `12` passes, while `12x`, `-1` and an empty text fail.
bool ParseIndex(const std::string& text, size_t& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// Works from left to right with a single position shared with readName, which leaves it on the
// separator after the name. This checks form alone, so a well-formed path may still name nothing
// in the world.
std::string Parse(const std::string& expression, Parsed& out) {
  size_t i = 0;
  const size_t n = expression.size();
  auto readName = [&]() {
    std::string name;
    // Inside quotes `.` and `:` lose their meaning, so `@"Door 1.5".active` has the target `Door
    // 1.5` and one segment, `active`.
    if (i < n && expression[i] == '"') {
      for (++i; i < n && expression[i] != '"'; ++i) name += expression[i];
      if (i < n) ++i;
      return name;
    }
    while (i < n && expression[i] != '.' && expression[i] != ':') name += expression[i++];
    return name;
  };
  if (i < n && expression[i] == '@') {
    ++i;
    out.object = true;
  }
  out.target = readName();
  if (out.target.empty()) return "no target in \"" + expression + "\"";
  // The `#N` suffix belongs to type targets. After `@`, a `#` stays part of the object's name, so
  // `@Crate#2` looks for an object called exactly that.
  if (!out.object) {
    const size_t hash = out.target.find('#');
    if (hash != std::string::npos) {
      size_t nth = 0;
      // Index 0 is refused before the subtraction, since an unsigned 0 - 1 would wrap to a huge
      // number.
      if (!ParseIndex(out.target.substr(hash + 1), nth) || nth == 0) return "bad index in \"" + out.target + "\"";
      out.nth = nth - 1;
      out.target.resize(hash);
    }
  }
  while (i < n) {
    Segment s;
    s.component = expression[i] == ':';
    ++i;
    s.name = readName();
    // A path that ends in a separator, such as `@Door.`, or holds two in a row, such as
    // `@Door..name`, fails here.
    if (s.name.empty()) return "empty name in \"" + expression + "\"";
    out.segments.push_back(std::move(s));
  }
  return {};
}

Value Vector(const glm::vec3& v) { return Value(Value::List{Value(v.x), Value(v.y), Value(v.z)}); }
Value Colour(const glm::vec4& c) { return Value(Value::List{Value(c.r), Value(c.g), Value(c.b), Value(c.a)}); }

// The object of the camera that draws the view, or none.
SceneObject* ViewObject(World& world) {
  // With no main camera this yields null, and `Display.camera` then holds an empty object
  // reference, which a script can compare with `none`.
  Camera* camera = Camera::Main(world);
  return camera ? &camera->object() : nullptr;
}

// Engine state that belongs to no component: what the screen shows and the network client.
// Players of the room whose connection dropped, their place kept.
int AwayPlayers(const net::NetClient& client) {
  int away = 0;
  for (const net::PlayerInfo& p : client.PlayerList()) away += p.isAway ? 1 : 0;
  return away;
}

// Builds a fresh map on each call, so later steps read a snapshot and cannot write back into the
// display or the client. Returns false with `out` untouched when the name is neither of the two.
bool EngineState(World& world, const std::string& name, Value& out) {
  if (name == "Display") {
    const Display& d = world.display();
    const RenderSettings& r = d.renderSettings;
    out = Value(Value::Map{
        {"width", Value(d.width)}, {"height", Value(d.height)}, {"fullScreen", Value(d.fullScreen)},
        {"sleepTimeout", Value(d.sleepTimeout)}, {"qualityLevel", Value(d.QualityLevelIndex())},
        {"cursorVisible", Value(d.cursorVisible)}, {"cursorLocked", Value(d.cursorLock == CursorLock::Locked)},
        {"fog", Value(r.fog)}, {"fogDensity", Value(r.fogDensity)}, {"fogColor", Colour(r.fogColor)},
        {"ambientLight", Colour(r.ambientLight)}, {"skybox", Value(r.skybox)},
        {"timeScale", Value(world.time().timeScale)}, {"time", Value(world.time().time)},
        {"camera", Value(Ref<SceneObject>(ViewObject(world)))}});
    return true;
  }
  if (name == "Net") {
    const net::NetClient& n = world.net();
    // Outside a room the map still has its room keys: `room` is none and `players` is 0, so a
    // script can test them without a missing-key error.
    const auto room = n.CurrentRoom();
    out = Value(Value::Map{{"offline", Value(n.OfflineMode())}, {"connected", Value(n.IsConnected())},
                           {"inLobby", Value(n.InLobby())}, {"inRoom", Value(n.InRoom())},
                           {"isMasterClient", Value(n.IsMasterClient())}, {"nickName", Value(n.NickName())},
                           {"room", room ? Value(room->name) : Value()},
                           {"players", Value(room ? static_cast<int>(room->players.size()) : 0)},
                           {"queueRunning", Value(n.IsMessageQueueRunning())},
                           {"reconnecting", Value(n.Reconnecting())},
                           {"actor", Value(static_cast<int>(n.LocalPlayer().actorNumber))},
                           {"away", Value(AwayPlayers(n))}});
    return true;
  }
  return false;
}

std::string Start(World& world, const Parsed& p, Value& out) {
  // A registered component type called `Display` or `Net` takes precedence over the engine state
  // of that name.
  if (!p.object && !TypeRegistry::Instance().Find(p.target) && EngineState(world, p.target, out)) return {};
  if (p.object) {
    SceneObject* object = world.FindObjectIncludingInactive(p.target);
    if (!object) return "no object named \"" + p.target + "\"";
    out = Value(Ref<SceneObject>(object));
    return {};
  }
  const TypeInfo* type = TypeRegistry::Instance().Find(p.target);
  if (!type) return "no component type " + p.target;
  Component* c = world.FindComponent(*type, p.nth, true);
  // nth goes back to the 1-based number the script used: nth 1 is reported as `#2`, and the first
  // is reported without a number.
  if (!c) return "no " + p.target + (p.nth ? " #" + std::to_string(p.nth + 1) : "") + " in the scene";
  out = Value(Ref<Component>(c));
  return {};
}

// One step of a path; `next` lets ".child.N" take its index.
std::string Follow(World& world, Value& cur, const std::vector<Segment>& segments, size_t& i) {
  const Segment& s = segments[i];
  if (s.component) {
    // A component stands for the object it sits on, so `Lever:Door` reaches a sibling component. A
    // reference to nothing ends in the error below, as do numbers, lists and maps.
    SceneObject* object = cur.IsObject() ? cur.AsObject() : cur.IsComponent() && cur.AsComponent() ? &cur.AsComponent()->object() : nullptr;
    if (!object) return "\":" + s.name + "\" needs an object, got " + cur.Describe();
    const TypeInfo* type = TypeRegistry::Instance().Find(s.name);
    if (!type) return "no component type " + s.name;
    Component* c = object->GetComponent(*type);
    if (!c) return "object \"" + object->name + "\" has no " + s.name;
    cur = Value(Ref<Component>(c));
    return {};
  }
  if (cur.IsObject()) {
    // A reference can be of object kind and yet point to nothing, so kind and pointer are checked
    // separately.
    SceneObject* o = cur.AsObject();
    if (!o) return "the object is gone";
    if (s.name == "active") cur = Value(o->ActiveSelf());
    else if (s.name == "activeInHierarchy") cur = Value(o->ActiveInHierarchy());
    else if (s.name == "name") cur = Value(o->name);
    else if (s.name == "tag") cur = Value(o->tag);
    else if (s.name == "position") cur = Vector(o->Position());
    else if (s.name == "localPosition") cur = Vector(o->localPosition);
    else if (s.name == "childCount") cur = Value(static_cast<int>(o->ChildCount()));
    else if (s.name == "parent") cur = Value(Ref<SceneObject>(o->Parent()));
    else if (s.name == "child") {
      // `child` takes two segments. In `@Door.child.0.name` it reads `0` from the next segment and
      // advances `i`, so the loop in Walk continues with `name` and does not try to follow `0`
      // from the child.
      size_t index = 0;
      if (i + 1 >= segments.size() || !ParseIndex(segments[i + 1].name, index)) return "\".child\" needs an index";
      ++i;
      SceneObject* child = o->Child(index);
      if (!child) return "\"" + o->name + "\" has no child " + std::to_string(index);
      cur = Value(Ref<SceneObject>(child));
    } else {
      return "an object has no \"" + s.name + "\" (try :Type for a component)";
    }
    return {};
  }
  if (cur.IsComponent()) {
    Component* c = cur.AsComponent();
    if (!c) return "the component is gone";
    const FieldInfo* field = c->Type().FindField(s.name);
    // A real field called `object` wins; the built-in step applies when the type has none.
    if (!field && s.name == "object") {  // the object the component sits on
      cur = Value(Ref<SceneObject>(&c->object()));
      return {};
    }
    if (!field) return c->Type().name + " has no field \"" + s.name + "\"";
    cur = field->get(*c);
    return {};
  }
  if (cur.IsList()) {
    const auto& list = cur.AsList();
    if (s.name == "count") {
      cur = Value(static_cast<int>(list.size()));
      return {};
    }
    size_t index = 0;
    static const std::string kAxes = "xyzw";
    // One-letter axis names are aliases for positions: x, y, z and w give 0 to 3. `position.y` is
    // therefore element 1 of the three-element list made by Vector, and `position.w` gives index
    // 3, past its end.
    if (s.name.size() == 1 && kAxes.find(s.name[0]) != std::string::npos) index = kAxes.find(s.name[0]);
    else if (!ParseIndex(s.name, index)) return "a list has no \"" + s.name + "\"";
    if (index >= list.size()) return "index " + s.name + " is past the end of a list of " + std::to_string(list.size());
    // The element lives inside the list that `cur` holds. Copying it out first keeps the source
    // alive while `cur` is overwritten; the map branch below does the same.
    Value element = list[index];
    cur = std::move(element);
    return {};
  }
  if (cur.IsMap()) {
    const Value* v = cur.Find(s.name);
    if (!v) return "no key \"" + s.name + "\"";
    Value copy = *v;
    cur = std::move(copy);
    return {};
  }
  (void)world;
  return "cannot follow \"" + s.name + "\" from " + cur.Describe();
}

// Follows the first `count` segments. Callers that need the owner of the last name pass one less
// than the total; with a single segment that is 0, and the result is the target itself.
std::string Walk(World& world, const Parsed& p, size_t count, Value& cur) {
  if (auto e = Start(world, p, cur); !e.empty()) return e;
  for (size_t i = 0; i < count; ++i)
    if (auto e = Follow(world, cur, p.segments, i); !e.empty()) return e;
  return {};
}

}  // namespace

// On failure `out` may hold the value of the last step that worked, so use it only when the
// returned text is empty.
std::string EvaluatePath(World& world, const std::string& expression, Value& out) {
  Parsed p;
  if (auto e = Parse(expression, p); !e.empty()) return e;
  return Walk(world, p, p.segments.size(), out);
}

std::string AssignPath(World& world, const std::string& expression, const Value& value) {
  Parsed p;
  if (auto e = Parse(expression, p); !e.empty()) return e;
  // The last segment must be a name that can be written: a bare target and a path ending in
  // `:Type` are both refused.
  if (p.segments.empty() || p.segments.back().component) return "\"" + expression + "\" does not name a field";
  Value owner;
  if (auto e = Walk(world, p, p.segments.size() - 1, owner); !e.empty()) return e;
  const std::string& name = p.segments.back().name;
  ValueContext ctx = world.Context();
  // Objects accept just these four names, each with a value of its own kind. `position` is written
  // whole: for `@Door.position.x` the owner is a list, which is neither object nor component, so
  // the write is refused.
  if (SceneObject* o = owner.AsObject()) {
    if (name == "active" && value.IsBool()) return o->SetActive(value.AsBool()), std::string();
    if (name == "name" && value.IsString()) return o->name = value.AsString(), std::string();
    if (name == "tag" && value.IsString()) return o->tag = value.AsString(), std::string();
    if (name == "position") {
      glm::vec3 v;
      if (auto e = Codec<glm::vec3>::Assign(v, value, ctx); !e.empty()) return e;
      o->SetPosition(v);
      return {};
    }
    return "cannot set \"" + name + "\" of an object to " + value.Describe();
  }
  Component* c = owner.AsComponent();
  if (!c) return "\"" + expression + "\" does not lead to a component field";
  const FieldInfo* field = c->Type().FindField(name);
  if (!field) return c->Type().name + " has no field \"" + name + "\"";
  std::string error;
  // The setter's error text is kept in a local outside the lambda, so that it can be returned
  // after the guarded call.
  world.Guarded(*c, "set", [&] { error = field->set(*c, value, ctx); });
  return error;
}

std::string ResolveMethod(World& world, const std::string& expression, Component*& target, std::string& method) {
  Parsed p;
  if (auto e = Parse(expression, p); !e.empty()) return e;
  if (p.segments.empty() || p.segments.back().component) return "\"" + expression + "\" names no method";
  method = p.segments.back().name;
  Value owner;
  if (auto e = Walk(world, p, p.segments.size() - 1, owner); !e.empty()) return e;
  // When the path leads straight to a component, it is returned without checking that it has the
  // method. From an object, the first component that is not destroyed and has the method is
  // chosen, so name the type if two could match.
  if (Component* c = owner.AsComponent()) {
    target = c;
    return {};
  }
  if (SceneObject* o = owner.AsObject()) {
    for (const auto& c : o->Components())
      if (!c->IsDestroyed() && c->Type().FindMethod(method)) {
        target = c.get();
        return {};
      }
    return "no component of \"" + o->name + "\" has " + method;
  }
  return "\"" + expression + "\" does not lead to a component";
}

}  // namespace dm
