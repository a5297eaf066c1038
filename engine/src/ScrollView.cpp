// The scroll view: drag, fling, wheel and keys move the content inside its viewport.
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

namespace {
// The release's speed is read over the drag's last tenth of a second, so a
// finger that stopped before lifting does not fling.
constexpr double kSpeedWindow = 0.1;
constexpr float kSettled = 0.5f;  // canvas units from an easing's target: there
constexpr float kThumbMin = 60;
}  // namespace

float ScrollView::ContentHeight() const {
  float height = viewport.h;
  if (const auto* grid = GetComponent<GridLayout>()) {
    int active = 0;
    for (size_t k = 0; k < GameObject()->ChildCount(); ++k) active += GameObject()->GetChild(k)->ActiveSelf() ? 1 : 0;
    // The last row ends a spacing short of the bottom, as the first starts below the top.
    const float block = grid->BlockSize(active).y;
    height = std::max(height, grid->paddingTop + block + (active > 0 ? grid->spacing.y : 0));
  }
  return height;
}

float ScrollView::MaxOffset() const { return std::max(0.0f, ContentHeight() - viewport.h); }

float ScrollView::Clamp(float v) const { return std::clamp(v, 0.0f, MaxOffset()); }

void ScrollView::ScrollTo(float to) {
  offset = Clamp(to);
  state = State::Idle;
  velocity = 0;
  samples.clear();
  Place();
}

void ScrollView::CentreOn(Ref<Object> child) { centreOn = child; }

float ScrollView::RowStep() const {
  if (const auto* grid = GetComponent<GridLayout>()) return grid->cellSize.y + grid->spacing.y;
  return viewport.h / 4;
}

Rect ScrollView::Shown() const {
  Vec2 origin{0, 0};
  if (const Object* parent = GameObject()->Parent()) origin = {parent->CanvasRect().x, parent->CanvasRect().y};
  return {origin.x + viewport.x, origin.y + viewport.y, viewport.w, viewport.h};
}

bool ScrollView::InView(const Object& o) const {
  constexpr float kSlack = 0.5f;  // layout rounding
  const Rect r = o.CanvasRect(), v = Shown();
  return r.y >= v.y - kSlack && r.y + r.h <= v.y + v.h + kSlack && r.x >= v.x - kSlack && r.x + r.w <= v.x + v.w + kSlack;
}

// Whether a press or the wheel at this point is the content's: inside the
// viewport and not on something drawn over it (a panel, a dialog).
bool ScrollView::Reaches(Vec2 canvasPoint) {
  Object* self = GameObject();
  if (!self->ActiveInHierarchy()) return false;
  if (!Shown().Contains(canvasPoint)) return false;
  for (Object* o = GetEngine().TopTarget(canvasPoint); o; o = o->Parent()) {
    if (o == self) return true;
  }
  return false;
}

void ScrollView::HandlePointer() {
  const double now = GetEngine().time.time;
  for (const PointerEvent& e : GetEngine().input.PointerEvents()) {
    switch (e.phase) {
      case PointerPhase::Down:
        if (Reaches(e.point)) {
          // A finger on moving content holds it where it is.
          state = State::Pressed;
          velocity = 0;
          pressPoint = e.point;
        } else if (state == State::Pressed || state == State::Dragging) {
          state = State::Idle;
        }
        break;
      case PointerPhase::Move:
      case PointerPhase::Up:
        if (state == State::Pressed && std::fabs(e.point.y - pressPoint.y) > kTapSlop) {
          // Past the slop the press is a drag; the content follows from here, without a jump.
          state = State::Dragging;
          lastY = e.point.y;
          samples.clear();
          samples.push_back({now, offset});
        }
        if (state == State::Dragging) {
          offset = Clamp(offset + (lastY - e.point.y));
          lastY = e.point.y;
        }
        if (e.phase == PointerPhase::Up) {
          if (state == State::Dragging) {
            samples.push_back({now, offset});
            while (samples.size() > 2 && now - samples[1].time >= kSpeedWindow) samples.pop_front();
            const Sample& first = samples.front();
            const double span = now - first.time;
            const float speed = span > 0 ? static_cast<float>((offset - first.offset) / span) : 0.0f;
            velocity = std::clamp(speed, -kMaxFlingSpeed, kMaxFlingSpeed);
            state = std::fabs(velocity) >= kMinFlingSpeed ? State::Flinging : State::Idle;
          } else if (state == State::Pressed) {
            state = State::Idle;
          }
        }
        break;
      case PointerPhase::Cancel:
        if (state == State::Pressed || state == State::Dragging) state = State::Idle;
        break;
    }
  }
  if (state == State::Dragging) {
    samples.push_back({now, offset});
    while (samples.size() > 2 && now - samples[1].time >= kSpeedWindow) samples.pop_front();
  }
  // Frames go on while a finger is down, still or not, so that the release's
  // speed is read from what the finger did just before it.
  if (state == State::Pressed || state == State::Dragging) GetEngine().RequestFrame();
}

