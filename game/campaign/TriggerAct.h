#pragma once
// The general campaign trigger: a volume that runs its one action (`actions`) once, in the
// first frame after the player (a collider tagged `colTag`) entered it. It holds one settings
// record for every kind and uses the one of its kind. Kinds that act over time start named
// routines on the trigger, which end with it.
//
// A kind that finds nothing to do (a spawn with no free spawn point, a dialogue in an unknown
// language, an empty object list, an unknown kind) leaves the trigger armed and tries again
// next frame.

#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "game/campaign/CampaignTrigger.h"
#include "game/campaign/CompanionSettings.h"
#include "game/campaign/CustScene.h"
#include "game/campaign/Dialogue.h"
#include "game/campaign/Record.h"

namespace dm {

struct NpcOrder;
class Animator;
class AudioSource;
class CollectObject;
class CustSceneManager;
class DayNightCycle;
class DistanceManager;
class PogrelRegenerateIAOffline;
class SceneObject;
class Text;
class ZizedorIA;
class ZurkCrawler;

class TriggerAct : public CampaignTrigger {
  DM_COMPONENT(TriggerAct)
 public:
  enum class TypeAction {
    save = 0, fade, dialogue, objetive, spawn, activeObject, deactiveObject, custscene, usenpc,
    usezizedor, end, music, zurkchase, collect, activeObjectV2, deactiveObjectV2
  };
  enum class TypeNpc { changedposition = 0, idleposition, chasetarget };

  using Objects = std::vector<Ref<SceneObject>>;

  struct ActiveAction {
    static constexpr const char* kRecordName = "ActiveAction";
    Objects target;
    static void Reflect(RecordBuilder<ActiveAction>& r) { r.Field("target", &ActiveAction::target); }
  };
  struct DeactiveAction {
    static constexpr const char* kRecordName = "DeactiveAction";
    Objects target;
    static void Reflect(RecordBuilder<DeactiveAction>& r) { r.Field("target", &DeactiveAction::target); }
  };
  struct DialogueAction {
    static constexpr const char* kRecordName = "DialogueAction";
    Dialogue english, spanish;
    float smooth = 0.0f;
    static void Reflect(RecordBuilder<DialogueAction>& r);
  };
  struct Objetive {
    static constexpr const char* kRecordName = "Objetive";
    Ref<Text> label;
    std::vector<std::string> objetivetext;
    bool useTime = false;
    float time = 0.0f;
    float deactiveTime = 0.0f;
    static void Reflect(RecordBuilder<Objetive>& r);
  };
  // The wait always applies: `useTime` is not consulted.
  struct TimedObjects {
    static constexpr const char* kRecordName = "TimedObjects";
    Objects target;
    bool useTime = false;
    float time = 0.0f;
    static void Reflect(RecordBuilder<TimedObjects>& r);
  };
  using ActiveActionV2 = TimedObjects;
  using DeactiveActionV2 = TimedObjects;
  struct UseMusic {
    static constexpr const char* kRecordName = "UseMusic";
    Ref<AudioSource> source;
    AudioClip newClip;
    static void Reflect(RecordBuilder<UseMusic>& r);
  };
  struct UseZurkChase {
    static constexpr const char* kRecordName = "UseZurkChase";
    Ref<ZurkCrawler> zurk;
    static void Reflect(RecordBuilder<UseZurkChase>& r);
  };
  struct CollectObjetive {
    static constexpr const char* kRecordName = "CollectObjetive";
    bool useTime = false;
    float time = 0.0f;
    Ref<CollectObject> obj;
    static void Reflect(RecordBuilder<CollectObjetive>& r);
  };
  // Read by nothing; level data may fill it.
  struct PlayerSpawn {
    static constexpr const char* kRecordName = "PlayerSpawn";
    Ref<SceneObject> oldPlayer, newPlayer, position;
    static void Reflect(RecordBuilder<PlayerSpawn>& r);
  };
  struct UseNPC {
    static constexpr const char* kRecordName = "UseNPC";
    Ref<PogrelRegenerateIAOffline> npc;
    Ref<SceneObject> position;
    Objects positions;  // read by nothing
    bool useDistance = false;
    bool ActiveObj = false;
    bool teleport = false;
    bool resetpos = false;
    bool changedrotation = false;
    bool isActive = false;
    bool useTime = false;
    float time = 0.0f;
    bool updatedistancemin = false;
    float distancemin = 18.0f;
    TypeNpc action = TypeNpc::changedposition;  // read by nothing
    static void Reflect(RecordBuilder<UseNPC>& r);
  };
  struct ZombieSpawn {
    static constexpr const char* kRecordName = "ZombieSpawn";
    std::string zombie;  // template
    Objects spawns;
    std::string tagSpawn = "ZSpawn1";
    int npcMax = 6;
    int amount = 0;
    TypeNpc action = TypeNpc::changedposition;  // read by nothing
    static void Reflect(RecordBuilder<ZombieSpawn>& r);
  };
  struct UseZizedor : CompanionSettings {
    static constexpr const char* kRecordName = "UseZizedor";
    bool isActive = false;  // show him (true) or hide him
    static void Reflect(RecordBuilder<UseZizedor>& r);
  };
  struct ActiveFade {
    static constexpr const char* kRecordName = "ActiveFade";
    Ref<Animator> fade;
    bool fadein = false;
    bool fadeout = false;
    bool useTime = false;  // read by nothing
    float time = 50.0f;    // read by nothing
    static void Reflect(RecordBuilder<ActiveFade>& r);
  };

  Ref<DayNightCycle> cycle;
  TypeAction actions = TypeAction::save;
  Ref<CustSceneManager> manager;
  int curTrigger = 0;
  ActiveAction activeAction;
  DeactiveAction deactiveAction;
  DialogueAction dialogueAction;
  Objetive objetive;
  ActiveActionV2 activeActionV2;
  DeactiveActionV2 deactiveActionV2;
  UseMusic useMusic;
  UseZurkChase useZurk;
  CollectObjetive collectObjetive;
  CustScene custScene;
  PlayerSpawn playerSpawn;
  UseNPC useNPC;
  ZombieSpawn zombieSpawn;
  UseZizedor useZizedor;
  ActiveFade activeFade;
  Ref<Text> saveText;
  bool spawnZombie = false;

  void DeactiveObjetive();
  Routine ChangedMusic();
  Routine NewObjetive();
  Routine CollectObjetiveActive();
  Routine ActiveObjsV2();
  Routine DeactiveObjsV2();
  Routine ZizedorActive();
  Routine ActiveNPC();
  Routine SaveProgress();
  Routine StartCustScene();
  Routine StartSpecialCustScene();
  Routine EndAnim();
  Routine EndCampaign();

 protected:
  void Fire() override;
  void Settle() override;

 private:
  static bool MayWait(TypeAction kind);
  CustSceneCast Cast() const;
  void PlayCustScene();
  bool Run();
  bool Fade();
  bool Spawn();
  bool SwitchNow(const Objects& targets, bool active);
  NpcOrder NpcOrderOf() const;
  void OrderNpc();
  void OrderCompanion();
  void Collect();
};

}  // namespace dm
