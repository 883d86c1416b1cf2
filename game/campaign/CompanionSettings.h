#pragma once
// The settings of a trigger that moves, switches and wakes the companion, declared once: the
// general trigger holds them in its `useZizedor` record, TriggerAct_UseZizedor as its own
// fields, and both reflect them under the same names. The flag that shows or hides him is each
// holder's own (`isActive` in the record, `isObjActive` on the single-purpose trigger), as the
// level data names it.

#include <string>

#include "engine/core/Ref.h"
#include "game/campaign/Record.h"

namespace dm {

class DistanceManager;
class SceneObject;
class ZizedorIA;
struct CompanionOrder;

struct CompanionSettings {
  Ref<ZizedorIA> Zizedor;
  bool useDistance = false;
  Ref<DistanceManager> distance;
  bool teleport = false;
  bool changedrotation = false;
  Ref<SceneObject> position;
  bool useIA = false;
  bool useTime = false;
  float time = 0.0f;
  bool resetpos = false;
  std::string jtag;  // read by the cutscene's special step only

  // The order for the companion steps (TriggerSteps.h), showing him when `objActive`.
  CompanionOrder Order(bool objActive) const;

  // Lists the fields on a holder's reflection (a record's or a component's).
  template <class Owner, class Builder>
  static void Reflect(Builder& b) {
    b.Field("Zizedor", Inherited<Owner>(&CompanionSettings::Zizedor))
        .Field("useDistance", Inherited<Owner>(&CompanionSettings::useDistance))
        .Field("distance", Inherited<Owner>(&CompanionSettings::distance))
        .Field("teleport", Inherited<Owner>(&CompanionSettings::teleport))
        .Field("changedrotation", Inherited<Owner>(&CompanionSettings::changedrotation))
        .Field("position", Inherited<Owner>(&CompanionSettings::position))
        .Field("useIA", Inherited<Owner>(&CompanionSettings::useIA))
        .Field("useTime", Inherited<Owner>(&CompanionSettings::useTime))
        .Field("time", Inherited<Owner>(&CompanionSettings::time))
        .Field("resetpos", Inherited<Owner>(&CompanionSettings::resetpos))
        .Field("jtag", Inherited<Owner>(&CompanionSettings::jtag));
  }

 private:
  // A field of these settings as a field of the holder that inherits them.
  template <class Owner, class T>
  static T Owner::*Of(T CompanionSettings::*member) {
    return member;
  }
};

}  // namespace dm
