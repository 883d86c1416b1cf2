#pragma once
// Advances the animation components of one world after the frame's updates: legacy clip
// players and animators, each in the order they first played. Also keeps the animator
// controllers (state tables) by name, loaded on first use from <assets>/animators/<name>.json
// or added by code, and the tracks of legacy clips by clip name, from
// <assets>/animators/clips/<name>.json when there is one (a clip without a file moves nothing).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace dm {

class LegacyAnimation;
class Animator;
struct AnimatorController;
struct AnimatorTrack;

class AnimationSystem : public WorldSystem {
 public:
  AnimationSystem();
  ~AnimationSystem() override;

  void LateFrame(WorldServices& world) override;

  void Track(LegacyAnimation& player);
  void Track(Animator& animator);

  // A controller by name: added, or read from the asset folder once; none (and a log line in
  // `error`) when it cannot be found or read.
  std::shared_ptr<const AnimatorController> FindController(WorldServices& world, const std::string& name,
                                                           std::string& error);
  void AddController(AnimatorController controller);

  // The tracks of a legacy clip, or none when the clip moves nothing; a file that cannot be
  // read is logged once.
  const std::vector<AnimatorTrack>* ClipTracks(WorldServices& world, const std::string& clip);
  void AddClipTracks(const std::string& clip, std::vector<AnimatorTrack> tracks);

 private:
  std::vector<Ref<LegacyAnimation>> legacy_;
  std::vector<Ref<Animator>> animators_;
  std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
  std::map<std::string, std::unique_ptr<const std::vector<AnimatorTrack>>> clipTracks_;  // none: moves nothing
};

}  // namespace dm
