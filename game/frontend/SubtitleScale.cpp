/*
 * Sets the font size of the Text on the same object each frame from the stored preference, and
 * does nothing where there is no Text.
 */
#include "game/frontend/SubtitleScale.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/common/PrefKeys.h"
#include "game/common/Prefs.h"

namespace dm {

void SubtitleScale::Reflect(TypeBuilder<SubtitleScale>& type) { type.Field("baseFontSize", &SubtitleScale::baseFontSize); }

void SubtitleScale::OnStart() {
  if (const Text* text = object().GetComponent<Text>(); text && baseFontSize <= 0) baseFontSize = text->fontSize;
}

void SubtitleScale::OnFrame() {
  Text* text = object().GetComponent<Text>();
  if (!text) return;
  const float scale = std::clamp(GetFloatOr(world().prefs(), PrefKeys::SubtitleSize, 1.0f), kSmallest, kLargest);
  // Scaled from the base, not from the current size, so repeated frames do not compound: 24 at 1.5
  // stays 36.
  text->fontSize = static_cast<int>(std::lround(static_cast<float>(baseFontSize) * scale));
}

DM_REGISTER_COMPONENT(SubtitleScale)

}  // namespace dm
