#pragma once
// The campaign's maximum optimisation: the same fields and behaviour as the online scenes'.

#include "game/frontend/OptimizacionMaxima.h"

namespace dm {

class OptimizacionMaximaOffline : public OptimizacionMaxima {
  DM_COMPONENT(OptimizacionMaximaOffline)
};

}  // namespace dm
