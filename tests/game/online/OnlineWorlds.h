#pragma once
// Several game worlds over one in-process room service, stepped in lockstep: each frame every
// world steps, then the service passes on what they sent.

#include <memory>
#include <string>
#include <vector>

#include "engine/world/World.h"
#include "engine/net/InProcessHub.h"
#include "engine/net/NetClient.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace dm::testing {

class OnlineWorlds {
 public:
  static constexpr float kFrame = 1.0f / 50.0f;

  explicit OnlineWorlds(size_t count, std::string assetsDir = {}, net::RoomServiceOptions service = {})
      : hub_(std::move(service)) {
    for (size_t i = 0; i < count; ++i) Add(assetsDir);
  }

  World& Add(const std::string& assetsDir = {}) {
    WorldOptions options;
    options.assetsDir = assetsDir;
    options.seed = worlds_.size() + 1;
    options.net = std::make_unique<net::NetClient>();
    options.net->UseTransport(hub_.CreateTransport());
    worlds_.push_back(std::make_unique<World>(std::move(options)));
    return *worlds_.back();
  }

  // A bare client with no world (a room creator, say), serviced with the worlds.
  net::NetClient& AddClient() {
    bare_.push_back(std::make_unique<net::NetClient>());
    bare_.back()->UseTransport(hub_.CreateTransport());
    return *bare_.back();
  }

  World& operator[](size_t i) { return *worlds_[i]; }
  net::InProcessHub& Hub() { return hub_; }

  void Frames(int n) {
    for (int f = 0; f < n; ++f) {
      for (auto& w : worlds_) w->Step(kFrame);
      now_ += kFrame;
      for (auto& c : bare_) c->Service(now_);
      hub_.Pump();
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  // Steps until the condition holds; false after `maxFrames` frames without it.
  template <class F>
  bool FramesUntil(F&& condition, int maxFrames = 1000) {
    for (int f = 0; f < maxFrames; ++f) {
      if (condition()) return true;
      Frames(1);
    }
    return condition();
  }

 private:
  net::InProcessHub hub_;  // first: the worlds connect to it as they are made
  std::vector<std::unique_ptr<World>> worlds_;
  std::vector<std::unique_ptr<net::NetClient>> bare_;
  double now_ = 0.0;
};

}  // namespace dm::testing
