#pragma once
// Where the sounds are heard from: the sound backend places its ear at the enabled listener.
// One player's copy of a shared avatar carries the ear; the other copies switch theirs off.

#include "engine/scene/Component.h"

namespace dm {

class AudioListener : public Component {
  DM_COMPONENT(AudioListener)
};

}  // namespace dm
