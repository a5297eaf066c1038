// Rest detection: whether the last frame changed anything drawn, and whether
// the next one could change anything without new input.
//
// What is drawn is summed up as a fingerprint of every active object in draw
// order and of the fields the front end reads from it, compared frame to
// frame. Reading the drawn state itself, instead of asking every writer to
// mark what it touched, cannot miss a change made through a public field.
#include <bit>
#include <cstring>
#include <limits>

#include "engine/Engine.h"

namespace engine {

namespace {

constexpr double kDueEpsilon = 1e-9;

// 64-bit FNV-1a with a final mix; a false "unchanged" needs two different
// drawn states with one fingerprint.
class Fingerprint {
 public:
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 0x100000001b3ull;
    }
  }
  template <class T>
  void Add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&value, sizeof value);
  }
  void Add(float f) { Add(std::bit_cast<uint32_t>(f)); }
  void Add(Vec2 v) {
    Add(v.x);
    Add(v.y);
  }
  void Add(const Rect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.w);
    Add(r.h);
  }
  void Add(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  uint64_t Value() const {
    uint64_t z = h;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }

 private:
  uint64_t h = 0xcbf29ce484222325ull;
};

// Returns false when a slider's fill no longer matches its value: a value is a
// plain field, so the layout has not seen the change yet.
bool AddObject(Fingerprint& f, Object& o) {
  bool laidOut = true;
  f.Add(&o);
  f.Add(o.CanvasRect());
  f.Add(o.LossyScale());
  if (auto* image = o.GetComponent<Image>()) {
    f.Add(uint8_t{1});
    f.Add(image->picture.get());
    if (image->picture) {
      const std::string file = image->picture->file.string();
      f.Add(file.size());
      f.Bytes(file.data(), file.size());
    }
    f.Add(image->color);
    f.Add(image->preserveAspect);
  }
  if (auto* text = o.GetComponent<Text>()) {
    f.Add(uint8_t{2});
    f.Add(text->text.size());
    f.Bytes(text->text.data(), text->text.size() * sizeof(char16_t));
    f.Add(text->fontSize);
    f.Add(text->color);
    f.Add(text->alignment);
    f.Add(text->wrap);
    f.Add(text->bold);
  }
  if (auto* slider = o.GetComponent<Slider>()) {
    f.Add(uint8_t{3});
    f.Add(slider->fillRect.Get());
    if (const Object* fill = slider->fillRect.Get()) laidOut = fill->Rect().anchorMax.x == slider->Fraction();
  }
  return laidOut;
}

}  // namespace

uint64_t Engine::DrawnFingerprint() {
  Fingerprint f;
  bool laidOut = true;
  VisitDrawOrder([&](Object& o) { laidOut = AddObject(f, o) && laidOut; });
  if (laidOut) return f.Value();
  // A slider's value changed since the last layout: lay out again, so that
  // what is drawn (and fingerprinted) shows it.
  MarkLayoutDirty();
  Fingerprint again;
  VisitDrawOrder([&again](Object& o) { AddObject(again, o); });
  return again.Value();
}

void Engine::CheckRest(long long workBefore) {
  const uint64_t now = DrawnFingerprint();
  drawnChanged = !haveFingerprint || now != lastFingerprint;
  lastFingerprint = now;
  haveFingerprint = true;
  lastFrameWorked = workDone != workBefore;
}

double Engine::NextWakeTime() const {
  double next = std::numeric_limits<double>::infinity();
  for (auto& slot : routines) {
    if (slot->routine.Done() || !slot->owner) continue;
    next = std::min(next, slot->wakeTime);
  }
  return next;
}

bool Engine::AtRest() const {
  if (drawnChanged || lastFrameWorked) return false;
  if (!input.pendingTaps.empty() || input.backPending) return false;
  if (mainThread.PendingCount() > 0) return false;
  if (!pendingDestroy.empty() || scenes.pendingIndex >= 0) return false;
  return NextWakeTime() > time.time + kDueEpsilon;
}

}  // namespace engine
