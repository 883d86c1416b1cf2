#pragma once
// A float kept within [0, 1] whichever way it is written: plain assignment, compound
// assignment or level data. It reads as a plain float.

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/scene/Reflection.h"

namespace dm {

class UnitFloat {
 public:
  UnitFloat(float v = 1.0f) : value_(Clamp(v)) {}  // NOLINT: reads and writes like a float
  UnitFloat& operator=(float v) {
    value_ = Clamp(v);
    return *this;
  }
  UnitFloat& operator+=(float v) { return *this = value_ + v; }
  UnitFloat& operator-=(float v) { return *this = value_ - v; }
  UnitFloat& operator*=(float v) { return *this = value_ * v; }
  operator float() const { return value_; }  // NOLINT
  float get() const { return value_; }

 private:
  // NaN becomes 0, so a broken computation silences a source instead of poisoning it.
  static float Clamp(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }
  float value_;
};

inline std::ostream& operator<<(std::ostream& out, const UnitFloat& v) { return out << v.get(); }

template <>
struct Codec<UnitFloat> {
  static std::string Assign(UnitFloat& out, const Value& v, const ValueContext& ctx) {
    float raw = 0.0f;
    std::string error = Codec<float>::Assign(raw, v, ctx);
    if (error.empty()) out = raw;
    return error;
  }
  static Value Get(const UnitFloat& in) { return Codec<float>::Get(in.get()); }
  static std::string TypeName() { return "number from 0 to 1"; }
};

}  // namespace dm
