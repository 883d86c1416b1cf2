/*
 * Keeps a label showing either the reconnect countdown or, for a limited time, why rejoining
 * failed. OnStart takes the reason from the network client once and starts its timer; OnFrame then
 * picks the line, the countdown coming first. Both go through Show, which hides the label when
 * there is nothing to say.
 */
#include "game/online/RejoinStatus.h"

#include <algorithm>
#include <cmath>

#include "engine/net/NetClient.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/common/Prefs.h"

namespace dm {

void RejoinStatus::Reflect(TypeBuilder<RejoinStatus>& type) {
  type.Field("reconnecting", &RejoinStatus::reconnecting)
      .Field("expired", &RejoinStatus::expired)
      .Field("notKept", &RejoinStatus::notKept)
      .Field("restarted", &RejoinStatus::restarted)
      .Field("showSeconds", &RejoinStatus::showSeconds);
}

void RejoinStatus::OnStart() {
  net::NetClient& client = world().net();
  using End = net::NetClient::RejoinEnd;
  switch (client.LastRejoinEnd()) {
    case End::None: break;
    case End::Expired: outcome_ = InLanguage(expired); break;
    case End::NotKept: outcome_ = InLanguage(notKept); break;
    case End::ServerRestarted: outcome_ = InLanguage(restarted); break;
  }
  if (!outcome_.empty()) outcomeLeft_ = showSeconds;
  // Told once: the next lobby has nothing to say about it.
  client.ClearRejoinEnd();
  Show(outcome_);
}

void RejoinStatus::OnFrame() {
  const net::NetClient& client = world().net();
  if (client.Reconnecting()) {
    // Rounded up, so 0.4 seconds left still reads 1 s.
    const int seconds = static_cast<int>(std::ceil(client.RejoinSecondsLeft()));
    Show(InLanguage(reconnecting) + " " + std::to_string(seconds) + " s");
    return;
  }
  // Unscaled time, so a slowed or stopped game clock does not hold the message.
  outcomeLeft_ -= world().time().unscaledDeltaTime;
  Show(outcomeLeft_ > 0.0f ? outcome_ : std::string());
}

std::string RejoinStatus::InLanguage(const std::vector<std::string>& texts) const {
  if (texts.empty()) return {};
  const size_t index = IsEnglish(world().prefs()) ? 1 : 0;
  // The empty check above keeps size() - 1 from wrapping; a list with one text serves both
  // languages, as min(1, 0) picks entry 0.
  return texts[std::min(index, texts.size() - 1)];
}

void RejoinStatus::Show(const std::string& text) {
  Text* label = object().GetComponent<Text>();
  if (!label) return;
  label->text = text;
  label->SetEnabled(!text.empty());
}

DM_REGISTER_COMPONENT(RejoinStatus)

}  // namespace dm
