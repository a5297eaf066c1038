// The word-solved dialog: a random word of praise and the NEXT button.
#include "menus/LevelComletedPanelWindow.h"

#include "state/SceneIndex.h"
#include "state/Translation.h"

#include <engine/Unicode.h>

void LevelComletedPanelWindow::Awake() {
  ExpectWired("LevelComletedPanelWindow", {ENGINE_WIRED(LevelComletedPanel), ENGINE_WIRED(bravoText),
                                           ENGINE_WIRED(nextText), ENGINE_WIRED(wordText), ENGINE_WIRED(paidText)});
  // The lists stand in the order of the language indexes, and ForLanguage picks one by the current
  // language. Their lengths may differ, since the draw uses each list's own size.
  m_bravoText = {{
      {u"Excellent!", u"Perfect!", u"Well done!", u"Good job!"},
      {u"Excellent!", u"Parfait!", u"Félicitation!", u"Bravo!"},
      {u"Отлично!", u"Замечательно!", u"Успех!", u"Браво!"},
      {u"¡Excelente!", u"¡Correcto!", u"¡Perfecto!", u"¡Muy bien!", u"¡Qué bien!"},
      {u"Excelente!", u"Correto!", u"Perfeito!", u"Muito bem!", u"Bravo!"},
      {u"Ausgezeichnet!", u"Richtig!", u"Perfekt!", u"Gut gemacht!", u"Good job!"},
      {u"Eccellente!", u"Perfetto!", u"Congratulazione!", u"Brava!"},
  }};
  // Has to follow the filling of the table: with empty lists TextRandom leaves the praise
  // unchanged.
  TextRandom();
}

void LevelComletedPanelWindow::TextRandom() {
  const auto& list = Translation::ForLanguage(m_bravoText);
  if (bravoText && !list.empty()) {
    // The upper bound has to be exclusive: four phrases have the indexes 0 to 3. The same phrase
    // can come up twice running.
    bravoText->text = list[static_cast<size_t>(GetEngine().random.Range(0, static_cast<int>(list.size())))];
  }
  if (nextText) nextText->text = std::u16string(Translation::ForLanguage(Translation::m_nxt));
}

// Sets only the word and the coins; the praise stays as TextRandom last drew it.
void LevelComletedPanelWindow::ShowSolved(const std::u16string& word, int paid) {
  if (wordText) wordText->text = engine::ToUpper(word);
  if (paidText) paidText->text = u"+" + engine::Utf8ToUtf16(std::to_string(paid));
}

void LevelComletedPanelWindow::Close() {
  if (LevelComletedPanel) LevelComletedPanel->SetActive(false);
  GetEngine().scenes.LoadScene(sceneindex::kLevelSelect);
}

