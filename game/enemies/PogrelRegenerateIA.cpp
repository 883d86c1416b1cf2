#include "game/enemies/PogrelRegenerateIA.h"

#include <algorithm>
#include <variant>

#include <glm/gtc/quaternion.hpp>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/online/RoomManager.h"
#include "game/online/WireContract.h"

namespace dm {

void PogrelRegenerateIA::Reflect(TypeBuilder<PogrelRegenerateIA>& type) {
  type.Base<PogrelRegenerateBrain>().Method("DestroyEnemy", &PogrelRegenerateIA::DestroyEnemy);
}

RoomManager* PogrelRegenerateIA::Room() const {
  SceneObject* manager = world().FindObject("RoomManager");
  return manager ? manager->GetComponent<RoomManager>() : nullptr;
}

// Every copy is created at the same spawn transform, so until the owner's first state arrives
// the copy already stands where it should.
void PogrelRegenerateIA::OnCreate() {
  realpos = object().Position();
  realrot = object().Rotation();
  if (!ReadDifficulty()) return;
  CollectRoute(true);
  ApplySpeed(false);
}

void PogrelRegenerateIA::OnStart() {
  RoomManager* room = Room();
  if (room && room->massacre && world().net().IsMasterClient()) {
    // A map played as a massacre has no room for them: gone everywhere, for late joiners too.
    if (object().viewId > 0 && wire::Send(world().netBridge(), object(), "DestroyEnemy")) return;
    return DestroyEnemy();
  }
  PogrelRegenerateBrain::OnStart();
}

void PogrelRegenerateIA::DestroyEnemy() { world().netBridge().Destroy(&object()); }

bool PogrelRegenerateIA::ReadDifficulty() {
  RoomManager* room = Room();
  if (!room) {
    world().log().Line("Pogrel '" + object().name + "' finds no \"RoomManager\"");
    return false;
  }
  difficulty = room->difficulty;
  return true;
}

bool PogrelRegenerateIA::HasAuthority() const { return world().netBridge().IsMine(object()); }

void PogrelRegenerateIA::FollowOwner() {
  if (HasAuthority()) return;
  const float t = std::clamp(world().time().deltaTime * lerp, 0.0f, 1.0f);
  object().SetPosition(glm::mix(object().Position(), realpos, t));
  object().SetRotation(glm::slerp(object().Rotation(), realrot, t));
}

void PogrelRegenerateIA::WriteStream(net::StreamData& out) {
  const glm::vec3 p = object().Position();
  const glm::quat r = object().Rotation();
  out.insert(out.end(), {p.x, p.y, p.z, r.x, r.y, r.z, r.w});
  out.emplace_back(int32_t{posCount});
}

// A state that does not have the expected shape is dropped whole: nothing of it is applied.
void PogrelRegenerateIA::ReadStream(const net::StreamData& in, size_t& at) {
  constexpr size_t kFloats = 7;
  if (in.size() < at + kFloats + 1) {
    at = in.size();
    return;
  }
  float f[kFloats];
  for (size_t i = 0; i < kFloats; ++i) {
    const float* v = std::get_if<float>(&in[at + i]);
    if (!v) {
      at += kFloats + 1;
      return;
    }
    f[i] = *v;
  }
  const int32_t* index = std::get_if<int32_t>(&in[at + kFloats]);
  at += kFloats + 1;
  if (!index) return;
  glm::quat rotation(f[6], f[3], f[4], f[5]);
  if (glm::length(rotation) < 1e-3f) return;
  realpos = {f[0], f[1], f[2]};
  realrot = glm::normalize(rotation);
  // The route index must stay inside this copy's list of points.
  if (*index >= 0 && static_cast<size_t>(*index) < RandomPos.size()) posCount = *index;
}

DM_REGISTER_COMPONENT(PogrelRegenerateIA)

}  // namespace dm
