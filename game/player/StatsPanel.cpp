/*
 * Keeps the panel's text and visibility in step with the clips played on its object. Other
 * components play "Open" or "close", FollowClips notices the changed play count, and Show switches
 * the backdrop and the text. OnFrame updates the banana total first, so the summary written after
 * it counts from the current total. While open, the text is rebuilt each frame, which keeps the
 * clock and the player list current.
 */
#include "game/player/StatsPanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/anim/LegacyAnimation.h"
#include "engine/net/NetClient.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/common/Prefs.h"

namespace dm {

namespace {

constexpr const char* kPanelName = "Stats";
constexpr const char* kBanana = "banana";

std::string Clock(double seconds) {
  // Fractions are dropped and negative times become zero, so 125.9 gives "2:05". Minutes do not
  // roll over into hours: 3600 gives "60:00".
  const long whole = std::max(0L, static_cast<long>(seconds));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%ld:%02ld", whole / 60, whole % 60);
  return buffer;
}

}  // namespace

void StatsPanel::Reflect(TypeBuilder<StatsPanel>& type) {
  type.Field("backdrop", &StatsPanel::backdrop)
      .Field("text", &StatsPanel::text)
      .Field("open", &StatsPanel::open)
      .Field("zombiesKilled", &StatsPanel::zombiesKilled)
      .Field("bananasTotal", &StatsPanel::bananasTotal)
      .Field("lifeStart", &StatsPanel::lifeStart)
      .Method("Show", &StatsPanel::Show)
      .Method("PlayerSpawned", &StatsPanel::PlayerSpawned);
}

void StatsPanel::OnStart() {
  lifeStart = world().time().time;
  Show(false);
}

void StatsPanel::OnFrame() {
  // The highest count seen stands as the total, as taken bananas leave the scene: after 5 were
  // seen, 3 left reads as "2 / 5".
  bananasTotal = std::max(bananasTotal, BananasLeft());
  FollowClips();
  if (open && text) text->text = Summary(IsEnglish(world().prefs()));
}

// The health components and the match manager play "Open" and "close"; the latest started wins.
void StatsPanel::FollowClips() {
  auto* clips = GetComponent<LegacyAnimation>();
  if (!clips) return;
  // Each count is read at once: looking a clip up may rebuild the clip list, which would leave
  // a pointer kept from the first look-up dangling.
  const auto* opened = clips->State("Open");
  const int opens = opened ? opened->plays : 0;
  const auto* closed = clips->State("close");
  const int closes = closed ? closed->plays : 0;
  // A changed count marks a clip started since the last frame, which also catches one started
  // again while it was still playing.
  if (opens != openPlays_) Show(true);
  else if (closes != closePlays_) Show(false);
  openPlays_ = opens;
  closePlays_ = closes;
}

void StatsPanel::Show(bool shown) {
  open = shown;
  if (SceneObject* back = backdrop.get()) back->SetActive(shown);
  // Filled at once, so the panel does not wait for the next frame to have text.
  if (text) text->text = shown ? Summary(IsEnglish(world().prefs())) : std::string();
}

// Restarts the survival clock for a new life; the kill and banana counts carry on.
void StatsPanel::PlayerSpawned() { lifeStart = world().time().time; }

int StatsPanel::BananasLeft() const { return static_cast<int>(world().FindObjectsWithTag(kBanana).size()); }

// Until OnFrame has raised bananasTotal, more bananas can be left than were counted; the floor
// turns 0 - 3 into 0.
int StatsPanel::BananasTaken() const { return std::max(0, bananasTotal - BananasLeft()); }

std::string StatsPanel::Summary(bool english) const {
  const std::string survived = Clock(world().time().time - lifeStart);
  const std::string taken = std::to_string(BananasTaken()) + " / " + std::to_string(bananasTotal);
  const std::string killed = std::to_string(zombiesKilled);
  std::string lines = english ? "Time survived: " + survived + "\nBananas taken: " + taken + "\nZombies killed: " + killed
                              : "Tiempo sobrevivido: " + survived + "\nBananas obtenidas: " + taken +
                                    "\nZombis eliminados: " + killed;
  return lines + PlayerLines(english);
}

// Outside a room, or alone in the offline match, there is nobody else to list.
std::string StatsPanel::PlayerLines(bool english) const {
  const net::NetClient& client = world().net();
  // The empty result adds nothing to the summary, not even the heading.
  if (client.OfflineMode() || !client.InRoom()) return {};
  std::string lines = english ? "\n\nPlayers:" : "\n\nJugadores:";
  for (const net::PlayerInfo& player : client.PlayerList())
    lines += "\n" + player.nickName + (player.isMasterClient ? " (Host)" : "");
  return lines;
}

StatsPanel* StatsPanel::Find(World& world) {
  SceneObject* panel = world.FindObject(kPanelName);
  // Null when the panel object or its component is missing, so a caller has to test the result.
  return panel ? panel->GetComponent<StatsPanel>() : nullptr;
}

DM_REGISTER_COMPONENT(StatsPanel)

}  // namespace dm
