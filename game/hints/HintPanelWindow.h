// The hint offer dialog: three rows (reveal a letter, remove the extra letters, shuffle) with their prices.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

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

  void Close();
  // Plays "HintPanel_close"; the clip's end closes the panel.
  void CloseWithAnim();
  void SoundPlay();

 protected:
  // The panel is hidden when the scene opens, so this runs when it is first
  // shown: the labels are filled once, for the language and level of the scene.
  void Awake() override;

 private:
  std::optional<SaveValue> saves;
};
