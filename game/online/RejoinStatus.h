#pragma once
// What became of a dropped connection, on a label of its own. In a map, while the client
// tries to take its place in the room again: the reconnecting line with the seconds left (the
// player's controls are frozen meanwhile, by the match manager). In the lobby, for a while
// after it opens: why the place could not be taken again (too long away, no longer kept, or
// the server was restarted, and rooms do not survive a restart). Texts come from the level
// data, Spanish first, then English.

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace dm {

class RejoinStatus : public Component {
  DM_COMPONENT(RejoinStatus)
 public:
  std::vector<std::string> reconnecting, expired, notKept, restarted;
  float showSeconds = 12.0f;  // how long the lobby shows why

  void OnStart() override;
  void OnFrame() override;

 private:
  // The text of `texts` in the stored language.
  std::string InLanguage(const std::vector<std::string>& texts) const;
  void Show(const std::string& text);

  std::string outcome_;
  float outcomeLeft_ = 0.0f;
};

}  // namespace dm
