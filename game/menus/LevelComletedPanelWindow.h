// The word-solved dialog: a random word of praise and the NEXT button.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <engine/Engine.h>

class LevelComletedPanelWindow : public engine::Component {
 public:
  engine::Object* LevelComletedPanel = nullptr;
  engine::Text* bravoText = nullptr;
  engine::Text* nextText = nullptr;
  engine::Text* wordText = nullptr;  // the word just solved
  engine::Text* paidText = nullptr;  // the coins it paid, "+3"

  // Fills the dialog for the word just solved and the coins it paid.
  void ShowSolved(const std::u16string& word, int paid);

  void TextRandom();
  // Draws a new praise (the dialog has no closing clip).
  void CloseWithAnim() { TextRandom(); }
  // Hides the dialog and goes back to the level select.
  void Close();

  const std::vector<std::u16string>& Praise(int language) const { return m_bravoText[static_cast<size_t>(language)]; }

 protected:
  void Awake() override;

 private:
  std::array<std::vector<std::u16string>, 7> m_bravoText;
};

