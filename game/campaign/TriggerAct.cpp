/*
 * Turns one value, `actions`, into one of sixteen campaign effects, each configured by its own
 * record. Fire calls Run, which either acts at once or starts a routine whose steps come from
 * shared functions, and `use` records that the trigger is spent. Settle is the second way in, for
 * a resumed campaign, and applies lasting results without the waits. The Reflect functions tie the
 * records to level data and give the routines the names they are called by. Cast and NpcOrderOf
 * gather the settings that the live and the settled path both hand over.
 */
#include "game/campaign/TriggerAct.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/ambience/DayNightCycle.h"
#include "game/campaign/CampaignSave.h"
#include "game/campaign/CollectObject.h"
#include "game/campaign/CustSceneManager.h"
#include "game/campaign/SwitchObjects.h"
#include "game/campaign/TriggerSteps.h"
#include "game/enemies/DistanceManager.h"
#include "game/enemies/PogrelRegenerateIAOffline.h"
#include "game/enemies/ZizedorIA.h"
#include "game/enemies/ZurkCrawler.h"

namespace dm {

// ----- Records ---------------------------------------------------------------------------------

void TriggerAct::DialogueAction::Reflect(RecordBuilder<DialogueAction>& r) {
  // The strings are the keys level data uses, and an unlisted key is an error, so renaming one
  // breaks the levels that set it. A key left out keeps the default from the header.
  r.Field("english", &DialogueAction::english)
      .Field("spanish", &DialogueAction::spanish)
      .Field("smooth", &DialogueAction::smooth);
}

void TriggerAct::Objetive::Reflect(RecordBuilder<Objetive>& r) {
  r.Field("label", &Objetive::label)
      .Field("objetivetext", &Objetive::objetivetext)
      .Field("useTime", &Objetive::useTime)
      .Field("time", &Objetive::time)
      .Field("deactiveTime", &Objetive::deactiveTime);
}

void TriggerAct::TimedObjects::Reflect(RecordBuilder<TimedObjects>& r) {
  // One list serves both activeActionV2 and deactiveActionV2, since both names stand for this
  // record.
  r.Field("target", &TimedObjects::target).Field("useTime", &TimedObjects::useTime).Field("time", &TimedObjects::time);
}

void TriggerAct::UseMusic::Reflect(RecordBuilder<UseMusic>& r) {
  r.Field("source", &UseMusic::source).Field("newClip", &UseMusic::newClip);
}

void TriggerAct::UseZurkChase::Reflect(RecordBuilder<UseZurkChase>& r) { r.Field("zurk", &UseZurkChase::zurk); }

void TriggerAct::CollectObjetive::Reflect(RecordBuilder<CollectObjetive>& r) {
  r.Field("useTime", &CollectObjetive::useTime).Field("time", &CollectObjetive::time).Field("obj", &CollectObjetive::obj);
}

void TriggerAct::PlayerSpawn::Reflect(RecordBuilder<PlayerSpawn>& r) {
  // These stay listed although nothing reads them: without them, level data that carries the keys
  // would fail to load.
  r.Field("oldPlayer", &PlayerSpawn::oldPlayer)
      .Field("newPlayer", &PlayerSpawn::newPlayer)
      .Field("position", &PlayerSpawn::position);
}

void TriggerAct::UseNPC::Reflect(RecordBuilder<UseNPC>& r) {
  r.Field("npc", &UseNPC::npc)
      .Field("position", &UseNPC::position)
      .Field("positions", &UseNPC::positions)
      .Field("useDistance", &UseNPC::useDistance)
      .Field("ActiveObj", &UseNPC::ActiveObj)
      .Field("teleport", &UseNPC::teleport)
      .Field("resetpos", &UseNPC::resetpos)
      .Field("changedrotation", &UseNPC::changedrotation)
      .Field("isActive", &UseNPC::isActive)
      .Field("useTime", &UseNPC::useTime)
      .Field("time", &UseNPC::time)
      .Field("updatedistancemin", &UseNPC::updatedistancemin)
      .Field("distancemin", &UseNPC::distancemin)
      .Field("action", &UseNPC::action);
}

void TriggerAct::ZombieSpawn::Reflect(RecordBuilder<ZombieSpawn>& r) {
  r.Field("zombie", &ZombieSpawn::zombie)
      .Field("spawns", &ZombieSpawn::spawns)
      .Field("tagSpawn", &ZombieSpawn::tagSpawn)
      .Field("npcMax", &ZombieSpawn::npcMax)
      .Field("amount", &ZombieSpawn::amount)
      .Field("action", &ZombieSpawn::action);
}

void TriggerAct::UseZizedor::Reflect(RecordBuilder<UseZizedor>& r) {
  r.Field("isActive", &UseZizedor::isActive);
  // The inherited companion settings go on the same builder with this record as the owner, so
  // level data writes them beside isActive rather than in a nested object.
  CompanionSettings::Reflect<UseZizedor>(r);
}

void TriggerAct::ActiveFade::Reflect(RecordBuilder<ActiveFade>& r) {
  r.Field("fade", &ActiveFade::fade)
      .Field("fadein", &ActiveFade::fadein)
      .Field("fadeout", &ActiveFade::fadeout)
      .Field("useTime", &ActiveFade::useTime)
      .Field("time", &ActiveFade::time);
}

// ----- The trigger -----------------------------------------------------------------------------

void TriggerAct::Reflect(TypeBuilder<TriggerAct>& type) {
  // The base's fields come along through Base. The method names at the end are the ones by which
  // the routines and DeactiveObjetive can be looked up, so they need to stay in step with anything
  // that names them.
  type.Base<CampaignTrigger>()
      .Field("cycle", &TriggerAct::cycle)
      .Field("actions", &TriggerAct::actions)
      .Field("manager", &TriggerAct::manager)
      .Field("curTrigger", &TriggerAct::curTrigger)
      .Field("activeAction", &TriggerAct::activeAction)
      .Field("deactiveAction", &TriggerAct::deactiveAction)
      .Field("dialogueAction", &TriggerAct::dialogueAction)
      .Field("objetive", &TriggerAct::objetive)
      .Field("activeActionV2", &TriggerAct::activeActionV2)
      .Field("deactiveActionV2", &TriggerAct::deactiveActionV2)
      .Field("useMusic", &TriggerAct::useMusic)
      .Field("useZurk", &TriggerAct::useZurk)
      .Field("collectObjetive", &TriggerAct::collectObjetive)
      .Field("custScene", &TriggerAct::custScene)
      .Field("playerSpawn", &TriggerAct::playerSpawn)
      .Field("useNPC", &TriggerAct::useNPC)
      .Field("zombieSpawn", &TriggerAct::zombieSpawn)
      .Field("useZizedor", &TriggerAct::useZizedor)
      .Field("activeFade", &TriggerAct::activeFade)
      .Field("saveText", &TriggerAct::saveText)
      .Field("spawnZombie", &TriggerAct::spawnZombie)
      .Method("DeactiveObjetive", &TriggerAct::DeactiveObjetive)
      .Method("ChangedMusic", &TriggerAct::ChangedMusic)
      .Method("NewObjetive", &TriggerAct::NewObjetive)
      .Method("CollectObjetiveActive", &TriggerAct::CollectObjetiveActive)
      .Method("ActiveObjsV2", &TriggerAct::ActiveObjsV2)
      .Method("DeactiveObjsV2", &TriggerAct::DeactiveObjsV2)
      .Method("ZizedorActive", &TriggerAct::ZizedorActive)
      .Method("ActiveNPC", &TriggerAct::ActiveNPC)
      .Method("SaveProgress", &TriggerAct::SaveProgress)
      .Method("StartCustScene", &TriggerAct::StartCustScene)
      .Method("StartSpecialCustScene", &TriggerAct::StartSpecialCustScene)
      .Method("EndAnim", &TriggerAct::EndAnim)
      .Method("EndCampaign", &TriggerAct::EndCampaign);
}

// The kinds that may find nothing to do, and so leave the trigger armed.
bool TriggerAct::MayWait(TypeAction kind) {
  // This list has to match the cases of Run that can return false. A kind missing here is marked
  // used before Run, and its false result is then lost, so it gets no second try.
  return kind == TypeAction::dialogue || kind == TypeAction::spawn || kind == TypeAction::activeObject ||
         kind == TypeAction::deactiveObject;
}

// A kind that always uses the trigger marks it first: a reference the level data left unset
// then costs one log line, not one every frame.
void TriggerAct::Fire() {
  // The range test keeps unknown kinds armed: with save at 0 and deactiveObjectV2 at 15, a value
  // of -1 or 16 is not marked here and Run returns false for it. A kind added after
  // deactiveObjectV2 needs this upper bound moved.
  if (!MayWait(actions) && static_cast<int>(actions) >= 0 && actions <= TypeAction::deactiveObjectV2) use = true;
  // For the waiting kinds this result alone decides: false leaves `use` unset and the action is
  // tried again, true ends the trigger.
  if (Run()) use = true;
}

// The one action of this trigger; true when the trigger is used by it.
bool TriggerAct::Run() {
  switch (actions) {
    case TypeAction::save:
      // The record is written before the notice starts, so the blinking text never precedes the
      // save. The position stored is that of the trigger's object, not the player's.
      WriteCampaignRecord(world(), {curTrigger, object().Position(), cycle.get(), manager.get()});
      StartRoutine(SaveProgress());
      return true;
    case TypeAction::fade: return Fade();
    case TypeAction::dialogue:
      // The result is passed on because a language without a conversation must leave the trigger
      // armed. The last argument StartDialogue gives is left out here, so the pacing is not forced
      // for every language.
      return StartConversation(world(), dialogueAction.smooth, dialogueAction.spanish, dialogueAction.english);
    case TypeAction::objetive:
      // `time` matters only on the delayed path; deactiveTime is handed over on both.
      if (objetive.useTime) StartRoutine(NewObjetive());
      else ShowObjetive(*this, objetive.label.get(), objetive.objetivetext, objetive.deactiveTime);
      return true;
    case TypeAction::spawn: return Spawn();
    case TypeAction::activeObject: return SwitchNow(activeAction.target, true);
    case TypeAction::deactiveObject: return SwitchNow(deactiveAction.target, false);
    case TypeAction::custscene: PlayCustScene(); return true;
    case TypeAction::usenpc: OrderNpc(); return true;
    case TypeAction::usezizedor: OrderCompanion(); return true;
    // Does nothing beyond using up the trigger; the end of the campaign is started by a custscene
    // whose isEnd is set.
    case TypeAction::end: return true;
    case TypeAction::music: StartRoutine(ChangedMusic()); return true;
    case TypeAction::zurkchase: StartCrawler(*useZurk.zurk); return true;
    case TypeAction::collect: Collect(); return true;
    // Unlike activeObject, the list is not checked first, so a timed switch uses the trigger even
    // when its list is empty.
    case TypeAction::activeObjectV2: StartRoutine(ActiveObjsV2()); return true;
    case TypeAction::deactiveObjectV2: StartRoutine(DeactiveObjsV2()); return true;
  }
  return false;  // a kind this game does not know: the trigger stays armed
}

// There is no separate fade-out state: both switches play "FadeIn".
bool TriggerAct::Fade() {
  if (activeFade.fadein) activeFade.fade->Play("FadeIn");
  if (activeFade.fadeout) activeFade.fade->Play("FadeIn");
  return true;
}

bool TriggerAct::Spawn() {
  // While spawnZombie is off the trigger stays armed, so turning the flag on later still lets the
  // spawn happen.
  if (!spawnZombie) return false;
  ZombieSpawn& z = zombieSpawn;
  // A result of 0 means another try next frame. Any positive result uses the trigger up: with an
  // amount of 4, a result of 1 is enough and the remainder is not asked for again.
  return SpawnZombies(world(), {z.zombie, z.spawns, z.tagSpawn, z.npcMax, z.amount}) > 0;
}

bool TriggerAct::SwitchNow(const Objects& targets, bool active) {
  // Only the length of the list counts. A list of three references whose objects are all gone
  // switches nothing, yet returns true and uses the trigger.
  if (targets.empty()) return false;
  SwitchObjects(targets, active);
  return true;
}

NpcOrder TriggerAct::NpcOrderOf() const {
  const UseNPC& n = useNPC;
  NpcOrder order;
  // References are resolved to plain pointers here, so build an order right before using it and do
  // not keep it across frames.
  order.npc = n.npc.get();
  order.objActive = n.ActiveObj;
  order.useDistance = n.useDistance;
  order.teleport = n.teleport;
  order.changedrotation = n.changedrotation;
  order.position = n.position.get();
  order.useIA = n.isActive;
  order.useTime = n.useTime;
  order.resetpos = n.resetpos;
  // A pointer into this trigger's own record, so the order must not outlive the trigger. Without
  // updatedistancemin the order keeps its own default, and the record's 18 is not handed over.
  if (n.updatedistancemin) order.distancemin = &n.distancemin;
  return order;
}

void TriggerAct::OrderNpc() {
  const NpcOrder order = NpcOrderOf();
  // Fire has already marked this kind as used, so the line is logged once and not every frame.
  if (!order.npc) return world().log().Line("Trigger '" + object().name + "' has no NPC to order");
  // The dm:: prefix is needed because the method of the same name hides the free function. A true
  // result asks for the delayed wake, which ActiveNPC carries out after useNPC.time seconds.
  if (dm::OrderNpc(order)) StartRoutine(ActiveNPC());
}

void TriggerAct::OrderCompanion() {
  // Order is inherited from CompanionSettings; isActive is passed in separately because it belongs
  // to this record and not to the shared settings.
  const CompanionOrder order = useZizedor.Order(useZizedor.isActive);
  if (!order.companion) return world().log().Line("Trigger '" + object().name + "' has no companion to order");
  if (dm::OrderCompanion(order)) StartRoutine(ZizedorActive());
}

// Caught up on a resumed campaign: the lasting part of each kind, with no wait.
void TriggerAct::Settle() {
  // No case here sets `use` or starts one of this trigger's routines, and references are checked
  // before they are followed, so a missing object is passed over without a log line.
  switch (actions) {
    case TypeAction::spawn:
      if (spawnZombie) {
        ZombieSpawn& z = zombieSpawn;
        // The same request as in Spawn except for the trailing true, and the result is not looked
        // at.
        SpawnZombies(world(), {z.zombie, z.spawns, z.tagSpawn, z.npcMax, z.amount, true});
      }
      return;
    case TypeAction::activeObject: return SwitchObjects(activeAction.target, true);
    case TypeAction::deactiveObject: return SwitchObjects(deactiveAction.target, false);
    // The record's `time` is ignored: a switch set to come after 5 seconds is made at once.
    case TypeAction::activeObjectV2: return SwitchObjects(activeActionV2.target, true);
    case TypeAction::deactiveObjectV2: return SwitchObjects(deactiveActionV2.target, false);
    case TypeAction::custscene: return SettleCustScene(custScene, Cast());
    case TypeAction::usenpc: {
      NpcOrder order = NpcOrderOf();
      // Cleared on the local order only, so the record keeps its setting. With no wait asked for,
      // the result of the order can be ignored.
      order.useTime = false;
      if (order.npc) dm::OrderNpc(order);
      return;
    }
    case TypeAction::usezizedor: {
      CompanionOrder order = useZizedor.Order(useZizedor.isActive);
      order.useTime = false;
      if (order.companion) dm::OrderCompanion(order);
      return;
    }
    case TypeAction::music: return SettleMusic(useMusic.source.get(), useMusic.newClip);
    case TypeAction::zurkchase:
      if (ZurkCrawler* zurk = useZurk.zurk.get()) StartCrawler(*zurk);
      return;
    case TypeAction::collect:
      // Passes what the live path would have passed: true without a wait, which brings the prompt,
      // and false for the timed kind, which leaves the prompt as it is.
      if (CollectObject* item = collectObjetive.obj.get()) item->MakeCollectable(!collectObjetive.useTime);
      return;
    default: return;  // texts, sounds, fades and saves leave nothing behind
  }
}

void TriggerAct::Collect() {
  if (collectObjetive.useTime) StartRoutine(CollectObjetiveActive());
  else collectObjetive.obj->MakeCollectable(true);
}

void TriggerAct::DeactiveObjetive() {
  // The label may be gone by the time this is called, so it is resolved on each call.
  if (Text* label = objetive.label.get()) label->text.clear();
}

// When this is started through Fire, `use` is already true, because music is a kind that gets
// marked before Run.
Routine TriggerAct::ChangedMusic() { return ChangedMusicSteps(world(), use, useMusic.source, useMusic.newClip); }

Routine TriggerAct::NewObjetive() {
  return NewObjetiveSteps(world(), objetive.label, objetive.objetivetext, objetive.time, objetive.deactiveTime);
}

Routine TriggerAct::CollectObjetiveActive() {
  return CollectObjetiveSteps(collectObjetive.obj, collectObjetive.time);
}

// This and DeactiveObjsV2 share one routine and differ in their record and in the final flag.
Routine TriggerAct::ActiveObjsV2() { return SwitchObjectsLater(activeActionV2.target, activeActionV2.time, true); }

Routine TriggerAct::DeactiveObjsV2() {
  return SwitchObjectsLater(deactiveActionV2.target, deactiveActionV2.time, false);
}

Routine TriggerAct::ZizedorActive() { return WakeCompanionLater(useZizedor.Zizedor, useZizedor.time); }

Routine TriggerAct::ActiveNPC() { return WakeNpcLater(useNPC.npc, useNPC.time); }

// The general trigger blinks the notice twice, a second each, over 3 seconds.
Routine TriggerAct::SaveProgress() { return SaveNotice(world(), saveText, 2, 1.0f); }

// The special step takes its companion and pogrel from this trigger's other records.
CustSceneCast TriggerAct::Cast() const {
  // Built afresh on every call. The light, mesh and NPC target settings that TriggerAct_Custscene
  // fills in keep their defaults here. A custscene trigger with a special step therefore needs its
  // useZizedor and useNPC records filled too.
  CustSceneCast cast;
  cast.manager = manager;
  cast.companion = useZizedor.Zizedor;
  cast.companionTag = useZizedor.jtag;
  cast.npc = useNPC.npc;
  cast.npcPlace = useNPC.position;
  return cast;
}

void TriggerAct::PlayCustScene() {
  // The opening runs in full before any routine starts, since the routines carry on from the state
  // it leaves.
  BeginCustScene(custScene, Cast());
  // The three flags are independent. With isCustScene and isEnd set but not specialObjects, three
  // routines run side by side: StartCustScene, EndAnim and EndCampaign.
  if (custScene.isCustScene) StartRoutine(StartCustScene());
  if (custScene.specialObjects) StartRoutine(StartSpecialCustScene());
  if (custScene.isEnd) {
    StartRoutine(EndAnim());
    StartRoutine(EndCampaign());
  }
}

Routine TriggerAct::StartCustScene() { return EndCustSceneLater(custScene, Cast()); }
Routine TriggerAct::StartSpecialCustScene() { return SpecialStepLater(custScene, Cast()); }
Routine TriggerAct::EndAnim() { return EndAnimLater(custScene, Cast()); }
Routine TriggerAct::EndCampaign() { return EndCampaignLater(custScene, world()); }

DM_REGISTER_COMPONENT(TriggerAct)

}  // namespace dm
