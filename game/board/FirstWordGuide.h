// The guided first word: a pointing hand over the tile to tap next, on the
// first level of a language until its first word is solved.
#pragma once

#include <vector>

#include <engine/Engine.h>

class MainLogic;
class CreateButtonWithText;
class CreateButtonEmptyLetters;

// Whether the guide shows is read from the saved progress as the scene opens
// (the first level, nothing of it completed, no word of the language solved)
// and from the word controller's count afterwards; nothing of its own is
// stored. The hand is a picture that takes no taps: the tile under it takes
// them as ever.
class FirstWordGuide : public engine::Component {
 public:
  engine::Ref<MainLogic> mainLogic;
  engine::Ref<CreateButtonWithText> tiles;
  engine::Ref<CreateButtonEmptyLetters> row;
  // The hand, and its two pictures: pointing up and pointing down, each with
  // its fingertip and the rectangles where it is opaque (the finger and the
  // fist), in fractions of the hand's rectangle from its top left. The hand
  // is placed by these, so that it hides as little as it can of the tiles and
  // slots around its target.
  struct Pose {
    engine::PictureRef picture;
    engine::Vec2 fingertip;
    std::vector<engine::Rect> shape;
  };
  engine::Object* hand = nullptr;
  // The hand's size where the word board is drawn at its own size; it is
  // drawn at the board's scale, as the tiles are.
  engine::Vec2 handSize{136, 136};
  Pose up{nullptr, {0.375f, 0.02f}, {{0.31f, 0.02f, 0.14f, 0.40f}, {0.09f, 0.40f, 0.73f, 0.58f}}};
  Pose down{nullptr, {0.56f, 0.98f}, {{0.50f, 0.58f, 0.13f, 0.40f}, {0.12f, 0.02f, 0.70f, 0.58f}}};
  // How far the fingertip reaches into its target, a fraction of its height:
  // the hand covers an edge of it, never its letter.
  float reach = 0.2f;
  // While any of these is shown (the photo intro's blocker, the zoom, a dialog) the hand waits.
  std::vector<engine::Ref<engine::Object>> blockers;

  // The clips the hand plays each time it points at something new, from below and from above.
  static constexpr const char* kPointClip = "GuideHand_point";
  static constexpr const char* kPointDownClip = "GuideHand_pointdown";

  // What the hand points at: the free tile with the next letter of the word,
  // or, while a slot holds a wrong letter, the leftmost such slot, whose tap
  // sends the letter back. Null while the hand is hidden.
  engine::Object* Target() const { return shown ? target.Get() : nullptr; }
  // The first word of the language is solved: the guide never shows again.
  bool Done() const { return done; }
  // The hand comes from above its target, pointing down.
  bool FromAbove() const { return fromAbove; }
  const Pose& Current() const { return fromAbove ? down : up; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Object* NextTarget() const;
  void Hide();
  void PointAt(engine::Object* o);
  // The largest share of another tile's or slot's area the hand would hide
  // with its fingertip at `tip`, pointing down or up: tiles first, then slots.
  std::pair<float, float> Hidden(engine::Object* target, engine::Vec2 tip, const Pose& pose) const;

  engine::Ref<engine::Object> target;
  bool shown = false;
  bool done = true;
  bool fromAbove = false;
};
