// A placed letter's flight from the pool to its slot.
#include "board/TileFlight.h"

#include <algorithm>

#include "board/ButtonEmptyPrefab.h"
#include "board/PrefabComponents.h"

using engine::Object;

// A flight shows a letter travelling from one drawn rectangle to another. Fly makes a copy from
// the ghost template, records where it starts and ends, and queues it in the shared flights list.
// Update adds the frame time to each queued flight, has Place redraw it, and destroys the copy
// once its time is up. While the list holds a flight, another frame is requested.
void TileFlight::Fly(Object* tile, Object* slot) {
  if (!tile || !slot || !ghost.build) return;
  auto* pc = tile->GetComponent<PrefabComponents>();
  auto* target = slot->GetComponent<ButtonEmptyPrefab>();
  if (!pc || !pc->textBut || !target || !target->word) return;
  Object* copy = GetEngine().Instantiate(ghost, GameObject());
  if (!copy) return;
  Flight f;
  f.copy = engine::Ref<Object>(copy);
  f.from = tile->CanvasRect();
  f.to = slot->CanvasRect();
  // Font size times scale gives the size as drawn, so both ends compare: 40 at scale 0.5 counts as
  // 20. The floor keeps a scale of zero from giving size 0.
  const float tileScale = std::max(0.01f, tile->LossyScale().y);
  const float slotScale = std::max(0.01f, slot->LossyScale().y);
  f.fontFrom = static_cast<float>(pc->textBut->fontSize) * tileScale;
  f.fontTo = static_cast<float>(target->word->fontSize) * slotScale;
  if (Object* letter = copy->FindPath("Letter")) {
    if (auto* t = letter->GetComponent<engine::Text>()) t->text = pc->textBut->text;
  }
  flights.push_back(f);
  // Time is still 0 here, so the copy covers the tile before its first Update.
  Place(flights.back());
  GetEngine().RequestFrame();
}

void TileFlight::Place(Flight& f) {
  Object* copy = f.copy.Get();
  if (!copy) return;
  // Fast out of the pool, easing into the slot.
  const float u = std::clamp(f.t / kFlightTime, 0.0f, 1.0f);
  // Quadratic ease-out: halfway through the time, u = 0.5 gives e = 0.75.
  const float e = 1 - (1 - u) * (1 - u);
  auto mix = [e](float a, float b) { return a + (b - a) * e; };
  const engine::Rect r{mix(f.from.x, f.to.x), mix(f.from.y, f.to.y), mix(f.from.w, f.to.w), mix(f.from.h, f.to.h)};
  copy->Rect() = engine::RectTransform::At({0, 0}, r.Center(), {r.w, r.h});
  if (Object* letter = copy->FindPath("Letter")) {
    if (auto* t = letter->GetComponent<engine::Text>()) t->fontSize = static_cast<int>(mix(f.fontFrom, f.fontTo));
  }
}

void TileFlight::Update() {
  if (flights.empty()) return;
  const float dt = GetEngine().time.deltaTime;
  for (Flight& f : flights) {
    f.t += dt;
    Place(f);
  }
  // A flight whose copy is already gone is dropped early, with nothing left to destroy.
  std::erase_if(flights, [this](const Flight& f) {
    if (f.t < kFlightTime && f.copy) return false;
    if (Object* copy = f.copy.Get()) GetEngine().Destroy(copy);
    return true;
  });
  if (!flights.empty()) GetEngine().RequestFrame();
}
