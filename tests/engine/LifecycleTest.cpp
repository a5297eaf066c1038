// Component lifecycle: Awake, OnEnable, Start order, first activation, Update, destroys mid-walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Records the order in which the engine calls a component's lifecycle hooks and compares it with
// the expected list. Recorder components append to the fixture's event list through this global
// pointer, which has to be set before the first of them wakes. The tests build objects, run
// frames, switch objects on and off or destroy them, and then check the whole list, so an extra
// call fails a test as surely as a missing one.
std::vector<std::string>* gEvents = nullptr;

class Recorder : public Component {
 public:
  // The tag is passed to the constructor so that it is already there when Awake records it.
  explicit Recorder(std::string t) : tag(std::move(t)) {}
  std::string tag;
  int updates = 0;
  void Awake() override { gEvents->push_back(tag + ".Awake"); }
  void OnEnable() override { gEvents->push_back(tag + ".OnEnable"); }
  void OnDisable() override { gEvents->push_back(tag + ".OnDisable"); }
  void Start() override { gEvents->push_back(tag + ".Start"); }
  void Update() override {
    ++updates;
    gEvents->push_back(tag + ".Update");
  }
  void OnDestroy() override { gEvents->push_back(tag + ".OnDestroy"); }
};

}  // namespace

class LifecycleTest : public EngineFixture {
 protected:
  LifecycleTest() { gEvents = &events; }
  ~LifecycleTest() override {
    // The engine has to go first, while events and gEvents are still usable. Left to the base
    // destructor, it would be torn down after the list was gone, and OnDestroy would write through
    // a null pointer.
    eng.reset();  // OnDestroy of what is left still records
    gEvents = nullptr;
  }
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateInTheOrderComponentsWereAdded) {
  // Built as a scene so that everything wakes together, as it does in the game.
  OpenScene(0, [](Object& root) {
    Object* ctrl = root.AddChild("controller");
    ctrl->AddComponent<Recorder>("word");
    ctrl->AddComponent<Recorder>("pool");
    ctrl->AddComponent<Recorder>("row");
  });
  EXPECT_EQ(events, (std::vector<std::string>{"word.Awake", "word.OnEnable", "pool.Awake", "pool.OnEnable",
                                              "row.Awake", "row.OnEnable"}))
      << "components wake at scene load; Start waits for the first frame";
  events.clear();
  RunFrames(2);
  // All three Starts come before the first Update, so a component may rely in Update on what
  // another one set up in Start. The second frame adds Updates only.
  EXPECT_EQ(events, (std::vector<std::string>{"word.Start", "pool.Start", "row.Start", "word.Update", "pool.Update",
                                              "row.Update", "word.Update", "pool.Update", "row.Update"}));
}

TEST_F(LifecycleTest, AnInactiveObjectWakesAndStartsOnItsFirstActivationOnly) {
  Object* panel = E().CreateObject("panel");
  // Switched off before the component is added, so that Awake has no chance to run early.
  panel->SetActive(false);
  auto* r = panel->AddComponent<Recorder>("panel");
  RunFrames(3);
  EXPECT_TRUE(events.empty()) << "nothing runs on an object that was never active";
  EXPECT_FALSE(r->IsStarted());

  panel->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"panel.Awake", "panel.OnEnable"}));
  RunFrames(1);
  panel->SetActive(false);
  RunFrames(2);
  panel->SetActive(true);
  RunFrames(1);
  // The list was not cleared, so it covers both activations. The second brings OnEnable but no
  // further Awake or Start, and the two frames spent inactive leave no Update.
  EXPECT_EQ(events, (std::vector<std::string>{"panel.Awake", "panel.OnEnable", "panel.Start", "panel.Update",
                                              "panel.OnDisable", "panel.OnEnable", "panel.Update"}));
}

TEST_F(LifecycleTest, ActivatingAParentWakesTheChildrenThatAreActiveThemselves) {
  Object* dialog = E().CreateObject("dialog");
  dialog->SetActive(false);
  dialog->AddChild("title")->AddComponent<Recorder>("title");
  Object* hidden = dialog->AddChild("hidden");
  // Its own flag stays off when the dialog is activated, so its recorder must leave nothing in the
  // list.
  hidden->SetActive(false);
  hidden->AddComponent<Recorder>("hidden");
  dialog->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"title.Awake", "title.OnEnable", "title.Start", "title.Update"}));
}

namespace {

// Destroys objects of its parent's children while the frame walks them.
class Destroyer : public Component {
 public:
  std::vector<Object*> victims;
  void Update() override {
    for (Object* v : victims) GetEngine().Destroy(v);
    // Emptied so that later frames don't destroy the same pointers again. This still runs after
    // the component has destroyed its own object, which relies on the memory being kept until the
    // frame ends.
    victims.clear();
  }
};

}  // namespace

TEST_F(LifecycleTest, DestroyingSiblingsDuringTheWalkSkipsThemAndFreesThemAtFrameEnd) {
  Object* row = E().CreateObject("row");
  auto* a = row->AddChild("a")->AddComponent<Recorder>("a");
  Object* b = row->AddChild("b");
  auto* killer = b->AddComponent<Destroyer>();
  Object* c = row->AddChild("c");
  c->AddComponent<Recorder>("c");
  Object* d = row->AddChild("d");
  d->AddComponent<Recorder>("d");
  // Gets the Starts out of the way, so that the next frame shows only Updates and the destroys.
  RunFrames(1);
  events.clear();

  killer->victims = {c, b, row->GetChild(0)};  // a later sibling, itself and an earlier one
  RunFrames(1);
  // The row loses three children in the middle of the walk, and d must still update exactly once.
  // OnDisable also waits for the frame end, where the objects go in the order they were destroyed:
  // c, then b, which has no recorder, then a.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "d.Update", "c.OnDisable", "c.OnDestroy", "a.OnDisable",
                                              "a.OnDestroy"}))
      << "c is skipped after it is destroyed; d still updates; OnDestroy comes at frame end";
  EXPECT_EQ(row->ChildCount(), 1u);
  EXPECT_EQ(row->GetChild(0), d);
  (void)a;
}

TEST_F(LifecycleTest, DestroyedBeforeStartNeverStarts) {
  Object* o = E().CreateObject("o");
  o->AddComponent<Recorder>("o");
  E().Destroy(o);
  RunFrames(1);
  // The component woke because its object was active, so it gets the matching OnDisable and
  // OnDestroy, though no Start or Update.
  EXPECT_EQ(events, (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.OnDisable", "o.OnDestroy"}));
}
