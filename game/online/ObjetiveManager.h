#pragma once
// The banana counter: "Get 12 Bananas" in white for the players, "12 Bananas Remaining" in
// red for the regenerated enemy (the master client of a Massacre room). It follows the number
// of bananas in the scene, rewriting the label only when the count changes.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/net/NetListener.h"
#include "engine/scene/Component.h"

namespace dm {

class RoomManager;
class Text;

class ObjetiveManager : public Component, public net::NetListener {
  DM_COMPONENT(ObjetiveManager)
 public:
  Ref<RoomManager> rm;
  Ref<Text> ObjetiveText;
  int bananasCount = 0;
  Color player{1.0f, 1.0f, 1.0f, 1.0f};
  Color enemy{1.0f, 0.0f, 0.0f, 1.0f};

  ObjetiveManager();
  void OnCreate() override;
  void OnFrame() override;
  void OnMasterClientSwitched(const net::PlayerInfo& newMaster) override;

 private:
  void Restyle();

  std::string get, remaining, alltext1, alltext2;
};

}  // namespace dm
