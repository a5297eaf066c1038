// The rules dialog, shown when the first level opens.
#include "menus/ReglasPanelWindow.h"

#include <engine/Unicode.h>

#include "menus/PanelWindow.h"
#include "state/Translation.h"

// Puts the translated texts on the dialog and handles its closing and its sound. Awake has to run
// before SoundPlay, which uses the `saves` made there.
void ReglasPanelWindow::Awake() {
  ExpectWired("ReglasPanelWindow", {ENGINE_WIRED(ReglasPanel), ENGINE_WIRED(okTet), ENGINE_WIRED(PanelText),
                                    ENGINE_WIRED(ReglationText)});
  saves.emplace(GetEngine());
  if (okTet) okTet->text = engine::ToUpper(Translation::ForLanguage(Translation::m_ok));
  if (PanelText) PanelText->text = std::u16string(Translation::ForLanguage(Translation::m_rules));
  if (ReglationText) ReglationText->text = std::u16string(Translation::ForLanguage(Translation::m_helpText));
}

// Starts the clip and leaves the dialog active; deactivating it is left to Close.
void ReglasPanelWindow::CloseWithAnim() { panel::PlayClip(ReglasPanel, "_close"); }

void ReglasPanelWindow::Close() {
  if (ReglasPanel) ReglasPanel->SetActive(false);
}

void ReglasPanelWindow::SoundPlay() { panel::PlaySound(ReglasPanel, *saves); }

