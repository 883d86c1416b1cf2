/*
 * Advances the tracked animators and legacy players on each LateFrame call, and supplies
 * controllers and clip tracks by name. Both lookups try their map first and go to a JSON file
 * under the asset folder only for a name not yet in it. Failures are stored too, as null entries,
 * so a missing or malformed file is tried once and not on every request. Controllers and tracks
 * added from code go into the same maps and so take precedence over files.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/scene/WorldServices.h"

namespace dm {

AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() = default;

namespace {

// Names come from level data; keep them to plain file names inside the asset folder.
bool PlainName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  // A second entry for the same object would advance it twice in one frame.
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.emplace_back(&item);
}

}  // namespace

void AnimationSystem::Track(LegacyAnimation& player) { AddOnce(legacy_, player); }
void AnimationSystem::Track(Animator& animator) { AddOnce(animators_, animator); }

void AnimationSystem::LateFrame(WorldServices& world) {
  const float dt = world.time().deltaTime;
  // Looping by index stays valid if an Advance leads to Track and the list grows; erasing waits
  // until the loop is done.
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i].get()) a->Advance(dt);
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
  // Legacy players leave the list when they stop; Play() puts them back.
  for (size_t i = 0; i < legacy_.size(); ++i)
    if (LegacyAnimation* l = legacy_[i].get()) l->Advance(dt);
  std::erase_if(legacy_, [](const Ref<LegacyAnimation>& r) { return !r || !r->isPlaying(); });
}

void AnimationSystem::AddController(AnimatorController controller) {
  // The name is copied first because the move below may empty the one inside the controller.
  std::string name = controller.name;
  controllers_[name] = std::make_shared<const AnimatorController>(std::move(controller));
}

std::shared_ptr<const AnimatorController> AnimationSystem::FindController(WorldServices& world, const std::string& name,
                                                                         std::string& error) {
  if (auto it = controllers_.find(name); it != controllers_.end()) {
    // A null entry records an earlier failure; the detailed reason went only to the first caller.
    if (!it->second) error = "the animator controller \"" + name + "\" could not be read";
    return it->second;
  }
  const std::string path = world.assetsDir() + "/animators/" + name + ".json";
  std::string text;
  // The name is checked before the file is opened, so "../x" never reaches the disk.
  if (!PlainName(name) || !ReadText(path, text)) {
    error = "no animator controller \"" + name + "\" (" + path + ")";
    controllers_[name] = nullptr;
    return nullptr;
  }
  AnimatorController c;
  c.name = name;
  if (std::string e = AnimatorController::Parse(text, c); !e.empty()) {
    error = path + ": " + e;
    controllers_[name] = nullptr;
    return nullptr;
  }
  AddController(std::move(c));
  return controllers_[name];
}

void AnimationSystem::AddClipTracks(const std::string& clip, std::vector<AnimatorTrack> tracks) {
  // Replacing a clip frees its old tracks, so pointers ClipTracks gave out for it end here.
  clipTracks_[clip] = std::make_unique<const std::vector<AnimatorTrack>>(std::move(tracks));
}

const std::vector<AnimatorTrack>* AnimationSystem::ClipTracks(WorldServices& world, const std::string& clip) {
  if (auto it = clipTracks_.find(clip); it != clipTracks_.end()) return it->second.get();
  // Creating the entry before reading makes every early return below leave a remembered null.
  auto& slot = clipTracks_[clip];  // stays empty when the clip moves nothing (a panel's fade)
  const std::string path = world.assetsDir() + "/animators/clips/" + clip + ".json";
  std::string text;
  if (!PlainName(clip) || !ReadText(path, text)) return nullptr;
  std::vector<AnimatorTrack> tracks;
  if (std::string e = ParseClipTracks(text, tracks); !e.empty()) {
    world.log().Line("Animation clip \"" + clip + "\": " + path + ": " + e);
    return nullptr;
  }
  slot = std::make_unique<const std::vector<AnimatorTrack>>(std::move(tracks));
  return slot.get();
}

}  // namespace dm
