#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/world/World.h"

namespace dm {

AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() = default;

namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.emplace_back(&item);
}

}  // namespace

void AnimationSystem::Track(LegacyAnimation& player) { AddOnce(legacy_, player); }
void AnimationSystem::Track(Animator& animator) { AddOnce(animators_, animator); }

void AnimationSystem::LateFrame(World& world) {
  const float dt = world.time().deltaTime;
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i].get()) a->Advance(dt);
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
  // Legacy players leave the list when they stop; Play() puts them back.
  for (size_t i = 0; i < legacy_.size(); ++i)
    if (LegacyAnimation* l = legacy_[i].get()) l->Advance(dt);
  std::erase_if(legacy_, [](const Ref<LegacyAnimation>& r) { return !r || !r->isPlaying(); });
}

void AnimationSystem::AddController(AnimatorController controller) {
  std::string name = controller.name;
  controllers_[name] = std::make_shared<const AnimatorController>(std::move(controller));
}

std::shared_ptr<const AnimatorController> AnimationSystem::FindController(World& world, const std::string& name,
                                                                         std::string& error) {
  if (auto it = controllers_.find(name); it != controllers_.end()) {
    if (!it->second) error = "the animator controller \"" + name + "\" could not be read";
    return it->second;
  }
  // Names come from level data; keep them to plain file names inside the asset folder.
  const bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
  const std::string path = world.assetsDir() + "/animators/" + name + ".json";
  std::ifstream in(path);
  if (!plain || !in) {
    error = "no animator controller \"" + name + "\" (" + path + ")";
    controllers_[name] = nullptr;
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  AnimatorController c;
  c.name = name;
  if (std::string e = AnimatorController::Parse(text.str(), c); !e.empty()) {
    error = path + ": " + e;
    controllers_[name] = nullptr;
    return nullptr;
  }
  AddController(std::move(c));
  return controllers_[name];
}

}  // namespace dm
