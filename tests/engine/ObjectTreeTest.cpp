// Object tree: child order, active flags, find, components, destroy, instantiate, handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Exercises the object tree: how children are ordered, found, switched off, moved, copied and
// destroyed. The tests build small trees under the engine's root and compare child names, pointers
// or the values of marker components with what is expected. Where destruction is involved they
// look both before and after a frame, because an object leaves the tree at once but is freed
// later. Refused operations are checked through the error log and the unchanged tree.
std::vector<std::string> ChildNames(const Object* o) {
  std::vector<std::string> out;
  for (size_t i = 0; i < o->ChildCount(); ++i) out.push_back(o->GetChild(i)->Name());
  return out;
}

class Marker : public Component {
 public:
  int value = 0;
};
// Not added to an object in these tests, so a lookup for it must come back null even where a
// Marker is present.
class OtherMarker : public Component {};

}  // namespace

class ObjectTreeTest : public EngineFixture {
 protected:
  Object* MakeRow(int n) {
    Object* row = E().CreateObject("row");
    // Names run from a upwards, one letter each, so MakeRow(5) gives a to e.
    for (int i = 0; i < n; ++i) row->AddChild(std::string(1, static_cast<char>('a' + i)));
    return row;
  }
};

struct SiblingCase {
  int from;
  // The index the child should have after the move, not the gap it is put into before it is taken
  // out.
  int to;
  std::vector<std::string> expected;
};

class SiblingIndexTest : public ObjectTreeTest, public ::testing::WithParamInterface<SiblingCase> {};

TEST_P(SiblingIndexTest, MovesOneChildAndShiftsTheOthers) {
  Object* row = MakeRow(5);
  Object* moved = row->GetChild(static_cast<size_t>(GetParam().from));
  moved->SetSiblingIndex(GetParam().to);
  EXPECT_EQ(ChildNames(row), GetParam().expected);
  // The index read back has to lead to the same child, also when the requested one was out of
  // range.
  EXPECT_EQ(row->GetChild(static_cast<size_t>(moved->GetSiblingIndex())), moved);
}

// Moving 0 to 3 takes a out, leaving b, c, d, e, and puts it back at index 3, after d.
INSTANTIATE_TEST_SUITE_P(Moves, SiblingIndexTest,
                         ::testing::Values(SiblingCase{0, 3, {"b", "c", "d", "a", "e"}},
                                           SiblingCase{4, 0, {"e", "a", "b", "c", "d"}},
                                           SiblingCase{2, 2, {"a", "b", "c", "d", "e"}},
                                           SiblingCase{1, 99, {"a", "c", "d", "e", "b"}},   // clamped to last
                                           SiblingCase{3, -5, {"d", "a", "b", "c", "e"}}));  // clamped to first

TEST_F(ObjectTreeTest, ActiveInHierarchyNeedsEveryAncestor) {
  Object* a = E().CreateObject("a");
  Object* b = a->AddChild("b");
  Object* c = b->AddChild("c");
  EXPECT_TRUE(c->ActiveInHierarchy());
  a->SetActive(false);
  // The child's own flag is untouched by its ancestors, which is why it comes back by itself when
  // they do.
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_FALSE(c->ActiveInHierarchy());
  a->SetActive(true);
  b->SetActive(false);
  EXPECT_FALSE(c->ActiveInHierarchy());
  EXPECT_TRUE(a->ActiveInHierarchy());
}

TEST_F(ObjectTreeTest, FindSeesOnlyActiveObjectsDepthFirst) {
  Object* a = E().CreateObject("a");
  Object* hidden = a->AddChild("target");
  hidden->AddComponent<Marker>()->value = 1;
  Object* b = a->AddChild("b");
  b->AddChild("target")->AddComponent<Marker>()->value = 2;
  // Two objects share the name, and the marker values tell them apart. The first is met before b
  // is entered.
  EXPECT_EQ(E().Find("target")->GetComponent<Marker>()->value, 1);
  hidden->SetActive(false);
  EXPECT_EQ(E().Find("target")->GetComponent<Marker>()->value, 2);
  b->SetActive(false);
  // The second target is still active itself, but its parent is not, so the search passes it by.
  EXPECT_EQ(E().Find("target"), nullptr);
  // A path finds inactive objects too, and picks the k-th of a name.
  EXPECT_EQ(Root()->FindPath("a/target"), hidden);
  EXPECT_EQ(Root()->FindPath("a/b/target")->GetComponent<Marker>()->value, 2);
  // The number counts from zero among direct children of that name. The other target sits under b
  // and doesn't count here.
  EXPECT_EQ(Root()->FindPath("a/target[1]"), nullptr);
  EXPECT_EQ(Root()->FindPath("a/b[0]"), b);
  // An index that is not a number finds nothing rather than falling back to the first match.
  EXPECT_EQ(Root()->FindPath("a/b[x]"), nullptr);
}

