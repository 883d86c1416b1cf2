#pragma once
// The headless audio backend of one world: advances the sources that play, in the order
// they started, and keeps a bounded record of what started playing and when.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace dm {

class AudioSource;

class AudioSystem : public WorldSystem {
 public:
  struct Event {
    double time;          // game time of the start
    std::string object;   // name of the source's object
    std::string clip;
    bool oneShot;
    float volume;         // effective volume (0 when muted)
  };
  static constexpr size_t kHistoryLimit = 512;

  void LateFrame(WorldServices& world) override;

  // Called by AudioSource.
  void Started(AudioSource& source, const std::string& clip, bool oneShot, float volume, double time);

  const std::deque<Event>& History() const { return history_; }
  size_t Playing() const { return playing_.size(); }
  int TotalOneShots() const { return totalOneShots_; }

 private:
  std::vector<Ref<AudioSource>> playing_;
  std::deque<Event> history_;
  int totalOneShots_ = 0;
};

}  // namespace dm
