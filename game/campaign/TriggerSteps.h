#pragma once
// The effects the campaign's triggers share. The general trigger (TriggerAct) reads its
// settings from its records, each single-purpose trigger from its own fields; both hand them
// to these steps. The timed steps are routines started on the firing trigger, so they end
// with it; they read the settings they are given at each step, not when they start.

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"

namespace dm {

class AudioSource;
class CollectObject;
class Component;
class DistanceManager;
class PogrelRegenerateIAOffline;
class SceneObject;
class Text;
class World;
class ZizedorIA;
class ZurkCrawler;

// ----- Objectives --------------------------------------------------------------------------

// The objective text of the player's language, or false (with a log line) when the list has none.
bool ObjetiveText(World& world, const std::vector<std::string>& texts, std::string& out);
// Shows the text now; `owner.DeactiveObjetive()` clears it `deactiveTime` seconds later.
void ShowObjetive(Component& owner, Text* label, const std::vector<std::string>& texts, float deactiveTime);
// Waits `time`, shows the text for `deactiveTime`, then clears the label.
Routine NewObjetiveSteps(World& world, const Ref<Text>& label, const std::vector<std::string>& texts,
                         const float& time, const float& deactiveTime);

// ----- Collectibles and object switching ---------------------------------------------------

Routine CollectObjetiveSteps(const Ref<CollectObject>& obj, const float& time);
Routine SwitchObjectsLater(const std::vector<Ref<SceneObject>>& targets, const float& time, bool active);

// ----- Music -------------------------------------------------------------------------------

// Fades the source out (by the frame time, every frame), switches it to the new clip, plays it
// and fades it back in to exactly 1.
Routine ChangedMusicSteps(World& world, bool& use, const Ref<AudioSource>& source, const AudioClip& newClip);
// Where that change ends: the new clip playing at full volume.
void SettleMusic(AudioSource* source, const AudioClip& newClip);

// ----- Enemies -----------------------------------------------------------------------------

// Sets the crawler hunting and shows its attack volumes.
void StartCrawler(ZurkCrawler& zurk);

struct SpawnOrder {
  const std::string& zombie;
  std::vector<Ref<SceneObject>>& spawns;
  const std::string& tagSpawn;
  int npcMax;
  int& amount;
  bool claimOnly = false;  // use the points up without creating anyone (a caught-up spawn)
};
// One zombie per active point tagged `tagSpawn`, up to `npcMax` in the trigger's life; a used
// point loses its tag. Returns how many were created (or, claiming only, how many points).
int SpawnZombies(World& world, const SpawnOrder& order);

// ----- The companion and the escorted pogrel -----------------------------------------------

struct CompanionOrder {
  ZizedorIA* companion = nullptr;
  bool objActive = false;  // show him and start his route, or hide him
  bool useDistance = false;
  DistanceManager* distance = nullptr;
  bool teleport = false;
  bool changedrotation = false;
  const SceneObject* position = nullptr;
  bool useIA = false;
  bool useTime = false;
  bool resetpos = false;
  const float* distancemin = nullptr;     // set when the trigger updates it
  const std::string* zombietag = nullptr;  // set when the trigger updates it
};
// The companion steps; true when his wake-up is due later (the caller starts ZizedorActive).
bool OrderCompanion(const CompanionOrder& order);

struct NpcOrder {
  PogrelRegenerateIAOffline* npc = nullptr;
  bool objActive = false;
  bool useDistance = false;
  bool teleport = false;
  bool changedrotation = false;
  const SceneObject* position = nullptr;
  bool useIA = false;
  bool useTime = false;
  bool resetpos = false;
  const float* distancemin = nullptr;
  const std::string* playertag = nullptr;
};
// The pogrel steps; true when its wake-up is due later (the caller starts ActiveNPC).
bool OrderNpc(const NpcOrder& order);

// Waits `time`, then wakes the behaviour.
Routine WakeCompanionLater(const Ref<ZizedorIA>& companion, const float& time);
Routine WakeNpcLater(const Ref<PogrelRegenerateIAOffline>& npc, const float& time);

}  // namespace dm
