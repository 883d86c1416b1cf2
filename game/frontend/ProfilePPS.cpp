/*
 * Gives the listed camera effects the full or the lite profile, according to the stored
 * preference. OnStart starts a routine that calls Apply once at the end of the frame, unless the
 * level sets ready.
 */
#include "game/frontend/ProfilePPS.h"

#include "engine/world/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/TypeBuilder.h"
#include "game/common/PrefKeys.h"

namespace dm {

void ProfilePPS::Reflect(TypeBuilder<ProfilePPS>& type) {
  type.Field("canoe", &ProfilePPS::canoe)
      .Field("main", &ProfilePPS::main)
      .Field("second", &ProfilePPS::second)
      .Field("cam0", &ProfilePPS::cam0)
      .Field("cam1", &ProfilePPS::cam1)
      .Field("cam2", &ProfilePPS::cam2)
      .Field("cam3", &ProfilePPS::cam3)
      .Field("cam4", &ProfilePPS::cam4)
      .Field("cam5", &ProfilePPS::cam5)
      .Field("cam6", &ProfilePPS::cam6)
      .Field("campaign", &ProfilePPS::campaign)
      .Field("campaignlite", &ProfilePPS::campaignlite)
      .Field("ready", &ProfilePPS::ready);
}

void ProfilePPS::OnStart() { StartRoutine(ApplyAtSceneStart()); }

Routine ProfilePPS::ApplyAtSceneStart() {
  co_await EndOfFrame();
  if (!ready) Apply();
  co_await EndOfFrame();
}

void ProfilePPS::Apply() {
  PreferenceStore& prefs = world().prefs();
  // Checked before reading, because 0 is a real choice here (the full profile) and must not stand
  // in for an absent one.
  if (!prefs.HasKey(PrefKeys::PPS)) return;
  const int pps = prefs.GetInt(PrefKeys::PPS);
  if (pps != 0 && pps != 1) return;
  const PostProcessProfile& profile = pps == 0 ? campaign : campaignlite;
  // The list holds pointers to the members, so no Ref is copied; unset ones are skipped. A new
  // effect field needs an entry here and in Reflect.
  for (Ref<PostProcessing>* effect : {&canoe, &main, &second, &cam0, &cam1, &cam2, &cam3, &cam4, &cam5, &cam6})
    if (*effect) (*effect)->profile = profile;
}

DM_REGISTER_COMPONENT(ProfilePPS)

}  // namespace dm
