// The rate dialog: offers the game's store page once a level is complete.
#include "menus/RatePanelWindow.h"

#include <settings/BuildSettings.h>

#include "menus/PanelWindow.h"
#include "state/Translation.h"

// Puts the translated texts on the dialog, opens the store page and hides the dialog again. Awake
// creates `saves`, which OpenUrl and SoundPlay use, so it has to run before either. CloseWithAnim
// only plays a clip; Close is what deactivates the dialog.
void RatePanelWindow::Awake() {
  ExpectWired("RatePanelWindow", {ENGINE_WIRED(RatePanel), ENGINE_WIRED(panelText), ENGINE_WIRED(rateText),
                                  ENGINE_WIRED(laterText), ENGINE_WIRED(fullText)});
  saves.emplace(GetEngine());
  const std::u16string rate(Translation::ForLanguage(Translation::m_rate));
  if (panelText) panelText->text = rate;
  if (rateText) rateText->text = rate;
  if (laterText) laterText->text = std::u16string(Translation::ForLanguage(Translation::m_close));
  if (fullText) fullText->text = std::u16string(Translation::ForLanguage(Translation::m_rateInvitationStart));
}

void RatePanelWindow::OpenUrl() {
  GetEngine().browser.OpenURL(panel::StoreUrl(settings::kStoreAddress, "/store/apps/details", gpURL));
  // Loads before setting the flag, so that saving does not put back older values kept from an
  // earlier load.
  saves->LoadSave();
  saves->rate = true;
  saves->ValueSave();
}

void RatePanelWindow::CloseWithAnim() { panel::PlayClip(RatePanel, "_close"); }

void RatePanelWindow::Close() {
  if (RatePanel) RatePanel->SetActive(false);
}

void RatePanelWindow::SoundPlay() { panel::PlaySound(RatePanel, *saves); }

