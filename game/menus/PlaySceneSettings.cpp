// The home screen: captions, the progress line, the developer-page link and the reset offer.
#include "menus/PlaySceneSettings.h"

#include <algorithm>

#include <engine/Unicode.h>
#include <settings/BuildSettings.h>

#include "menus/PanelWindow.h"
#include "state/Translation.h"

namespace {

// Copying char by char is enough here, because decimal digits and the minus sign are ASCII and
// have the same values in UTF-16.
std::u16string Decimal(int32_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// Start loads through `saves`, so the record must exist by then.
void PlaySceneSettings::Awake() { saves.emplace(GetEngine()); }

// Only the word for "level" is put in capitals; the word between the two numbers keeps the case of
// its translation.
std::u16string PlaySceneSettings::ProgressLine(int32_t completed, int32_t levels) {
  return engine::ToUpper(Translation::ForLanguage(Translation::m_level)) + u" " + Decimal(completed) + u" " +
         std::u16string(Translation::ForLanguage(Translation::m_of)) + u" " + Decimal(levels);
}

size_t PlaySceneSettings::LanguageSlot() {
  const int32_t l = Translation::languageindex;
  return l >= 0 && l < Translation::kLanguageCount ? static_cast<size_t>(l) : 0;
}

void PlaySceneSettings::Start() {
  ExpectWired("PlaySceneSettings", {ENGINE_WIRED(ResetProgressPanel), ENGINE_WIRED(ResetButton),
                                    ENGINE_WIRED(progressText), ENGINE_WIRED(playText), ENGINE_WIRED(resetText),
                                    ENGINE_WIRED(ourGameText)});
  if (engine::Text* t = playText.Get()) t->text = std::u16string(Translation::ForLanguage(Translation::m_play));
  if (engine::Text* t = resetText.Get()) t->text = std::u16string(Translation::ForLanguage(Translation::m_reset));
  if (engine::Text* t = ourGameText.Get()) t->text = std::u16string(Translation::ForLanguage(Translation::ourgame));
  saves->LoadSave();
  // A count at or past the last level (a save from a game with more levels)
  // means every level here is done, and shows as such.
  const int32_t completed = std::clamp(saves->progress_ended_levels[LanguageSlot()], 0, std::max(indexLevel, 0));
  if (engine::Text* t = progressText.Get()) t->text = ProgressLine(completed, indexLevel);
  // Equality is enough because of the clamp: a stored 75 in a game of 60 levels has become 60. The
  // button is only ever switched on here, so the scene must build it inactive.
  if (completed == indexLevel) {
    if (engine::Object* button = ResetButton.Get()) button->SetActive(true);
  }
}

void PlaySceneSettings::ShowResetPanelWindow() {
  engine::Object* panelRoot = ResetProgressPanel.Get();
  if (!panelRoot) return;
  panelRoot->SetActive(true);
  // The clip's name is made from the panel object's own name plus this suffix, so renaming the
  // object also changes which clip is looked for.
  panel::PlayClip(panelRoot, "_start");
}

void PlaySceneSettings::OpenUrlAllOurGame() {
  // StoreUrl encodes the id itself, so it is passed as it is; encoding it here too would encode it
  // twice.
  GetEngine().browser.OpenURL(panel::StoreUrl(settings::kStoreAddress, "/store/apps/dev", settings::kDeveloperPageId));
}
