#pragma once
// The campaign's post-processing quality, applied once when the scene starts (at the end of
// its first frame): stored "PPS" 0 gives every listed camera effect the full profile, 1 the
// lite one; without a stored value the effects keep the profiles of the level.

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace dm {

class PostProcessing;

class ProfilePPS : public Component {
  DM_COMPONENT(ProfilePPS)
 public:
  Ref<PostProcessing> canoe, main, second, cam0, cam1, cam2, cam3, cam4, cam5, cam6;
  PostProcessProfile campaign, campaignlite;
  bool ready = false;  // set in level data: this scene keeps what the level has

  void OnStart() override;

 private:
  Routine ApplyAtSceneStart();
  void Apply();
};

}  // namespace dm
