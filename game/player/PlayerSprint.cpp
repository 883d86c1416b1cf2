/*
 * Supplies the online parts of the sprint, the room's difficulty and the colour of the sprint
 * button; SprintBase decides when each override is called.
 */
#include "game/player/PlayerSprint.h"

#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "game/common/Match.h"
#include "game/common/TouchPadManagerOnline.h"

namespace dm {

namespace {
constexpr Color kSprintingColor{1.0f, 0.92f, 0.016f, 1.0f};  // yellow
constexpr Color kWalkingColor{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void PlayerSprint::Reflect(TypeBuilder<PlayerSprint>& type) {
  type.Base<SprintBase>().Field("touchpad", &PlayerSprint::touchpad).Field("runB", &PlayerSprint::runB);
}

void PlayerSprint::OnCreate() {
  SprintBase::OnCreate();
  if (!touchpad) touchpad = Ref<TouchPadManagerOnline>(world().FindComponent<TouchPadManagerOnline>());
  // A pad that is found replaces whatever runB held; without one, runB stays as it was set.
  if (TouchPadManagerOnline* pad = touchpad.get()) runB = pad->run;
}

int PlayerSprint::ReadDifficulty() const {
  const Match* match = Match::Of(world());
  // Without a match the current difficulty is returned, so ApplyDifficulty writes back the value
  // it already had.
  return match ? match->Difficulty() : difficulty;
}

void PlayerSprint::ShowRunning(bool running) {
  if (Image* icon = runB.get()) icon->color = running ? kSprintingColor : kWalkingColor;
}

DM_REGISTER_COMPONENT(PlayerSprint)

}  // namespace dm
