// The progress-reset dialog of the home screen: starts the current language over from its first level.
#include "menus/ResetProgressPanelWindow.h"

#include <engine/Unicode.h>

#include "menus/PanelWindow.h"
#include "menus/PlaySceneSettings.h"
#include "state/Translation.h"

// Shows the erase warning and, on ClearAllProgress, wipes the saved progress of one language.
// Awake creates `saves`, which ClearAllProgress and SoundPlay use, so it has to run first. The
// reset also updates two home screen objects, the button and the progress line, so that they match
// the save at once.
void ResetProgressPanelWindow::Awake() {
  ExpectWired("ResetProgressPanelWindow", {ENGINE_WIRED(ResetProgressPanel), ENGINE_WIRED(ResetButton),
                                           ENGINE_WIRED(progressText), ENGINE_WIRED(topText), ENGINE_WIRED(okText),
                                           ENGINE_WIRED(messageText)});
  saves.emplace(GetEngine());
  if (engine::Text* t = topText.Get()) t->text = std::u16string(Translation::ForLanguage(Translation::m_reset));
  if (engine::Text* t = okText.Get()) t->text = engine::ToUpper(Translation::ForLanguage(Translation::m_ok));
  if (engine::Text* t = messageText.Get()) t->text = std::u16string(Translation::ForLanguage(Translation::m_eraseWarning));
}

void ResetProgressPanelWindow::ClearAllProgress() {
  const int32_t language = Translation::languageindex;
  // The language indexes the per-language arrays below, so a value outside 0 to kLanguageCount - 1
  // stops here, before anything is loaded or changed.
  if (language < 0 || language >= Translation::kLanguageCount) {
    GetEngine().log.Error("ResetProgressPanelWindow: no language is active (" + std::to_string(language) +
                          "); nothing reset");
    return;
  }
  const auto l = static_cast<size_t>(language);
  // Starts from the stored record, because ValueSave also writes back what the reset leaves alone.
  saves->LoadSave();
  saves->progress_ended_levels[l] = 0;
  saves->extraLetter[l].Clear();
  saves->randomhint[l].Clear();
  saves->saveInt[l].Clear();
  saves->bighint[l].Clear();
  saves->ValueSave();
  // With zero levels completed there is nothing left to reset.
  if (engine::Object* button = ResetButton.Get()) button->SetActive(false);
  if (engine::Text* t = progressText.Get()) t->text = PlaySceneSettings::ProgressLine(0, numberLevel);
}

void ResetProgressPanelWindow::Close() {
  if (engine::Object* o = ResetProgressPanel.Get()) o->SetActive(false);
}

void ResetProgressPanelWindow::CloseWithAnim() { panel::PlayClip(ResetProgressPanel.Get(), "_close"); }

void ResetProgressPanelWindow::SoundPlay() { panel::PlaySound(ResetProgressPanel.Get(), *saves); }
