/*
 * Registers a component that has no fields or methods to reflect.
 */
#include "engine/audio/AudioListener.h"

#include "engine/scene/TypeBuilder.h"

namespace dm {

void AudioListener::Reflect(TypeBuilder<AudioListener>&) {}

DM_REGISTER_COMPONENT(AudioListener)

}  // namespace dm