TEST_F(ObjectTreeTest, GetComponentInChildrenLooksAtSelfFirstThenActiveDescendants) {
  Object* a = E().CreateObject("a");
  Object* child = a->AddChild("child");
  auto* deep = child->AddChild("deep")->AddComponent<Marker>();
  deep->value = 3;
  EXPECT_EQ(a->GetComponentInChildren<Marker>(), deep);
  auto* own = a->AddComponent<Marker>();
  EXPECT_EQ(a->GetComponentInChildren<Marker>(), own);
  EXPECT_EQ(a->GetComponent<OtherMarker>(), nullptr);
  child->SetActive(false);
  EXPECT_EQ(child->GetComponentInChildren<Marker>(), deep);  // the start object itself may be inactive
  // Only the marker on the start object is left, since the other one is below an inactive child.
  // Passing true brings it back.
  EXPECT_EQ(a->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(a->GetComponentsInChildren<Marker>(true).size(), 2u);
}

TEST_F(ObjectTreeTest, DestroyDetachesAtOnceAndFreesAtFrameEnd) {
  Object* row = MakeRow(3);
  Ref<Object> b = row->GetChild(1);
  Ref<Marker> marker = b->AddComponent<Marker>();
  E().Destroy(b.Get());
  EXPECT_EQ(ChildNames(row), (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(b) << "a handle reads empty once its target is destroyed";
  EXPECT_FALSE(marker);
  // One object is waiting, and its component is not counted separately.
  EXPECT_EQ(E().PendingDestroyCount(), 1u);
  RunFrames(1);
  EXPECT_EQ(E().PendingDestroyCount(), 0u);
}

TEST_F(ObjectTreeTest, BadDestroysAreLoggedAndHarmless) {
  Object* a = E().CreateObject("a");
  E().Destroy(a);
  E().Destroy(a);  // still allocated until the frame ends
  E().Destroy(nullptr);
  E().Destroy(Root());
  RunFrames(1);
  EXPECT_TRUE(E().log.ContainsError("already destroyed"));
  EXPECT_TRUE(E().log.ContainsError("null object"));
  EXPECT_TRUE(E().log.ContainsError("root"));
  // The child was removed once, and the root survived the attempt to destroy it.
  EXPECT_EQ(Root()->ChildCount(), 0u);
}

class WakeCounter : public Component {
 public:
  // Shared by all instances, so a test must point it at a list before one wakes and reset it
  // before that list goes out of scope.
  static inline std::vector<std::string>* events = nullptr;
  std::string tag;
  Object* sibling = nullptr;
  void Awake() override {
    // Writes a dash when sibling is not set yet, which shows that Awake ran too early.
    events->push_back(tag + ".Awake:" + (sibling ? sibling->Name() : "-"));
  }
};

TEST_F(ObjectTreeTest, InstantiateBuildsTheWholeCopyBeforeAnyComponentWakes) {
  std::vector<std::string> events;
  WakeCounter::events = &events;
  Template tile{"Tile", [](Object& root) {
                  auto* w = root.AddComponent<WakeCounter>();
                  w->tag = "tile";
                  Object* label = root.AddChild("Label");
                  w->sibling = label;  // set by the builder after AddComponent
                }};
  Object* pool = E().CreateObject("pool");
  pool->AddChild("first");
  Object* copy = E().Instantiate(tile, pool);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(pool->GetChild(1), copy) << "a copy is added as the last child";
  EXPECT_EQ(copy->Name(), "Tile");
  // Had Awake run inside AddComponent, the tag would have been empty and the sibling null, and the
  // entry would read ".Awake:-".
  EXPECT_EQ(events, (std::vector<std::string>{"tile.Awake:Label"}));
  WakeCounter::events = nullptr;
}

TEST_F(ObjectTreeTest, SetParentKeepsLocalPlacementAndRefusesCycles) {
  Object* a = E().CreateObject("a");
  Object* b = a->AddChild("b");
  Object* other = E().CreateObject("other");
  b->Rect().anchoredPosition = {10, 20};
  b->SetParent(other);
  EXPECT_EQ(b->Parent(), other);
  // The offset is kept as it is, measured from the new parent, so the object may move on the
  // canvas.
  EXPECT_EQ(b->Rect().anchoredPosition, (Vec2{10, 20}));
  a->SetParent(b->AddChild("c"));  // a is not an ancestor of c: allowed
  EXPECT_EQ(a->Parent()->Name(), "c");
  // The chain is now other, b, c, a, and this call would close it into a loop.
  other->SetParent(a);  // a is now below other: refused
  EXPECT_EQ(other->Parent(), Root());
  EXPECT_TRUE(E().log.ContainsError("own descendant"));
}
