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
#include <typeinfo>

#include "engine/Engine.h"

namespace engine {

namespace {

constexpr double kDueEpsilon = 1e-9;

// A 64-bit hash taken eight bytes at a time, with a final mix. Each step is a
// bijection of the running value, so states that differ in a single word
// always differ in the fingerprint; a false "unchanged" needs several fields
// to change at once into a colliding combination (odds about 2^-64).
class Fingerprint {
 public:
  void Word(uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      Word(w);
    }
    uint64_t tail = n;  // the length too, so "ab" + "c" differs from "a" + "bc"
    std::memcpy(reinterpret_cast<unsigned char*>(&tail) + 1, p, n);
    Word(tail);
  }
  void Add(const void* p) { Word(reinterpret_cast<uintptr_t>(p)); }
  void Add(size_t n) { Word(n); }
  void Add(int i) { Word(static_cast<uint32_t>(i)); }
  void Add(bool b) { Word(b ? 1 : 2); }
  void Add(uint8_t tag) { Word(0x7A6700 + tag); }
  void Add(TextAnchor a) { Word(static_cast<uint64_t>(a)); }
  void Add(float a, float b) { Word(uint64_t{std::bit_cast<uint32_t>(a)} << 32 | std::bit_cast<uint32_t>(b)); }
  void Add(Vec2 v) { Add(v.x, v.y); }
  void Add(const Rect& r) {
    Add(r.x, r.y);
    Add(r.w, r.h);
  }
  void Add(const Color& c) {
    Add(c.r, c.g);
    Add(c.b, c.a);
  }
  uint64_t Value() const {
    uint64_t z = h;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }

 private:
  uint64_t h = 0x243F6A8885A308D3ull;
};

void AddImage(Fingerprint& f, const Image& image) {
  f.Add(uint8_t{1});
  f.Add(image.picture.get());
  if (image.picture) {
    const auto& file = image.picture->file.native();
    f.Add(file.size());
    f.Bytes(file.data(), file.size() * sizeof(file[0]));
  }
  f.Add(image.color);
  f.Add(image.preserveAspect);
}

void AddText(Fingerprint& f, const Text& text) {
  f.Add(uint8_t{2});
  f.Add(text.text.size());
  f.Bytes(text.text.data(), text.text.size() * sizeof(char16_t));
  f.Add(text.fontSize);
  f.Add(text.color);
  f.Add(text.alignment);
  f.Add(text.wrap);
  f.Add(text.bold);
}

// Returns false when a slider's fill no longer matches its value: a value is a
// plain field, so the layout has not seen the change yet.
bool AddSlider(Fingerprint& f, const Slider& slider) {
  f.Add(uint8_t{3});
  const Object* fill = slider.fillRect.Get();
  f.Add(fill);
  return !fill || fill->Rect().anchorMax.x == slider.Fraction();
}

bool AddObject(Fingerprint& f, Object& o) {
  f.Add(&o);
  f.Add(o.CanvasRect());
  f.Add(o.LossyScale());
  bool laidOut = true;
  // The drawn widgets are final classes, so an exact type test finds them; a
  // failed dynamic_cast per component and widget kind would cost more than the
  // rest of the check.
  for (const auto& c : o.Components()) {
    const Component& component = *c;
    const std::type_info& type = typeid(component);
    if (type == typeid(Image)) {
      AddImage(f, static_cast<const Image&>(*c));
    } else if (type == typeid(Text)) {
      AddText(f, static_cast<const Text&>(*c));
    } else if (type == typeid(Slider)) {
      laidOut = AddSlider(f, static_cast<const Slider&>(*c)) && laidOut;
    } else if (type == typeid(GridLayout)) {
      // Its fields place the children, whose rectangles are summed up; a
      // change waits for the layout until the check asks for it.
      laidOut = static_cast<const GridLayout&>(*c).LaidOut() && laidOut;
    }
  }
  return laidOut;
}

}  // namespace

uint64_t Engine::DrawnFingerprint() {
  Fingerprint f;
  bool laidOut = true;
  VisitDrawOrder([&](Object& o) { laidOut = AddObject(f, o) && laidOut; });
  if (laidOut) return f.Value();
  // A slider's value or a grid's field changed since the last layout: lay
  // out again, so that what is drawn (and fingerprinted) shows it.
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
  if (drawnChanged || lastFrameWorked || frameRequested) return false;
  if (!input.pendingTaps.empty() || input.backPending) return false;
  if (!input.pendingText.empty() || !input.pendingKeys.empty()) return false;
  if (!input.pendingPointer.empty() || !input.pendingWheel.empty()) return false;
  if (mainThread.PendingCount() > 0) return false;
  if (!pendingDestroy.empty() || scenes.pendingIndex >= 0) return false;
  return NextWakeTime() > time.time + kDueEpsilon;
}

}  // namespace engine
