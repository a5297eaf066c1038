// Rest detection: a frame that changes nothing drawn and does no work leaves
// the engine at rest; every kind of visible change, and every kind of work
// that may lead to one, does not.
#include <gtest/gtest.h>

#include <cmath>
#include <cctype>
#include <functional>
#include <limits>
#include <string>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// A label on a panel, a button on the panel, a slider: one of everything the front end draws.
struct Drawn {
  Engine* e = nullptr;
  Object* panel = nullptr;
  Image* image = nullptr;
  Button* button = nullptr;
  Object* label = nullptr;
  Text* text = nullptr;
  Object* sliderObj = nullptr;
  Slider* slider = nullptr;
  GridLayout* grid = nullptr;  // two panels in a board
};

class RestTest : public EngineFixture {
 protected:
  void SetUp() override {
    d.e = &E();
    d.panel = E().CreateObject("Panel", nullptr, RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 200}));
    d.image = d.panel->AddComponent<Image>();
    d.image->color = Color::Bytes(0x20, 0x40, 0x60);
    d.button = d.panel->AddComponent<Button>();
    d.label = d.panel->AddChild("Label", RectTransform::Fill());
    d.text = d.label->AddComponent<Text>();
    d.text->text = u"word";
    d.sliderObj = E().CreateObject("Slider", nullptr, RectTransform::At({0.5f, 0.2f}, {0, 0}, {300, 20}));
    d.slider = d.sliderObj->AddComponent<Slider>();
    d.slider->fillRect = d.sliderObj->AddChild("Fill");
    Object* board = E().CreateObject("Board", nullptr, RectTransform::At({0.5f, 0.8f}, {0, 0}, {600, 300}));
    d.grid = board->AddComponent<GridLayout>();
    d.grid->constraintCount = 2;
    for (const char* name : {"Cell0", "Cell1"}) board->AddChild(name)->AddComponent<Image>();
    Settle();
  }

  // Runs frames until the engine is at rest (the first frames start components).
  void Settle() {
    for (int i = 0; i < 5 && !E().AtRest(); ++i) RunFrames(1);
    ASSERT_TRUE(E().AtRest()) << "the fixture scene should come to rest";
  }

  Drawn d;
};

TEST_F(RestTest, AStillSceneStaysAtRestFrameAfterFrame) {
  for (int i = 0; i < 30; ++i) {
    RunFrames(1);
    ASSERT_FALSE(E().DrawnChanged()) << "frame " << i;
    ASSERT_TRUE(E().AtRest()) << "frame " << i;
  }
  EXPECT_EQ(E().NextWakeTime(), std::numeric_limits<double>::infinity());
}

TEST_F(RestTest, TheFirstFrameAlwaysCountsAsChanged) {
  Engine fresh({dataDir.Path(), E().resources.Root(), 1});
  fresh.Frame(kStep);
  EXPECT_TRUE(fresh.DrawnChanged()) << "nothing was drawn yet";
  fresh.Frame(kStep);
  EXPECT_FALSE(fresh.DrawnChanged());
}

struct VisibleChange {
  const char* what;
  std::function<void(Drawn&)> apply;
};

class RestChangeTest : public RestTest, public ::testing::WithParamInterface<VisibleChange> {};

