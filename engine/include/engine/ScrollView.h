// A column of content taller than its window on the screen, scrolled up and
// down by dragging (a quick release flings it on), by the wheel and by the keys.
#pragma once

#include <deque>

#include "engine/Object.h"

namespace engine {

// Sits on the content object and places it: the content keeps the width of
// `viewport` and the height its grid of children needs (at least the
// viewport's), shifted up by the scroll offset. The view only moves the
// content: what slides outside the viewport the scene covers with opaque
// panels of its own, which also keep taps there from the content.
class ScrollView final : public Component {
 public:
  // Where the content shows, in the parent's space (canvas units from its top-left corner).
  Rect viewport;
  // The arrow keys move a row, the page keys a viewport less a row, Home and End to the ends.
  bool keys = true;
  // A thumb along the viewport's right edge, shown while the content is taller
  // than the viewport; the view sets its height and position, the scene its width and look.
  Ref<Object> indicator;
  float indicatorGap = 8;  // between the viewport's edge and the thumb

  // The viewport on the canvas.
  Rect Shown() const;
  // Whether all of `o` (the content or something in it) lies inside the viewport.
  bool InView(const Object& o) const;

  // How far the content is scrolled: 0 shows its top, MaxOffset() its bottom.
  float Offset() const { return offset; }
  float MaxOffset() const;
  float ContentHeight() const;
  // Jumps there (clamped), ending any drag, fling or easing.
  void ScrollTo(float to);
  // Brings `child` (a descendant) to the middle of the viewport, or as near as the ends allow,
  // once the layout has placed it: at the view's next frame, before anything is drawn.
  void CentreOn(Ref<Object> child);
  // Dragged, flung or easing towards a key's or the wheel's target.
  bool Moving() const { return state != State::Idle; }

  // A release faster than this flings, canvas units per second.
  static constexpr float kMinFlingSpeed = 120;
  static constexpr float kMaxFlingSpeed = 9000;
  // A fling's speed falls by e every this many seconds.
  static constexpr float kFlingDecay = 0.35f;
  // Keys and the wheel glide to their target over about this long.
  static constexpr float kEaseTime = 0.06f;

 protected:
  void Update() override;

 private:
  enum class State { Idle, Pressed, Dragging, Flinging, Easing };
  struct Sample {
    double time;
    float offset;
  };

  void HandlePointer();
  void HandleWheelAndKeys();
  void Advance(float dt);
  bool Reaches(Vec2 canvasPoint);
  float RowStep() const;
  float Clamp(float v) const;
  void Place();

  State state = State::Idle;
  float offset = 0;
  float target = 0;     // of an easing
  float velocity = 0;   // of a fling, canvas units per second (positive: scrolling on down)
  Vec2 pressPoint{};
  float lastY = 0;
  std::deque<Sample> samples;  // a drag's recent offsets, for the release's speed
  Ref<Object> centreOn;
};

}  // namespace engine
