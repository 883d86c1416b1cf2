// Cutscenes on the campaign player: the control set taken for the main phase and given back,
// the cameras and shown objects, the special step that frees the escorted pogrel, and the last
// cutscene that keeps control and returns to the menu.

#include "CampaignScene.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/campaign/TriggerAct.h"
#include "game/campaign/TriggerAct_Custscene.h"
#include "game/enemies/PogrelRegenerateIAOffline.h"
#include "game/enemies/ZizedorIA.h"
#include "game/player/FlashlightOffline.h"
#include "game/player/MouseLookRecoil.h"
#include "game/player/PlayerSprintOffline.h"

namespace dm {
namespace {

// The campaign player moves by the keyboard's axes alone: he carries no on-screen stick.
constexpr const char* kAllOn = "1-111111";
// The dash stays in second place even with control taken away, because a member the player lacks
// cannot be switched off.
constexpr const char* kAllOff = "0-000000";

class Cutscene : public testing::CampaignScene {
 protected:
  // The frame after the load lets the level start up before a test adds its own trigger or changes
  // the player.
  void SetUp() override {
    Load();
    Frames(1);
  }
  // A cutscene trigger of its own, away from the story's, fired on the next frame.
  TriggerAct_Custscene& Custscene() {
    // The flag is already up when this returns, but nothing runs until the next frame. A test
    // therefore has to fill in the remaining fields before it steps the world.
    auto& c = world.CreateObject("TestCutscene").AddComponent<TriggerAct_Custscene>();
    c.manager = Ref<CustSceneManager>(manager);
    c.isActive = true;
    return c;
  }
  // Starts switched off, so that finding it on later proves the cutscene did it.
  SceneObject& Shown(const char* name) {
    SceneObject& o = world.CreateObject(name);
    o.SetActive(false);
    return o;
  }
};

TEST_F(Cutscene, TheMainPhaseTakesControlAndGivesItBackWithTheHands) {
  auto& c = Custscene();
  c.isCustScene = c.disablePlayer = c.useCamAnim = c.useObjects = true;
  c.camAnim = Ref<SceneObject>(Find("CutsceneCamera"));
  SceneObject& shown = Shown("Shown");
  SceneObject& view = world.CreateObject("OtherView");
  auto& camera = view.AddComponent<Camera>();
  c.activeObjs = {Ref<SceneObject>(&shown)};
  c.deactiveObjs = {Ref<SceneObject>(&view)};
  SceneObject& body = world.CreateObject("Body");
  auto& mesh = body.AddComponent<MeshRenderer>();
  // The body mesh is off before the cutscene, as it must be for the later checks to tell showing
  // and hiding apart.
  mesh.SetEnabled(false);
  c.meshesforplayer = {Ref<SceneObject>(&body)};
  SceneObject& light1 = world.CreateObject("Light1");
  manager->light1 = Ref<SceneObject>(&light1);
  auto* sprint = player->GetComponent<PlayerSprintOffline>();
  // Set by hand so that there is a sprint for the cutscene to interrupt.
  sprint->isRun = true;

  Frames(1);
  EXPECT_TRUE(manager->iscustscene);
  EXPECT_EQ(Control(), kAllOff);
  EXPECT_FALSE(sprint->isRun) << "a sprint ends with the control";
  EXPECT_FALSE(manager->hands->ActiveSelf());
  EXPECT_FALSE(light1.ActiveSelf());
  EXPECT_TRUE(mesh.IsEnabled()) << "his body shows in the cutscene";
  EXPECT_TRUE(c.camAnim->ActiveSelf());
  EXPECT_TRUE(shown.ActiveSelf());
  EXPECT_FALSE(view.ActiveSelf());
  EXPECT_FALSE(camera.IsEnabled());
  // The tap takes two frames, which count towards the length of the main phase timed below.
  Tap("Cancel");
  EXPECT_FALSE(pauseMenu->isPause) << "no pause during a cutscene";
  EXPECT_EQ(Control(), kAllOff) << "nor does the pause menu give control back";

  // The main phase lasts five seconds here. One frame and the tap make 0.06 seconds, so this wait
  // ends at 4.86 with the cutscene still running, and the next one ends at 5.06, just after
  // control comes back.
  Seconds(4.8f);
  EXPECT_TRUE(manager->iscustscene);
  Seconds(0.2f);
  EXPECT_FALSE(manager->iscustscene);
  EXPECT_EQ(Control(), kAllOn);
  EXPECT_FALSE(sprint->isRun) << "the sprint stays stopped until he runs again";
  EXPECT_TRUE(manager->hands->ActiveSelf());
  EXPECT_TRUE(light1.ActiveSelf());
  EXPECT_FALSE(mesh.IsEnabled());
  EXPECT_FALSE(c.camAnim->ActiveSelf());
  EXPECT_FALSE(shown.ActiveSelf());
  EXPECT_FALSE(view.ActiveSelf()) << "a switched-off view stays off ...";
  EXPECT_TRUE(camera.IsEnabled()) << "... with its camera ready again";
  Tap("Cancel");
  EXPECT_TRUE(pauseMenu->isPause) << "after the cutscene the pause menu opens";
}

TEST_F(Cutscene, TheBodyShowsOnlyWhenAskedAndTheGeneralTriggerLeavesTheLightAlone) {
  SceneObject& body = world.CreateObject("Body");
  auto& mesh = body.AddComponent<MeshRenderer>();
  mesh.SetEnabled(false);
  SceneObject& light1 = world.CreateObject("Light1");
  manager->light1 = Ref<SceneObject>(&light1);
  auto& c = Custscene();
  c.isCustScene = c.disablePlayer = true;
  // The body is listed in meshesforplayer all the same, so this flag alone keeps it hidden.
  c.useSkinMesh = false;
  c.meshesforplayer = {Ref<SceneObject>(&body)};
  Frames(1);
  EXPECT_FALSE(mesh.IsEnabled());
  // Runs past the five seconds of the first cutscene, so that the second trigger starts with
  // control given back and the light on again. Otherwise the checks below could be seeing what the
  // first one left behind.
  Seconds(5.1f);

  auto& t = world.CreateObject("General").AddComponent<TriggerAct>();
  t.actions = TriggerAct::TypeAction::custscene;
  t.manager = Ref<CustSceneManager>(manager);
  t.custScene.isCustScene = t.custScene.disablePlayer = true;
  t.custScene.meshesforplayer = {Ref<SceneObject>(&body)};
  t.isActive = true;
  Frames(1);
  EXPECT_EQ(Control(), kAllOff);
  EXPECT_TRUE(mesh.IsEnabled()) << "the general trigger always shows the body";
  EXPECT_TRUE(light1.ActiveSelf());
  Seconds(5.1f);
  EXPECT_EQ(Control(), kAllOn);
  EXPECT_FALSE(mesh.IsEnabled());
}

TEST_F(Cutscene, TheSpecialStepFreesThePogrelAtItsPlaceAndRetagsTheCompanion) {
  auto* duzed = Find("Duzed")->GetComponent<PogrelRegenerateIAOffline>();
  auto* zizedor = Find("Zizedor")->GetComponent<ZizedorIA>();
  SceneObject& place = world.CreateObject("Place");
  place.SetPosition({440, 3, 150});
  place.SetRotation(glm::quat(glm::radians(glm::vec3(0, 90, 0))));
  auto& c = Custscene();
  c.specialObjects = c.updateplayertag = true;
  c.specialTime = 2.0f;
  // The companion gets the tag in jtag, while the pogrel gets the one in playertag; the checks at
  // the end keep the two apart.
  c.Zizedor = Ref<ZizedorIA>(zizedor);
  c.jtag = "Hidden";
  c.npc = Ref<PogrelRegenerateIAOffline>(duzed);
  c.position = Ref<SceneObject>(&place);
  c.playertag = "Zombie2";
  Frames(1);
  EXPECT_EQ(Control(), kAllOn) << "without isCustScene the player keeps control";
  // Together with the first frame this reaches 1.92 seconds, just short of the special step at 2.
  Seconds(1.9f);
  EXPECT_FALSE(duzed->object().ActiveSelf());
  // Steps frame by frame and stops as soon as he appears, so his place is checked before his route
  // can lead him away from it. The limit of ten frames ends the wait at about 2.12 seconds if he
  // does not come.
  for (int i = 0; i < 10 && !duzed->object().ActiveSelf(); ++i) Frames(1);
  ASSERT_TRUE(duzed->object().ActiveSelf()) << "freed at 2 seconds";
  EXPECT_TRUE(duzed->isActive);
  // Where the place stands on the ground: the pogrel's agent keeps him on the navigation mesh.
  EXPECT_NEAR(duzed->object().Position().x, place.Position().x, 1e-3f);
  EXPECT_NEAR(duzed->object().Position().z, place.Position().z, 1e-3f);
  // A quaternion and its negative stand for the same rotation, so the size of the dot product is
  // compared: 1 means the same facing, whichever sign it has.
  EXPECT_NEAR(std::abs(glm::dot(duzed->object().Rotation(), place.Rotation())), 1.0f, 1e-4f);
  EXPECT_EQ(duzed->playertag, "Zombie2");
  EXPECT_EQ(zizedor->object().tag, "Hidden");
  ASSERT_FALSE(duzed->RandomPos.empty());
  EXPECT_EQ(duzed->objetivoRandom.get(), duzed->RandomPos.front().get()) << "his route from its first point";
}

TEST_F(Cutscene, ASpecialStepSwitchedOffBeforeItComesDueDoesNothing) {
  auto* duzed = Find("Duzed")->GetComponent<PogrelRegenerateIAOffline>();
  auto& c = Custscene();
  c.specialObjects = true;
  c.specialTime = 1.0f;
  c.npc = Ref<PogrelRegenerateIAOffline>(duzed);
  c.position = Ref<SceneObject>(Find("DuzedStart"));
  Frames(1);
  // The trigger has fired by now and the step is pending for second 1. Clearing the flag at this
  // point shows that it is looked at again when the step comes due, and the wait below runs well
  // past that moment.
  c.specialObjects = false;
  Seconds(1.5f);
  EXPECT_FALSE(duzed->object().ActiveSelf());
  EXPECT_EQ(duzed->playertag, "Zombie2") << "the level's own";
}

struct EndCase {
  const char* name;
  bool isCustScene;
  // The control string expected once the main phase is over: still off if the cutscene took
  // control, untouched if it did not.
  const char* controlAfterMainPhase;
};

// Cutscene already brings the GoogleTest base, so only the parameter interface is added; a second
// Test base would make the fixture ambiguous.
class EndSequence : public Cutscene, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndSequence, TheClosingCameraComesAndThenTheMenuWithTheCheckpointKept) {
  // A checkpoint value that the end of the story must leave as it is; it is read again once the
  // menu is up.
  world.prefs().SetInt("CurTrigger", 2);
  auto& c = Custscene();
  c.isCustScene = GetParam().isCustScene;
  c.disablePlayer = c.useCamAnim = c.isEnd = true;
  c.camAnim = Ref<SceneObject>(Find("EndCamera"));
  c.cam2 = Ref<SceneObject>(Find("ClosingCamera"));
  // The three times all count from the start of the cutscene: the main phase ends at 2 seconds,
  // the closing camera comes at 3 and the menu at 4. The checks below fall at about 2.12, 3.12 and
  // 4.12, so each sees one step done and the next still to come.
  c.secondsWaitAnim = 2.0f;
  c.intermediumanim = 3.0f;
  c.endTime = 4.0f;
  auto* look = player->GetComponent<MouseLookRecoil>();
  Light* beam = player->GetComponent<FlashlightOffline>()->flashlight.get();
  ASSERT_NE(beam, nullptr);
  Frames(1);
  EXPECT_EQ(look->IsEnabled(), !GetParam().isCustScene) << "the last cutscene stops the look";
  Seconds(2.1f);
  EXPECT_EQ(Control(), GetParam().controlAfterMainPhase);
  EXPECT_EQ(manager->iscustscene, GetParam().isCustScene) << "never given back";
  EXPECT_FALSE(c.camAnim->ActiveSelf());
  // Between second 2 and second 3 neither camera object is active.
  EXPECT_FALSE(c.cam2->ActiveSelf());
  Seconds(1.0f);
  EXPECT_TRUE(c.cam2->ActiveSelf());
  EXPECT_FALSE(c.camAnim->GetComponent<Camera>()->IsEnabled());
  EXPECT_FALSE(beam->object().ActiveSelf()) << "his flashlight goes out";
  EXPECT_EQ(world.scenes().ActiveSceneName(), "Campaña");
  // The change to the menu replaces the level, so from here on only the world is asked and none of
  // the pointers taken from the level are used.
  Seconds(1.0f);
  EXPECT_EQ(world.scenes().ActiveSceneName(), "MENU");
  EXPECT_EQ(world.prefs().GetInt("CurTrigger"), 2);
}

INSTANTIATE_TEST_SUITE_P(Both, EndSequence,
                         ::testing::Values(EndCase{"ControlKeptOff", true, kAllOff},
                                           EndCase{"NoMainPhase", false, kAllOn}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dm