// Each change is made between frames through the public fields, as game code does.
TEST_P(RestChangeTest, IsSeenByTheNextFrameAndThenTheSceneRestsAgain) {
  GetParam().apply(d);
  RunFrames(1);
  EXPECT_TRUE(E().DrawnChanged()) << GetParam().what;
  EXPECT_FALSE(E().AtRest()) << GetParam().what;
  RunFrames(1);
  EXPECT_FALSE(E().DrawnChanged()) << GetParam().what << ": changed once, not every frame";
  EXPECT_TRUE(E().AtRest()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    EveryDrawnField, RestChangeTest,
    ::testing::Values(
        VisibleChange{"moved", [](Drawn& s) { s.panel->Rect().anchoredPosition.x += 1; }},
        VisibleChange{"resized", [](Drawn& s) { s.panel->Rect().sizeDelta.y += 1; }},
        VisibleChange{"scaled", [](Drawn& s) { s.panel->SetLocalScale({0.5f, 0.5f, 1}); }},
        VisibleChange{"animation offset", [](Drawn& s) { s.panel->SetAnimOffset({0, 3}); }},
        VisibleChange{"hidden", [](Drawn& s) { s.label->SetActive(false); }},
        VisibleChange{"added", [](Drawn& s) { s.e->CreateObject("New"); }},
        VisibleChange{"destroyed", [](Drawn& s) { s.e->Destroy(s.label); }},
        VisibleChange{"restacked", [](Drawn& s) { s.sliderObj->SetSiblingIndex(0); }},
        VisibleChange{"text", [](Drawn& s) { s.text->text = u"wore"; }},
        VisibleChange{"font size", [](Drawn& s) { s.text->fontSize += 2; }},
        VisibleChange{"bold", [](Drawn& s) { s.text->bold = true; }},
        VisibleChange{"alignment", [](Drawn& s) { s.text->alignment = TextAnchor::UpperLeft; }},
        VisibleChange{"wrap", [](Drawn& s) { s.text->wrap = false; }},
        VisibleChange{"text colour", [](Drawn& s) { s.text->color.g = 0.5f; }},
        VisibleChange{"image alpha", [](Drawn& s) { s.image->color.a = 0.5f; }},
        VisibleChange{"picture", [](Drawn& s) {
                        s.image->picture = std::make_shared<Picture>(Picture{"p", "Level_0/image/0.png"});
                      }},
        VisibleChange{"aspect", [](Drawn& s) { s.image->preserveAspect = true; }},
        VisibleChange{"slider value", [](Drawn& s) { s.slider->value = 0.5f; }},
        // A grid's fields place its children: the layout has to see the change.
        VisibleChange{"grid cell size", [](Drawn& s) { s.grid->cellSize = {80, 80}; }},
        VisibleChange{"grid spacing", [](Drawn& s) { s.grid->spacing.x = 12; }},
        VisibleChange{"grid columns", [](Drawn& s) { s.grid->constraintCount = 1; }},
        VisibleChange{"grid padding", [](Drawn& s) { s.grid->paddingTop = 20; }},
        VisibleChange{"grid centring", [](Drawn& s) { s.grid->centerVertically = true; }}),
    [](const ::testing::TestParamInfo<VisibleChange>& param) {
      std::string name;
      for (const char* c = param.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST_F(RestTest, ATapThatChangesNothingDrawnStillKeepsTheNextFrameRunning) {
  int clicks = 0;
  d.button->AddListener([&] { ++clicks; });
  E().input.PushTap({540, 960});
  EXPECT_FALSE(E().AtRest()) << "a queued tap is work for the next frame";
  RunFrames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(E().DrawnChanged());
  EXPECT_FALSE(E().AtRest()) << "the frame handled input";
  RunFrames(1);
  EXPECT_TRUE(E().AtRest());
}

TEST_F(RestTest, ATapWhoseHandlerChangesAColourIsDrawn) {
  d.button->AddListener([this] { d.image->color = Color::Bytes(0xC0, 0x30, 0x30); });
  ASSERT_TRUE(Tap(d.panel));
  EXPECT_TRUE(E().DrawnChanged());
}

TEST_F(RestTest, TheBackKeyAndPostedWorkAreNotRest) {
  E().input.PushBackKey();
  EXPECT_FALSE(E().AtRest());
  RunFrames(1);
  EXPECT_FALSE(E().AtRest()) << "the frame handled the back key";
  RunFrames(1);
  ASSERT_TRUE(E().AtRest());

  bool ran = false;
  E().mainThread.Post([&] { ran = true; });
  EXPECT_FALSE(E().AtRest());
  RunFrames(1);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(E().AtRest());
  RunFrames(1);
  EXPECT_TRUE(E().AtRest());
}

// A key pressed while at rest is work for the next frame, like a tap, and so
// is the frame that handles it.
TEST_F(RestTest, TypedTextAndKeysAreNotRest) {
  struct Case {
    const char* what;
    std::function<void(Input&)> push;
  };
  const Case cases[] = {
      {"typed text", [](Input& in) { in.PushText(u"a"); }},
      {"Backspace", [](Input& in) { in.PushKey(Key::Backspace); }},
      {"Enter", [](Input& in) { in.PushKey(Key::Enter); }},
  };
  for (const Case& c : cases) {
    c.push(E().input);
    EXPECT_FALSE(E().AtRest()) << c.what << " waits for the next frame";
    RunFrames(1);
    EXPECT_FALSE(E().AtRest()) << "the frame handled " << c.what;
    RunFrames(1);
    EXPECT_TRUE(E().AtRest()) << c.what;
  }
}

TEST_F(RestTest, ASceneLoadIsNotRest) {
  E().scenes.Register(5, "other", [](Object& root) { root.AddChild("Other"); });
  E().scenes.LoadScene(5);
  EXPECT_FALSE(E().AtRest());
  RunFrames(1);
  EXPECT_TRUE(E().DrawnChanged()) << "the new scene replaced the old one";
  EXPECT_FALSE(E().AtRest());
}

// A clip writes its tracks every frame it plays: each of those frames is drawn,
// and the scene rests once it ends.
TEST_F(RestTest, APlayingClipDrawsEveryFrameUntilItEnds) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "pulse";
  clip->tracks.push_back({"", TrackProperty::Scale, {{0, 1}, {0.25f, 1.5f}, {0.5f, 1}}});
  auto* anim = d.panel->AddComponent<Animation>();
  anim->AddClip(clip);
  Settle();
  anim->Play("pulse");
  int changed = 0, frames = 0;
  while (anim->IsPlaying() && frames < 120) {
    RunFrames(1);
    ++frames;
    EXPECT_FALSE(E().AtRest()) << "frame " << frames << " of the clip";
    changed += E().DrawnChanged();
  }
  ASSERT_FALSE(anim->IsPlaying());
  EXPECT_GE(changed, frames - 2) << "all but the frames at equal keys change the drawing";
  Settle();
}

// A clip that writes the same value every frame (a colour held) changes nothing
// drawn, but its frames are work: the engine is not at rest while it plays.
TEST_F(RestTest, AClipHoldingStillIsWorkButNotADrawnChange) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "hold";
  clip->tracks.push_back({"", TrackProperty::Alpha, {{0, 1}, {1, 1}}});
  auto* anim = d.panel->AddComponent<Animation>();
  anim->AddClip(clip);
  Settle();
  anim->Play("hold");
  RunFrames(3);
  EXPECT_FALSE(E().DrawnChanged());
  EXPECT_FALSE(E().AtRest());
}

// A countdown that counts frame time in Update and shows whole seconds: most
// of its frames change nothing drawn, so it asks for them.
class Countdown : public Component {
 public:
  float left = 1;
  bool ask = true;
  void Update() override {
    if (left <= 0) return;
    left -= GetEngine().time.deltaTime;
    if (ask && left > 0) GetEngine().RequestFrame();
  }
};

TEST_F(RestTest, AnUpdateThatAsksForFramesKeepsTheSceneAwakeUntilItStops) {
  auto* countdown = d.panel->AddComponent<Countdown>();
  RunFrames(1);
  int frames = 0;
  while (countdown->left > 0 && frames < 120) {
    ASSERT_FALSE(E().AtRest()) << "frame " << frames;
    EXPECT_FALSE(E().DrawnChanged());
    RunFrames(1);
    ++frames;
  }
  EXPECT_LE(countdown->left, 0);
  RunFrames(1);
  EXPECT_TRUE(E().AtRest()) << "done counting";

  // Without asking, the same component looks at rest: a window would sleep
  // and its time would stop. This is what the request is for.
  countdown->left = 1;
  countdown->ask = false;
  RunFrames(2);
  EXPECT_TRUE(E().AtRest());
}

TEST_F(RestTest, ARequestBetweenFramesHoldsUntilTheNextFrame) {
  E().RequestFrame();
  EXPECT_FALSE(E().AtRest());
  RunFrames(1);
  EXPECT_TRUE(E().AtRest()) << "the request was for that one frame";
}

class Blinker : public Component {
 public:
  float wait = 0.5f;
  int blinks = 0;
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    co_await WaitForSeconds(wait);
    ++blinks;
    GetComponent<Image>()->color.a = 0.25f;
  }
};

// A routine waiting for seconds leaves the scene at rest until it is due; the
// wake time says when, and the frame that resumes it draws.
TEST_F(RestTest, AWaitingRoutineRestsUntilItsDueTimeAndThenDraws) {
  auto* blinker = d.panel->AddComponent<Blinker>();
  RunFrames(1);  // Start: the routine begins its wait
  const double due = E().time.time + blinker->wait;
  EXPECT_NEAR(E().NextWakeTime(), due, 1e-6);
  RunFrames(1);
  EXPECT_TRUE(E().AtRest()) << "waiting is rest";
  while (E().time.time + kStep < due - 1e-6) {
    RunFrames(1);
    ASSERT_TRUE(E().AtRest()) << "t = " << E().time.time;
    ASSERT_FALSE(E().DrawnChanged());
  }
  RunFrames(1);
  EXPECT_EQ(blinker->blinks, 1);
  EXPECT_TRUE(E().DrawnChanged()) << "the routine's change is drawn";
  RunFrames(1);
  EXPECT_TRUE(E().AtRest());
  EXPECT_EQ(E().NextWakeTime(), std::numeric_limits<double>::infinity()) << "the routine ended";
}

class EveryFrame : public Component {
 public:
  int steps = 0;
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    for (;;) {
      co_await NextFrame{};
      ++steps;
    }
  }
};

TEST_F(RestTest, ARoutineWaitingForTheNextFrameIsNeverRest) {
  auto* r = d.panel->AddComponent<EveryFrame>();
  for (int i = 0; i < 10; ++i) {
    RunFrames(1);
    EXPECT_FALSE(E().AtRest()) << "frame " << i;
  }
  EXPECT_GE(r->steps, 9);
}

}  // namespace
