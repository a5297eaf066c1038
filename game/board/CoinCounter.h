// The coin counter of the play scene: paid coins fly to it and it counts up;
// spent coins count it down.
#pragma once

#include <cstdint>

#include <engine/Engine.h>

// The figure always ends on the balance it was given; what moves in between
// is only the look. The motion plays whatever the sound switch says; the coin
// sound, an audio source on the counter's object, follows the saved switch.
class CoinCounter : public engine::Component {
 public:
  engine::Text* label = nullptr;          // the figure
  engine::Object* landing = nullptr;      // the counter's coin, where flying coins land
  engine::Object* flightLayer = nullptr;  // a canvas-wide layer above the dialogs, which takes no taps
  engine::PictureRef coinPicture;
  engine::Vec2 coinSize{72, 72};

  static constexpr int kFlyingCoins = 6;
  static constexpr float kFlightSeconds = 0.5f;  // one coin's way to the counter
  static constexpr float kStagger = 0.06f;       // between one coin's start and the next
  // From a payment to its last coin's landing, which shows the new balance.
  static constexpr float kPaySeconds = kFlightSeconds + kStagger * (kFlyingCoins - 1);
  static constexpr float kSpendSeconds = 0.4f;  // the count down of a spend
  // While coins fly, a copy of the counter is drawn above the dialogs, so the
  // count is seen whatever covers the counter; it stays this long after the last coin.
  static constexpr float kEchoLinger = 0.4f;
  // From a payment or a spend to the end of all its motion.
  static constexpr float kSettleSeconds = kPaySeconds + kEchoLinger;

  // Shows `balance` at once, ending any count.
  void Show(int32_t balance);
  // Coins fly from the middle of `from` (or from the counter's left when
  // null) to the counter, which counts up to `balance` as they land.
  void Pay(int32_t balance, engine::Object* from);
  // Counts down to `balance`.
  void Spend(int32_t balance);

  // The figure shown now, and the balance it is heading for.
  int64_t Shown() const { return shown; }
  int64_t Heading() const { return heading; }
  // Coins in the air.
  size_t Flying() const;
  // The copy of the counter over the dialogs while coins fly, or null.
  engine::Object* Echo() const { return echo.Get(); }

 protected:
  void Start() override {
    ExpectWired("CoinCounter", {ENGINE_WIRED(label), ENGINE_WIRED(landing), ENGINE_WIRED(flightLayer)});
  }

 private:
  engine::Routine Fly(int run, int64_t from, int64_t to, engine::Vec2 origin);
  engine::Routine CountDown(int run, int64_t from, int64_t to);
  void Display(int64_t value);
  void ClearFlight();
  void PlaySound();

  int run = 0;
  int64_t shown = 0;
  int64_t heading = 0;
  std::vector<engine::Ref<engine::Object>> coins;
  engine::Ref<engine::Object> echo;
  engine::Text* echoLabel = nullptr;  // lives as long as `echo`
};
