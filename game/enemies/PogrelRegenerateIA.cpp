#include "game/enemies/PogrelRegenerateIA.h"

#include <algorithm>
#include <variant>

#include <glm/gtc/quaternion.hpp>

#include "engine/world/World.h"
#include "engine/net/NetClient.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/Match.h"
#include "game/common/StreamPose.h"
#include "game/common/WireContract.h"

namespace dm {

void PogrelRegenerateIA::Reflect(TypeBuilder<PogrelRegenerateIA>& type) {
  type.Base<PogrelRegenerateBrain>().Method("DestroyEnemy", &PogrelRegenerateIA::DestroyEnemy);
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
  const Match* match = Match::Of(world());
  if (match && match->IsMassacre() && world().net().IsMasterClient()) {
    // A map played as a massacre has no room for them: gone everywhere, for late joiners too.
    if (object().viewId > 0 && wire::Send(world().netBridge(), object(), "DestroyEnemy")) return;
    return DestroyEnemy();
  }
  PogrelRegenerateBrain::OnStart();
}

void PogrelRegenerateIA::DestroyEnemy() { world().netBridge().Destroy(&object()); }

bool PogrelRegenerateIA::ReadDifficulty() {
  const Match* match = Match::Of(world());
  if (!match) {
    world().log().Line("Pogrel '" + object().name + "' finds no \"RoomManager\"");
    return false;
  }
  difficulty = match->Difficulty();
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
  StreamPose::Write(out, object().Position(), object().Rotation());
  out.emplace_back(int32_t{posCount});
}

// A state that does not have the expected shape is dropped whole: nothing of it is applied.
void PogrelRegenerateIA::ReadStream(const net::StreamData& in, size_t& at) {
  if (in.size() < at + StreamPose::kValues + 1) {
    at = in.size();
    return;
  }
  glm::vec3 position;
  glm::quat rotation;
  const bool pose = StreamPose::Read(in, at, position, rotation);
  const int32_t* index = std::get_if<int32_t>(&in[at]);
  at += 1;
  if (!pose || !index) return;
  realpos = position;
  realrot = rotation;
  // The route index must stay inside this copy's list of points.
  if (*index >= 0 && static_cast<size_t>(*index) < RandomPos.size()) posCount = *index;
}

DM_REGISTER_COMPONENT(PogrelRegenerateIA)

}  // namespace dm
