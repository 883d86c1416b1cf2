#pragma once
// Game time of one world. `time` advances by the scaled frame time; fixed steps run at
// `fixedDeltaTime` of scaled time. Time is kept in double so long sessions stay exact enough
// for "wait 2 seconds" comparisons.

#include <cstdint>

namespace dm {

struct Time {
  double time = 0.0;              // scaled seconds since the world started
  double unscaledTime = 0.0;      // real frame seconds since the world started
  float deltaTime = 0.0f;         // scaled seconds of this frame
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;   // one physics step
  float timeScale = 1.0f;
  double fixedTime = 0.0;         // scaled time reached by the fixed steps
  int64_t frameCount = 0;
  bool inFixedStep = false;

  // Tolerance for time comparisons, so that 120 steps of 1/60 s count as 2 seconds.
  static constexpr double kEpsilon = 1e-6;
};

}  // namespace dm
