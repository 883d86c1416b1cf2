// The trigger actions that take effect over time, at their times.

#include "CampaignWorld.h"
#include "engine/audio/AudioSource.h"
#include "game/campaign/TriggerAct.h"
#include "game/campaign/TriggerAct_Objetive.h"
#include "game/enemies/ZizedorIA.h"

namespace dm {
namespace {

using Kind = TriggerAct::TypeAction;

class TimedActions : public testing::CampaignWorld {
 protected:
  // The trigger is armed by hand, so it fires in the next frame without anyone entering its
  // volume. Its settings must be filled in before that frame runs.
  TriggerAct& Armed(Kind kind) {
    auto& trigger = Volume<TriggerAct>();
    trigger.actions = kind;
    trigger.isActive = true;
    return trigger;
  }
};

TEST_F(TimedActions, MusicFadesOutByItsVolumeSwitchesClipAndFadesInToExactlyOne) {
  struct Case {
    float startVolume;
    int framesToSilence;  // at 0.02 s a frame; the first lowering comes in the frame it fires
  };
  // The volume falls by 1 a second, or 0.02 a frame, so 0.5 needs 25 frames to reach silence and
  // the clip starts in the frame after. A source already silent needs none and switches in the
  // first frame.
  for (const Case c : {Case{0.5f, 25}, Case{0.0f, 0}}) {
    auto& source = Object("Music").AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.volume = c.startVolume;
    TriggerAct& trigger = Armed(Kind::music);
    trigger.useMusic.source = Ref<AudioSource>(&source);
    trigger.useMusic.newClip = AudioClip{world.assets().Find("clip", "ambience_night")};
    Frames(c.framesToSilence);
    EXPECT_FALSE(source.IsPlayingClip()) << c.startVolume;
    Frames(1);
    EXPECT_TRUE(source.IsPlayingClip()) << c.startVolume;
    EXPECT_EQ(source.clip.Name(), "ambience_night");
    EXPECT_LT(source.volume, 0.05f);
    Seconds(0.9f);
    EXPECT_LT(source.volume, 1.0f) << "about a second to come back";
    Seconds(0.2f);
    // Compared exactly: the last step must stop at 1.0 and not run past it.
    EXPECT_EQ(source.volume, 1.0f);
    world.Destroy(&trigger.object());
    world.Destroy(&source.object());
    Frames(1);
  }
}

TEST_F(TimedActions, DelayedObjectiveShowsAfterItsWaitAndClearsAfterItsStay) {
  Text& label = Label("Objetive");
  auto& trigger = Volume<TriggerAct_Objetive>();
  trigger.isActive = true;
  trigger.label = Ref<Text>(&label);
  trigger.objetivetext = {"Busca la llave", "Find the key"};
  trigger.useTime = true;
  trigger.time = 2.0f;
  trigger.deactiveTime = 5.0f;
  Seconds(1.96f);
  EXPECT_EQ(label.text, "");
  // Changed during the wait, at 1.96 of its 2 seconds, to prove that the text is not chosen when
  // the trigger fires.
  SetLanguage(1);  // the language is read when the text comes
  Seconds(0.06f);
  EXPECT_EQ(label.text, "Find the key");
  Seconds(4.9f);
  EXPECT_EQ(label.text, "Find the key");
  Seconds(0.12f);
  EXPECT_EQ(label.text, "");
}

TEST_F(TimedActions, UntimedObjectivesClearTheirLabelEvenUnderALaterOne) {
  Text& label = Label("Objetive");
  TriggerAct& first = Armed(Kind::objetive);
  first.objetive = {Ref<Text>(&label), {"Uno", "One"}, false, 0.0f, 4.0f};
  Frames(1);
  EXPECT_EQ(label.text, "Uno");
  Seconds(2.0f);
  TriggerAct& second = Armed(Kind::objetive);
  second.objetive = {Ref<Text>(&label), {"Dos", "Two"}, false, 0.0f, 10.0f};
  Frames(1);
  EXPECT_EQ(label.text, "Dos");
  // The first text was due to clear 4 seconds after it came. That moment now passes at about 4.1
  // seconds, although the second text had asked for 10 seconds of its own. The two clearings share
  // a label and do not cancel each other.
  Seconds(2.1f);
  EXPECT_EQ(label.text, "") << "the first one's clearing comes on time";
}

TEST_F(TimedActions, ObjectsSwitchAfterTheirWaitAndAZeroWaitStillWaitsAFrame) {
  SceneObject& shown = Object("Shown", {}, false);
  SceneObject& hidden = Object("Hidden");
  TriggerAct& on = Armed(Kind::activeObjectV2);
  on.activeActionV2 = {{Ref<SceneObject>(&shown)}, false, 0.0f};
  TriggerAct& off = Armed(Kind::deactiveObjectV2);
  off.deactiveActionV2 = {{Ref<SceneObject>(&hidden)}, false, 1.5f};
  // Both triggers fire in this frame. The zero wait ends one frame later, and the wait of 1.5
  // seconds is still running at 1.48 and over by 1.54.
  Frames(1);
  EXPECT_FALSE(shown.ActiveSelf());
  Frames(1);
  EXPECT_TRUE(shown.ActiveSelf());
  Seconds(1.44f);
  EXPECT_TRUE(hidden.ActiveSelf());
  Seconds(0.06f);
  EXPECT_FALSE(hidden.ActiveSelf());
}

TEST_F(TimedActions, TheCompanionIsShownAtOnceAndWakesAfterHisDelay) {
  SceneObject& body = Object("Zizedor", {}, false);
  auto& companion = body.AddComponent<ZizedorIA>();
  companion.isActive = false;
  TriggerAct& trigger = Armed(Kind::usezizedor);
  trigger.useZizedor.Zizedor = Ref<ZizedorIA>(&companion);
  // Showing him and waking him are separate switches, and the delay applies to the waking alone.
  // Counting the first frame, he still rests at 2.96 seconds and is awake by 3.02.
  trigger.useZizedor.isActive = trigger.useZizedor.useIA = trigger.useZizedor.useTime = true;
  trigger.useZizedor.time = 3.0f;
  Frames(1);
  EXPECT_TRUE(body.ActiveSelf());
  EXPECT_FALSE(companion.isActive);
  Seconds(2.94f);
  EXPECT_FALSE(companion.isActive);
  Seconds(0.06f);
  EXPECT_TRUE(companion.isActive);
}

}  // namespace
}  // namespace dm
