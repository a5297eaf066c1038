// The sound switch: the toggle, the cached switch of the shared click, and the solved-word sound.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayHarness.h"
#include "sound/SoundButtonLogic.h"
#include "sound/SoundMain.h"
#include "sound/WinSound.h"

using engine::Object;

// Two kinds of scene serve these tests: OpenSoundScene builds a small one holding just the sound
// objects, while the harness's Open starts a level. The switch goes into the save before the scene
// opens, so the scene's components start from the value under test.
class SoundTest : public PlayHarness {
 protected:
  // A scene with the click-sound object, a SoundMain and a sound toggle.
  void OpenSoundScene(bool soundOn) {
    SaveValue record(E());
    record.sound = soundOn;
    record.ValueSave();
    on = std::make_shared<engine::Picture>(engine::Picture{"on", "on.png"});
    off = std::make_shared<engine::Picture>(engine::Picture{"off", "off.png"});
    // The builder fills soundMain and toggle when the scene is built, so opening the scene a
    // second time replaces both pointers; don't keep a copy of the old ones across that call.
    OpenScene(7, [this](Object& root) {
      Object* holder = root.AddChild("soundgameobj");
      holder->AddChild("source")->AddComponent<engine::AudioSource>()->clip =
          std::make_shared<engine::AudioClip>(engine::AudioClip{"click", "click.wav"});
      soundMain = holder->AddComponent<SoundMain>();
      Object* button = root.AddChild("SoundButton");
      toggle = button->AddComponent<SoundButtonLogic>();
      toggle->soundbutton = button->AddComponent<engine::Image>();
      toggle->soundImage = {on, off};
    });
    RunFrames(1);
  }
  // Counts every click in the engine's play list so far. Nothing here empties that list, so tests
  // compare running totals, not clicks per step.
  size_t Clicks() { return static_cast<size_t>(std::count(E().audio.played.begin(), E().audio.played.end(), "click")); }

  engine::PictureRef on, off;
  SoundMain* soundMain = nullptr;
  SoundButtonLogic* toggle = nullptr;
};

// The object has a source with a clip, so the silence doesn't come from a missing sound.
TEST_F(SoundTest, BeforeAnySoundMainRanTheSharedClickIsSilent) {
  E().CreateObject("soundgameobj")->AddComponent<engine::AudioSource>()->clip =
      std::make_shared<engine::AudioClip>(engine::AudioClip{"click", "click.wav"});
  SoundMain::ClickSound(E());
  EXPECT_EQ(Clicks(), 0u);
}

TEST_F(SoundTest, TheToggleShowsAndFlipsTheSavedSwitch) {
  OpenSoundScene(true);
  EXPECT_EQ(toggle->soundbutton->picture, on);
  EXPECT_TRUE(toggle->active);
  toggle->ButtonSounsActive();
  EXPECT_EQ(toggle->soundbutton->picture, off);
  EXPECT_FALSE(Saved().sound);
  toggle->ButtonSounsActive();
  EXPECT_EQ(toggle->soundbutton->picture, on);
  EXPECT_TRUE(Saved().sound);
}

// The running total goes 1, 2, 2, 2, 3: the click after the toggle still counts, the one after the
// refresh does not.
TEST_F(SoundTest, TheSharedClickFollowsAToggleOnlyFromTheNextRefresh) {
  OpenSoundScene(true);
  SoundMain::ClickSound(E());
  EXPECT_EQ(Clicks(), 1u);
  toggle->ButtonSounsActive();  // off in the save file
  SoundMain::ClickSound(E());
  EXPECT_EQ(Clicks(), 2u) << "the cached switch still says on";
  soundMain->SoundForButton();
  EXPECT_EQ(Clicks(), 2u) << "the refresh itself is silent once off";
  SoundMain::ClickSound(E());
  EXPECT_EQ(Clicks(), 2u);
  // A scene that holds a SoundMain refreshes the switch when it opens.
  toggle->ButtonSounsActive();
  // The count below also shows that opening a scene with the sound on plays no click of its own;
  // otherwise it would exceed 3.
  OpenSoundScene(true);
  SoundMain::ClickSound(E());
  EXPECT_EQ(Clicks(), 3u);
}

// Both rounds share one engine and its play list. The first round leaves a "win" there, so each
// round subtracts the count taken before solving: 1 more with sound, 0 without.
TEST_F(SoundTest, TheSolvedWordSoundFollowsTheSavedSwitch) {
  for (bool sound : {true, false}) {
    Open(1, 0, [sound](SaveValue& s) { s.sound = sound; });
    const auto before = std::count(E().audio.played.begin(), E().audio.played.end(), "win");
    SolveCurrent();
    EXPECT_EQ(std::count(E().audio.played.begin(), E().audio.played.end(), "win") - before, sound ? 1 : 0)
        << "sound " << sound;
  }
}

TEST(SouTest, ListenersRunInTheOrderTheyWereAdded) {
  WinSound::Sou sou;
  std::string order;
  sou.AddListener([&] { order += "a"; });
  sou.AddListener([&] { order += "b"; });
  sou.Invoke();
  EXPECT_EQ(order, "ab");
}
