// Scene loading: frame-end loads, kept objects, bad indices, quit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

std::vector<std::string>* gLog = nullptr;

class Tracked : public Component {
 public:
  explicit Tracked(std::string t) : tag(std::move(t)) {}
  std::string tag;
  void Awake() override { gLog->push_back(tag + ".Awake"); }
  void OnDestroy() override { gLog->push_back(tag + ".OnDestroy"); }
};

// Asks for a scene load from Update, as the game's buttons and handlers do.
class Loader : public Component {
 public:
  int target = -1;
  void Update() override {
    if (target >= 0) GetEngine().scenes.LoadScene(target);
    target = -1;
  }
};

}  // namespace

class SceneTest : public EngineFixture {
 protected:
  SceneTest() {
    gLog = &events;
    E().scenes.Register(0, "menu", [](Object& root) {
      Object* music = root.AddChild("music");
      music->AddComponent<Tracked>("music");
      root.AddChild("menu")->AddComponent<Tracked>("menu");
      root.AddChild("loader")->AddComponent<Loader>();
    });
    E().scenes.Register(1, "home", [](Object& root) { root.AddChild("home")->AddComponent<Tracked>("home"); });
  }
  ~SceneTest() override {
    eng.reset();
    gLog = nullptr;
  }
  std::vector<std::string> events;
};

TEST_F(SceneTest, ALoadTakesEffectAtFrameEndAndReplacesTheSceneButNotKeptObjects) {
  E().scenes.LoadScene(0);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), -1) << "nothing changes before the frame ends";
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), 0);
  EXPECT_EQ(E().scenes.ActiveSceneName(), "menu");
  Object* music = E().Find("music");
  E().scenes.KeepAcrossScenes(music);
  EXPECT_EQ(music->Parent(), E().KeptRoot());

  Root()->FindPath("loader")->GetComponent<Loader>()->target = 1;
  events.clear();
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"menu.OnDestroy", "home.Awake"}));
  EXPECT_EQ(E().Find("menu"), nullptr);
  EXPECT_EQ(E().Find("music"), music) << "a kept object survives";

  // Opening the first scene again makes a second kept copy once it is kept too.
  E().scenes.LoadScene(0);
  RunFrames(1);
  E().scenes.KeepAcrossScenes(Root()->FindPath("music"));
  EXPECT_EQ(E().KeptRoot()->ChildCount(), 2u);
}

// Counts its starts and frames.
class KeptCounter : public Component {
 public:
  int starts = 0;
  int updates = 0;
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};

// In one Update: an overlay on the kept root, and a load of another scene.
class OverlayThenLoad : public Component {
 public:
  Ref<Object> overlay;
  void Update() override {
    if (overlay) return;
    Object* o = GetEngine().CreateObject("overlay", GetEngine().KeptRoot());
    o->AddComponent<KeptCounter>();
    overlay = o;
    GetEngine().scenes.LoadScene(1);
  }
};

TEST_F(SceneTest, AKeptObjectMadeInTheFrameOfALoadStillStarts) {
  // An advert shown as a level ends goes on the kept root in the very frame
  // that asks for the next scene; the load must not drop its Start.
  E().scenes.Register(2, "ending", [](Object& root) { root.AddChild("ender")->AddComponent<OverlayThenLoad>(); });
  E().scenes.LoadScene(2);
  RunFrames(2);
  ASSERT_EQ(E().scenes.ActiveSceneIndex(), 1);
  Object* overlay = E().KeptRoot()->FindPath("overlay");
  ASSERT_NE(overlay, nullptr);
  auto* counter = overlay->GetComponent<KeptCounter>();
  RunFrames(2);
  EXPECT_EQ(counter->starts, 1);
  EXPECT_EQ(counter->updates, 2);
}

TEST_F(SceneTest, AnUnregisteredIndexIsLoggedAndIgnored) {
  E().scenes.LoadScene(1);
  RunFrames(1);
  E().scenes.LoadScene(7);
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), 1);
  EXPECT_TRUE(E().log.ContainsError("no scene with build index 7"));
  EXPECT_NE(E().Find("home"), nullptr);
}

