/*
 * Searches front to back: the first of equal keys wins, and the result points into the caller's
 * list.
 */
#include "protocol/WireTypes.h"

namespace dm::net {

const PropValue* FindProperty(const PropList& properties, const std::string& key) {
  for (const auto& [k, v] : properties) {
    if (k == key) return &v;
  }
  return nullptr;
}

}  // namespace dm::net
