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
  // The hand; its picture's fingertip is at `fingertip` (fractions of its rectangle).
  engine::Object* hand = nullptr;
  engine::Vec2 fingertip{0.375f, 0.02f};
  // While any of these is shown (the photo intro's blocker, the zoom, a dialog) the hand waits.
  std::vector<engine::Ref<engine::Object>> blockers;

  // The clip the hand plays each time it points at something new.
  static constexpr const char* kPointClip = "GuideHand_point";

  // What the hand points at: the free tile with the next letter of the word,
  // or, while a slot holds a wrong letter, the leftmost such slot, whose tap
  // sends the letter back. Null while the hand is hidden.
  engine::Object* Target() const { return shown ? target.Get() : nullptr; }
  // The first word of the language is solved: the guide never shows again.
  bool Done() const { return done; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Object* NextTarget() const;
  void Hide();
  void PointAt(engine::Object* o);

  engine::Ref<engine::Object> target;
  bool shown = false;
  bool done = true;
};