TEST_F(SceneTest, TheBuilderSetsFieldsBeforeAnythingWakes) {
  struct Holder : Component {
    Object* target = nullptr;
    bool sawTarget = false;
    void Awake() override { sawTarget = target != nullptr; }
  };
  Holder* holder = nullptr;
  E().scenes.Register(2, "play", [&](Object& root) {
    holder = root.AddChild("controller")->AddComponent<Holder>();
    holder->target = root.AddChild("pool");
  });
  E().scenes.LoadScene(2);
  RunFrames(1);
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->sawTarget);
}

TEST_F(SceneTest, QuitIsRecorded) {
  EXPECT_FALSE(E().scenes.QuitRequested());
  E().scenes.Quit();
  EXPECT_TRUE(E().scenes.QuitRequested());
}

namespace {

// Keeps its object across scene loads when it starts, as the game's keep-alive helper does.
class KeepOnStart : public Component {
 public:
  void Start() override { GetEngine().scenes.KeepAcrossScenes(GameObject()); }
};

class Counter : public Component {
 public:
  bool started = false;
  int updates = 0;
  void Start() override { started = true; }
  void Update() override { ++updates; }
};

// In its next Update, wakes `late` and asks for `target`: a component that
// wakes after this frame's starts is still waiting to start when the load runs.
class WakeThenLoad : public Component {
 public:
  Ref<Object> late;
  int target = -1;
  void Update() override {
    if (target < 0) return;
    if (Object* o = late.Get()) o->SetActive(true);
    GetEngine().scenes.LoadScene(target);
    target = -1;
  }
};

}  // namespace

class KeptAcrossLoadsTest : public EngineFixture {
 protected:
  KeptAcrossLoadsTest() {
    E().scenes.Register(0, "menu", [this](Object& root) {
      Object* keeper = root.AddChild("Keeper");
      keeper->AddComponent<KeepOnStart>();
      keeper->AddComponent<Animation>()->AddClip(
          std::make_shared<AnimationClip>(AnimationClip{"grow", 1, false, {{"", TrackProperty::Scale, {{0, 0}, {1, 1}}}}, {}}));
      Object* late = keeper->AddChild("Late");
      late->AddComponent<Counter>();
      late->SetActive(false);
      switcher = root.AddChild("Switcher")->AddComponent<WakeThenLoad>();
      switcher->late = late;
    });
    E().scenes.Register(1, "home", [](Object& root) { root.AddChild("home"); });
  }
  WakeThenLoad* switcher = nullptr;
};

// A kept object must go on as if no load had happened: a component that had
// not started yet when the scene changed still starts and updates once per
// frame, and a clip played right after a load advances once per frame.
TEST_F(KeptAcrossLoadsTest, AKeptObjectStartsUpdatesAndAnimatesAcrossTwoLoads) {
  E().scenes.LoadScene(0);
  RunFrames(2);
  Object* keeper = E().KeptRoot()->FindPath("Keeper");
  ASSERT_NE(keeper, nullptr) << "kept when it started";
  auto* anim = keeper->GetComponent<Animation>();
  auto* counter = keeper->FindPath("Late")->GetComponent<Counter>();
  anim->Play("grow");
  switcher->target = 1;
  RunFrames(1);
  ASSERT_EQ(E().scenes.ActiveSceneIndex(), 1);
  ASSERT_TRUE(anim->IsPlaying()) << "still playing through the load";

  // Right after the first load: the waiting component starts, the clip restarts.
  anim->Play("grow");
  RunFrames(30);
  EXPECT_TRUE(counter->started) << "the start it was waiting for survives the load";
  EXPECT_EQ(counter->updates, 30) << "one update per frame from its start on";
  EXPECT_NEAR(keeper->LocalScale().x, 29.0f / 60, 0.004f) << "one clip step per frame";

  // A second load, back to the scene that made it: the same again, and a second copy is kept.
  const int before = counter->updates;
  E().scenes.LoadScene(0);
  RunFrames(1);
  anim->Play("grow");
  RunFrames(30);
  EXPECT_EQ(counter->updates, before + 31);
  EXPECT_NEAR(keeper->LocalScale().x, 29.0f / 60, 0.004f);
  EXPECT_EQ(E().KeptRoot()->ChildCount(), 2u) << "opening its scene again keeps another copy";
}
