/*
 * Runs one decision pass per frame: read the senses, rank the behaviours by urgency, let them
 * claim controls, then send the result to the input. Outside a match it only resets the match
 * state and tries the retry button. The walk wish is carried into the next frame, where the
 * navigator gets it together with the new senses.
 */
#include "autoplay/Autoplay.h"

#include <algorithm>
#include <cstdio>

#include "autoplay/Senses.h"
#include "autoplay/behaviours/Behaviours.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

namespace dm::autoplay {

Autoplay::Autoplay(World& world) : world_(world), behaviours_(StandardBehaviours()) {}

Autoplay::~Autoplay() = default;

void Autoplay::Follow(SceneObject* avatar) { avatar_ = Ref<SceneObject>(avatar); }

void Autoplay::Add(std::unique_ptr<Behaviour> behaviour) { behaviours_.push_back(std::move(behaviour)); }

namespace {

// Dead in the campaign, a player presses the "Retry" button the game shows him.
void RetryAfterDeath(World& world) {
  SceneObject* retry = world.FindObject("Retry");
  if (!retry || !retry->ActiveInHierarchy()) return;
  if (auto* button = retry->GetComponent<Button>()) button->Click();
}

}  // namespace

void Autoplay::Update() {
  const Senses senses = Senses::Read(world_, avatar_.get());
  leading_.clear();
  if (!senses.inMatch) {
    matchStart_ = -1.0;
    reportedWin_ = false;
    RetryAfterDeath(world_);
    return;
  }
  // A negative start means no match is being timed, so the first frame in a match sets it.
  if (matchStart_ < 0.0) matchStart_ = senses.time;
  if (senses.won && !reportedWin_) {
    reportedWin_ = true;
    char line[96];
    std::snprintf(line, sizeof line, "Autoplay: the match was won after %.1f seconds", senses.time - matchStart_);
    world_.log().Line(line);
  }
  navigator_.Observe(senses, wantedToMove_);
  const Context context{world_, senses, navigator_};
  std::vector<std::pair<float, Behaviour*>> ready;
  for (const auto& b : behaviours_)
    if (const float urgency = b->Urgency(context); urgency > 0.0f) ready.emplace_back(urgency, b.get());
  // Stable, so equal urgencies keep the order of addition and the standard behaviours precede
  // added ones.
  std::stable_sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [urgency, behaviour] : ready) {
    const bool hadChannel = controls_.WalkClaimed() || controls_.LookClaimed();
    behaviour->Act(context, controls_);
    // Names the behaviour that made the first claim; if another later takes the free channel, the
    // name stays.
    if (!hadChannel && (controls_.WalkClaimed() || controls_.LookClaimed())) leading_ = behaviour->Name();
  }
  // Read before Apply, which clears the walk.
  wantedToMove_ = controls_.Walking();
  controls_.Apply(world_.input(), senses);
}

void Autoplay::Release() { controls_.Release(world_.input()); }

}  // namespace dm::autoplay
