// The coin counter of the play scene: paid coins fly to it and it counts up;
// spent coins count it down.
#include "board/CoinCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <engine/Unicode.h>

#include "progress/SaveValue.h"

using engine::Object;
using engine::Vec2;

namespace {

Vec2 Centre(const engine::Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Slow out of the start, slow into the counter.
float Ease(float u) { return u * u * (3 - 2 * u); }

// How high a coin's arc rises over the straight line, in canvas px.
constexpr float kArc = 140;

// A copy of what `src` and its children draw (pictures, colours, text) under
// `parent`, at `rect`, taking no taps. Returns the copy of `label` within it.
engine::Text* CopyDrawn(const Object& src, Object& parent, const engine::RectTransform& rect, const engine::Text* label,
                        Object** made) {
  Object* copy = parent.AddChild(src.Name(), rect);
  if (made) *made = copy;
  engine::Text* found = nullptr;
  if (auto* image = src.GetComponent<engine::Image>()) {
    auto* c = copy->AddComponent<engine::Image>();
    c->picture = image->picture;
    c->color = image->color;
    c->preserveAspect = image->preserveAspect;
    c->raycastTarget = false;
  }
  if (auto* text = src.GetComponent<engine::Text>()) {
    auto* c = copy->AddComponent<engine::Text>();
    c->text = text->text;
    c->fontSize = text->fontSize;
    c->color = text->color;
    c->alignment = text->alignment;
    c->wrap = text->wrap;
    c->bold = text->bold;
    // The label is recognised by its address, and its copy is handed back so that Display can
    // write the same figure into both.
    if (text == label) found = c;
  }
  // Children go in with their own rect, so the copy keeps the layout of the original. Inactive
  // ones are not on screen and are left out.
  for (size_t k = 0; k < src.ChildCount(); ++k) {
    const Object* child = src.GetChild(k);
    if (!child->ActiveSelf()) continue;
    if (engine::Text* t = CopyDrawn(*child, *copy, child->Rect(), label, nullptr)) found = t;
  }
  return found;
}

}  // namespace

size_t CoinCounter::Flying() const {
  // Coins waiting their turn are inactive and landed ones are destroyed, so an entry in `coins`
  // does not by itself mean a coin in the air.
  return static_cast<size_t>(std::count_if(coins.begin(), coins.end(), [](const engine::Ref<Object>& c) {
    return c.Get() && c.Get()->ActiveSelf();
  }));
}

void CoinCounter::Display(int64_t value) {
  shown = value;
  const std::u16string figure = engine::Utf8ToUtf16(std::to_string(value));
  if (label) label->text = figure;
  // The echo is tested first because echoLabel is a plain pointer into it and dangles once that
  // object is gone.
  if (echo.Get() && echoLabel) echoLabel->text = figure;
}

void CoinCounter::ClearFlight() {
  for (auto& c : coins) {
    if (Object* o = c.Get()) GetEngine().Destroy(o);
  }
  coins.clear();
  if (Object* o = echo.Get()) GetEngine().Destroy(o);
  echo = nullptr;
  echoLabel = nullptr;
}

void CoinCounter::Show(int32_t balance) {
  // A new run number makes a Fly or CountDown still under way quit at its next check, so it cannot
  // write over this figure.
  ++run;
  ClearFlight();
  heading = balance;
  Display(balance);
}

void CoinCounter::Pay(int32_t balance, Object* from) {
  // Counting starts from the figure on screen, not from `heading`: a payment to 140 that
  // interrupts a count at 110 goes on from 110.
  const int64_t start = shown;
  ++run;
  ClearFlight();
  heading = balance;
  if (!flightLayer || !landing || balance <= start) {
    Display(balance);
    return;
  }
  Vec2 origin = from ? Centre(from->CanvasRect()) : Centre(landing->CanvasRect());
  if (!from) origin.x -= 300;
  StartRoutine(Fly(run, start, balance, origin));
}

void CoinCounter::Spend(int32_t balance) {
  const int64_t start = shown;
  ++run;
  ClearFlight();
  heading = balance;
  if (balance >= start) {
    Display(balance);
    return;
  }
  StartRoutine(CountDown(run, start, balance));
}

void CoinCounter::PlaySound() {
  auto* source = GetComponent<engine::AudioSource>();
  if (!source) return;
  SaveValue saves(GetEngine());
  // Loaded afresh for each sound, so a switch changed since the last payment is obeyed.
  saves.LoadSave();
  if (saves.sound) source->Play();
}

engine::Routine CoinCounter::Fly(int myRun, int64_t from, int64_t to, Vec2 origin) {
  // The counter as it is drawn, where it is drawn, above whatever covers it.
  const engine::Rect at = GameObject()->CanvasRect();
  engine::RectTransform place = engine::RectTransform::At({0, 0}, {at.x, at.y}, {at.w, at.h});
  // With the pivot in the corner, at.x and at.y place the copy's corner, which is what CanvasRect
  // gives.
  place.pivot = {0, 0};
  Object* copy = nullptr;
  echoLabel = CopyDrawn(*GameObject(), *flightLayer, place, label, &copy);
  copy->SetName("CounterEcho");
  echo = engine::Ref<Object>(copy);
  for (int k = 0; k < kFlyingCoins; ++k) {
    Object* coin = flightLayer->AddChild("FlyingCoin", engine::RectTransform::At({0, 0}, origin, coinSize));
    auto* image = coin->AddComponent<engine::Image>();
    image->picture = coinPicture;
    image->preserveAspect = true;
    image->raycastTarget = false;
    coin->SetActive(false);  // until its turn to leave
    coins.emplace_back(coin);
  }
  const double start = GetEngine().time.time;
  int landed = 0;
  while (landed < kFlyingCoins) {
    co_await engine::NextFrame{};
    // Whoever raised `run` has already emptied `coins`, so going on would index past its end.
    // There is nothing left here to clean up.
    if (myRun != run) co_return;
    const float t = static_cast<float>(GetEngine().time.time - start);
    // Read again each frame, so the coins still meet a counter that moves.
    const Vec2 dest = Centre(landing->CanvasRect());
    for (int k = landed; k < kFlyingCoins; ++k) {
      Object* coin = coins[static_cast<size_t>(k)].Get();
      // Each coin has its own clock: at t = 0.37 coin 2 has flown 0.37 - 0.12 = 0.25 s, so u =
      // 0.5.
      const float u = (t - kStagger * static_cast<float>(k)) / kFlightSeconds;
      if (u < 0) break;  // the later coins leave later still
      if (u >= 1) {
        if (coin) GetEngine().Destroy(coin);
        ++landed;
        if (landed == 1) PlaySound();
        // Multiplying before dividing makes the last coin land exactly on `to`: from 100 to 120
        // the figure reads 103, 106, 110, 113, 116, 120.
        Display(from + (to - from) * landed / kFlyingCoins);
        continue;
      }
      if (!coin) continue;
      const float e = Ease(u);
      // The sine is zero at both ends and 1 halfway, so the arc leaves the origin and the landing
      // point untouched.
      const float lift = kArc * std::sin(3.14159265f * u);
      coin->Rect().anchoredPosition = {origin.x + (dest.x - origin.x) * e, origin.y + (dest.y - origin.y) * e - lift};
      const float s = 1 - 0.25f * e;
      coin->SetLocalScale({s, s, 1});
      if (!coin->ActiveSelf()) coin->SetActive(true);
    }
  }
  coins.clear();
  Display(to);
  co_await engine::WaitForSeconds(kEchoLinger);
  // A payment made during the wait has its own coins and echo by now, and ClearFlight would
  // destroy those.
  if (myRun != run) co_return;
  ClearFlight();
}

engine::Routine CoinCounter::CountDown(int myRun, int64_t from, int64_t to) {
  const double start = GetEngine().time.time;
  while (true) {
    co_await engine::NextFrame{};
    if (myRun != run) co_return;
    const float u = static_cast<float>(GetEngine().time.time - start) / kSpendSeconds;
    if (u >= 1) break;
    // The difference is negative, so floor rounds towards the lower figure: from 100 to 80 at u =
    // 0.33, -6.6 becomes -7 and 93 is shown.
    Display(from + static_cast<int64_t>(std::floor(static_cast<double>(to - from) * u)));
  }
  Display(to);
}
