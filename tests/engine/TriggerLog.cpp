/*
 * Registers the component with nothing reflected; its journal is set from C++.
 */
#include "TriggerLog.h"

#include "engine/scene/TypeBuilder.h"

namespace dm::test {

void TriggerLog::Reflect(TypeBuilder<TriggerLog>&) {}

DM_REGISTER_COMPONENT(TriggerLog)

}  // namespace dm::test
