// The hint offer dialog: three rows (reveal a letter, remove the extra letters, shuffle) with their prices.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class HintLogic;

class HintPanelWindow : public engine::Component {
 public:
  static constexpr int kRows = 3;

  engine::Object* HintPanel = nullptr;
  // Per language, the rows' verb and object labels; filled when the panel first shows.
  std::array<std::vector<std::u16string>, SaveValue::kLanguages> m_hbBigText;
  std::array<std::vector<std::u16string>, SaveValue::kLanguages> m_hbSmallText;
  engine::Text* PanelText = nullptr;
  std::array<engine::Text*, kRows> BigText{};
  std::array<engine::Text*, kRows> SmallText{};
  std::array<engine::Text*, kRows> CoinsText{};
  // The rows, their coin marks and the marks shown instead when the player
  // cannot pay; the colours of a price that can and cannot be paid.
  std::array<engine::Object*, kRows> Offer{};
  std::array<engine::Object*, kRows> CoinMark{};
  std::array<engine::Object*, kRows> ShortMark{};
  // The check shown in place of the price once the row's hint did all it can
  // for the current word (every letter revealed, the extra letters removed).
  std::array<engine::Object*, kRows> UsedMark{};
  engine::Color offerColor;
  engine::Color offerOffColor;
  engine::Color offerUsedColor;
  engine::Color priceColor;
  engine::Color shortPriceColor;
  // The hints of the scene, which know what was used on the current word.
  engine::Ref<HintLogic> hintLogic;
  // Shown in place of the price of a row the player cannot pay for while a
  // rewarded video is ready (the video offer's own look): a tap plays it.
  std::array<engine::Object*, kRows> VideoMark{};
  std::function<bool()> videoReady;
  std::function<void()> playVideo;
  // How often the shown prices are checked against the coins and the video.
  static constexpr float kRecheck = 0.25f;

  // Whether the player's coins pay for row `row` (the shuffle is free).
  bool Affordable(size_t row);
  // Whether row `row`'s hint was already used up on the current word.
  bool Used(size_t row);
  // Draws each paid row as used, or enabled or disabled by the player's coins.
  void ShowPrices();
  // The cue of a row the player cannot pay for: the row shakes and the error sound plays.
  void NotEnoughCoins(size_t row);
  // Whether row `row` offers the video in place of its price.
  bool VideoOffered(size_t row);
  // A tap on a row the coins do not pay: the video when one is offered, else the cue.
  void TapUnaffordable(size_t row);

  void Close();
  // Plays "HintPanel_close"; the clip's end closes the panel.
  void CloseWithAnim();
  void SoundPlay();

 protected:
  // The panel is hidden when the scene opens, so this runs when it is first
  // shown: the labels are filled once, for the language and level of the scene.
  void Awake() override;
  // Every time it is shown: the balance may have changed since.
  void OnEnable() override;
  // While shown: a video may become ready, or its reward pay for a row.
  void Update() override;

 private:
  std::optional<SaveValue> saves;
  float sinceCheck = 0;
};
