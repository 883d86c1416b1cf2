#pragma once
// The regenerated pogrel of online rooms and of the offline match: a room object created by
// the master client's match manager. The owner steers the chase and streams position,
// rotation and route index; the other copies follow that stream. On a map whose match manager
// has `massacre` set, the master client removes every one of them at once ("DestroyEnemy").

#include "engine/scene/NetBridge.h"
#include "game/enemies/PogrelRegenerateBrain.h"

namespace dm {

class PogrelRegenerateIA : public PogrelRegenerateBrain, public NetStreamed {
  DM_COMPONENT(PogrelRegenerateIA)
 public:
  void OnCreate() override;
  void OnStart() override;
  void DestroyEnemy();

  void WriteStream(net::StreamData& out) override;
  void ReadStream(const net::StreamData& in, size_t& at) override;

 protected:
  bool ReadDifficulty() override;
  bool HasAuthority() const override;
  bool Steers() const override { return true; }
  void FollowOwner() override;

 private:
};

}  // namespace dm