void ScrollView::HandleWheelAndKeys() {
  if (state == State::Pressed || state == State::Dragging) return;
  float to = state == State::Easing ? target : offset;
  bool moved = false;
  for (const Input::Wheel& w : GetEngine().input.WheelTurns()) {
    if (!Reaches(w.point)) continue;
    to = Clamp(to + w.dy);
    moved = true;
  }
  if (keys && GameObject()->ActiveInHierarchy()) {
    const float row = RowStep();
    const float page = std::max(row, viewport.h - row);
    for (Key k : GetEngine().input.KeysDown()) {
      switch (k) {
        case Key::Up: to = Clamp(to - row); break;
        case Key::Down: to = Clamp(to + row); break;
        case Key::PageUp: to = Clamp(to - page); break;
        case Key::PageDown: to = Clamp(to + page); break;
        case Key::Home: to = 0; break;
        case Key::End: to = MaxOffset(); break;
        default: continue;
      }
      moved = true;
    }
  }
  if (moved) {
    target = to;
    velocity = 0;
    state = State::Easing;
  }
}

void ScrollView::Advance(float dt) {
  if (state == State::Flinging) {
    const float before = offset;
    offset = Clamp(offset + velocity * dt);
    velocity *= std::exp(-dt / kFlingDecay);
    // An end stops the fling; so does a speed no one would see.
    if (offset == before || std::fabs(velocity) < kMinFlingSpeed / 4) {
      state = State::Idle;
      velocity = 0;
    }
  } else if (state == State::Easing) {
    target = Clamp(target);
    offset += (target - offset) * (1 - std::exp(-dt / kEaseTime));
    if (std::fabs(target - offset) <= kSettled) {
      offset = target;
      state = State::Idle;
    }
  }
}

void ScrollView::Update() {
  if (Object* child = centreOn.Get()) {
    centreOn = nullptr;
    // Where the child sits in the content, once the layout has put it there.
    Place();
    GetEngine().EnsureLayout();
    const float top = GameObject()->CanvasRect().y;
    const Rect r = child->CanvasRect();
    ScrollTo(r.y - top + r.h / 2 - viewport.h / 2);
  }
  HandlePointer();
  HandleWheelAndKeys();
  Advance(GetEngine().time.deltaTime);
  offset = Clamp(offset);  // the content or the viewport may have changed
  Place();
}

void ScrollView::Place() {
  const float height = ContentHeight();
  RectTransform r = RectTransform::At({0, 0}, {viewport.x + viewport.w / 2, viewport.y - offset + height / 2},
                                      {viewport.w, height});
  RectTransform& mine = GameObject()->Rect();
  if (mine.anchorMin != r.anchorMin || mine.anchorMax != r.anchorMax || mine.anchoredPosition != r.anchoredPosition ||
      mine.sizeDelta != r.sizeDelta || mine.pivot != r.pivot) {
    r.localScale = mine.localScale;
    mine = r;
    GetEngine().MarkLayoutDirty();
  }
  if (Object* thumb = indicator.Get()) {
    const float max = MaxOffset();
    thumb->SetActive(max > 0);
    if (max > 0) {
      const float length = std::max(kThumbMin, viewport.h * viewport.h / height);
      const float y = viewport.y + (viewport.h - length) * (offset / max);
      RectTransform& t = thumb->Rect();
      const float width = t.sizeDelta.x;
      const RectTransform placed =
          RectTransform::At({0, 0}, {viewport.x + viewport.w + indicatorGap + width / 2, y + length / 2}, {width, length});
      if (t.anchoredPosition != placed.anchoredPosition || t.sizeDelta != placed.sizeDelta ||
          t.anchorMin != placed.anchorMin || t.anchorMax != placed.anchorMax) {
        t.anchorMin = placed.anchorMin;
        t.anchorMax = placed.anchorMax;
        t.anchoredPosition = placed.anchoredPosition;
        t.sizeDelta = placed.sizeDelta;
        GetEngine().MarkLayoutDirty();
      }
    }
  }
}

}  // namespace engine
