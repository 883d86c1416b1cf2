#include "game/enemies/PogrelZombieIA.h"

#include <algorithm>
#include <variant>

#include <glm/gtc/quaternion.hpp>

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/Match.h"
#include "game/common/StreamPose.h"
#include "game/common/WireContract.h"

namespace dm {

void PogrelZombieIA::Reflect(TypeBuilder<PogrelZombieIA>& type) {
  type.Base<PogrelZombieBrain>().Method("AddDamage", &PogrelZombieIA::AddDamage);
}

// Every copy is created at the same spawn transform, so until the owner's first state
// arrives the copy already stands where it should.
void PogrelZombieIA::OnCreate() {
  realpos = object().Position();
  realrot = object().Rotation();
  if (!ReadDifficulty()) return;
  CollectWanderPoints();
  ApplySpeed(false);
}

bool PogrelZombieIA::ReadDifficulty() {
  const Match* match = Match::Of(world());
  if (!match) {
    world().log().Line("Zombie '" + object().name + "' finds no \"RoomManager\"");
    return false;
  }
  difficulty = match->Difficulty();
  return true;
}

bool PogrelZombieIA::HasAuthority() const { return world().netBridge().IsMine(object()); }

void PogrelZombieIA::NewDamage(int damage) {
  // A zombie with no network identity (outside any room) is this client's alone.
  if (object().viewId > 0 && wire::Send(world().netBridge(), object(), "AddDamage", {net::NetArg(damage)})) return;
  AddDamage(damage);
}

void PogrelZombieIA::AddDamage(int newdamage) { health -= newdamage; }

void PogrelZombieIA::Die() {
  NetBridge& bridge = world().netBridge();
  if (object().viewId > 0) bridge.Instantiate(dead, object().Position(), object().Rotation());
  else world().Instantiate(dead, object().Position(), object().Rotation());
  bridge.Destroy(&object());
}

void PogrelZombieIA::FollowOwner() {
  if (HasAuthority()) return;
  const float t = std::clamp(world().time().deltaTime * lerp, 0.0f, 1.0f);
  object().SetPosition(glm::mix(object().Position(), realpos, t));
  object().SetRotation(glm::slerp(object().Rotation(), realrot, t));
}

void PogrelZombieIA::WriteStream(net::StreamData& out) {
  StreamPose::Write(out, object().Position(), object().Rotation());
  out.emplace_back(int32_t{health});
  out.emplace_back(int32_t{posCount});
}

// A state that does not have the expected shape is dropped whole: nothing of it is applied.
void PogrelZombieIA::ReadStream(const net::StreamData& in, size_t& at) {
  if (in.size() < at + StreamPose::kValues + 2) {
    at = in.size();
    return;
  }
  glm::vec3 position;
  glm::quat rotation;
  const bool pose = StreamPose::Read(in, at, position, rotation);
  const int32_t* h = std::get_if<int32_t>(&in[at]);
  const int32_t* index = std::get_if<int32_t>(&in[at + 1]);
  at += 2;
  if (!pose || !h || !index) return;
  realpos = position;
  realrot = rotation;
  health = *h;
  // The wander index must stay inside this copy's list of points.
  if (*index >= 0 && static_cast<size_t>(*index) < RandomPos.size()) posCount = *index;
}

DM_REGISTER_COMPONENT(PogrelZombieIA)

}  // namespace dm
