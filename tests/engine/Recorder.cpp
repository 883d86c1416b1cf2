/*
 * Opens label, pings, Ping and Take to access by name; journal and lastArgument stay reachable
 * from C++ only.
 */
#include "Recorder.h"

#include "engine/scene/TypeBuilder.h"

namespace dm::test {

void Recorder::Reflect(TypeBuilder<Recorder>& type) {
  type.Field("label", &Recorder::label)
      .Field("pings", &Recorder::pings)
      .Method("Ping", &Recorder::Ping)
      .Method("Take", &Recorder::Take);
}

DM_REGISTER_COMPONENT(Recorder)

}  // namespace dm::test
