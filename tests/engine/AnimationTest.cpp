// Animation clips: tracks, events, end values, stopping, targets.
#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

// Writes its own scale every frame, as game code might.
class ScaleWriter : public Component {
 public:
  // Differs from the clip's 1 at 0.25 s and 2 at 0.5 s, so a test can tell which of the two wrote
  // the scale last.
  float value = 0.5f;
  void Update() override { GameObject()->SetLocalScale({value, value, value}); }
};

}  // namespace

// A test builds a clip, hands it to MakeAnimated, which sets anim, and then plays it by name.
// Using anim before MakeAnimated would dereference null.
class AnimationTest : public EngineFixture {
 protected:
  // A 0.5 s clip: scale 0 -> 1 -> 2 at 0, 0.25, 0.5; an event at 0.31.
  ClipRef MakeClip(int* fired, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Tile_start";
    clip->loop = loop;
    // The empty path means the object that holds the Animation, and each key is a time and a
    // value. The other track finds its target by the child's name, so MakeAnimated has to create a
    // "Label".
    clip->tracks.push_back({"", TrackProperty::Scale, {{0, 0}, {0.25f, 1}, {0.5f, 2}}});
    clip->tracks.push_back({"Label", TrackProperty::Alpha, {{0, 0}, {0.5f, 1}}});
    // The clip keeps only the raw pointer, so the caller's counter must outlive every frame in
    // which the clip can play.
    clip->events.push_back({0.31f, "Count", [fired](Object&) { ++*fired; }});
    return clip;
  }
  Object* MakeAnimated(ClipRef clip) {
    Object* o = E().CreateObject("tile");
    o->AddChild("Label")->AddComponent<Text>()->color = Color::Black();
    anim = o->AddComponent<Animation>();
    anim->AddClip(std::move(clip));
    return o;
  }
  // Does not keep the component alive. Once an event has destroyed the object, this pointer must
  // not be used.
  Animation* anim = nullptr;
};

TEST_F(AnimationTest, EventFiresExactlyOnceAtItsTime) {
  int fired = 0;
  MakeAnimated(MakeClip(&fired));
  anim->Play("Tile_start");
  int firedAtFrame = -1;
  // 60 frames are 1 s, twice the clip's length, so a second firing would show in the count.
  for (int f = 1; f <= 60; ++f) {
    RunFrames(1);
    if (fired == 1 && firedAtFrame < 0) firedAtFrame = f;
  }
  EXPECT_EQ(fired, 1);
  // The clip samples time 0 on its first frame, then advances a step per frame:
  // frame k samples (k - 1) / 60, and 0.31 s is first reached on frame 20.
  EXPECT_EQ(firedAtFrame, 20);
  EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, ClipValuesOverrideCodeUntilStoppedAndLastValuesStay) {
  int fired = 0;
  // A looping clip does not end by itself, so it is Stop alone that gives the scale back to the
  // writer.
  Object* o = MakeAnimated(MakeClip(&fired, /*loop=*/true));
  auto* writer = o->AddComponent<ScaleWriter>();
  RunFrames(1);
  anim->Play("Tile_start");
  RunFrames(16);  // samples 15/60 = 0.25 s on the 16th frame
  EXPECT_NEAR(o->LocalScale().x, 1.0f, 1e-3) << "the clip's value wins over Update";
  anim->Stop("Tile_start");
  // The writer's Update runs in this frame and sets 0.5, with no clip left to overwrite it.
  RunFrames(1);
  EXPECT_FLOAT_EQ(o->LocalScale().x, writer->value) << "after Stop the code's value holds";
}

TEST_F(AnimationTest, AfterTheEndTheLastKeyValuesStay) {
  int fired = 0;
  Object* o = MakeAnimated(MakeClip(&fired));
  anim->Play("Tile_start");
  RunSeconds(2);
  EXPECT_FLOAT_EQ(o->LocalScale().x, 2.0f);
  EXPECT_FLOAT_EQ(o->FindPath("Label")->GetComponent<Text>()->color.a, 1.0f);
  // If the ended clip still wrote, the next frame would put the scale back to 2.
  o->SetLocalScale({1, 1, 1});
  RunFrames(5);
  EXPECT_FLOAT_EQ(o->LocalScale().x, 1.0f) << "an ended clip no longer writes";
}

TEST_F(AnimationTest, PlayRestartsAndReplacesTheClipThatWasPlaying) {
  int fired = 0;
  Object* o = MakeAnimated(MakeClip(&fired));
  auto other = std::make_shared<AnimationClip>();
  other->name = "Tile_two";
  other->tracks.push_back({"", TrackProperty::OffsetY, {{0, 0}, {0.1f, -30}}});
  anim->AddClip(other);
  anim->Play("Tile_start");
  // The tenth frame samples 9/60 = 0.15 s: past the first scale key, so the scale has left 0, but
  // before the event at 0.31 s.
  RunFrames(10);
  anim->Play("Tile_two");
  // Long enough for the new clip to reach its last key at 0.1 s, and for the old one to have
  // passed 0.31 s had it gone on.
  RunFrames(30);
  EXPECT_EQ(fired, 0) << "the replaced clip's later event never fires";
  EXPECT_FLOAT_EQ(o->AnimOffset().y, -30.0f);
  EXPECT_GT(o->LocalScale().x, 0.0f) << "the replaced clip left its last values";
  EXPECT_FALSE(anim->Play("missing"));
  EXPECT_TRUE(E().log.ContainsError("no clip 'missing'"));
}

TEST_F(AnimationTest, AnEventMayDestroyTheAnimatedObject) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Panel_close";
  // Destroys the object while its own clip is being played. The next event has the same time and
  // the scale track still has keys ahead, so playback must stop at once instead of finishing the
  // frame's work on a dead object.
  clip->events.push_back({0.1f, "Close", [this](Object& self) { E().Destroy(&self); }});
  clip->events.push_back({0.1f, "After", [this](Object&) { E().log.Error("event after destroy"); }});
  clip->tracks.push_back({"", TrackProperty::Scale, {{0, 1}, {0.2f, 0}}});
  Object* o = MakeAnimated(clip);
  anim->Play("Panel_close");
  // The last of these would sample 19/60, about 0.32 s, beyond both events and the final key.
  RunFrames(20);
  EXPECT_EQ(E().Find("tile"), nullptr);
  EXPECT_FALSE(E().log.ContainsError("event after destroy"));
  (void)o;
}

TEST_F(AnimationTest, ActiveTrackStepsAndInactiveObjectsDoNotAdvance) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Blink";
  // An Active track holds each key's value until the next one. At 11/60 s a blend from 1 to 0
  // would already be down to about 0.08, yet the label must still be fully active.
  clip->tracks.push_back({"Label", TrackProperty::Active, {{0, 1}, {0.2f, 0}, {0.4f, 1}}});
  Object* o = MakeAnimated(clip);
  Object* label = o->FindPath("Label");
  anim->Play("Blink");
  RunFrames(12);  // 11/60 s: before the 0.2 key, no blending
  EXPECT_TRUE(label->ActiveSelf());
  RunFrames(2);  // 13/60 s
  EXPECT_FALSE(label->ActiveSelf());
  o->SetActive(false);
  // At 13/60 s the clip has about 0.18 s left, some 11 frames. 30 frames would end it if an
  // inactive object advanced.
  RunFrames(30);
  o->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("Blink")) << "a clip on an inactive object waits";
}
