#include "engine/core/Log.h"

#include <algorithm>

namespace dm {

void Log::Line(const std::string& text) {
  // A long session must not grow without bound: drop the oldest half when full.
  if (lines_.size() >= kKeptLines) lines_.erase(lines_.begin(), lines_.begin() + kKeptLines / 2);
  lines_.push_back(text);
  if (sink_) sink_(text);
}

bool Log::Contains(const std::string& text) const {
  return std::find(lines_.begin(), lines_.end(), text) != lines_.end();
}

}  // namespace dm
