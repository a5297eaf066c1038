// The language menu: passes a stored language on to the home screen, or offers one button per language.
#include "menus/LanguageButton.h"

#include "progress/SavesXMLLogic.h"
#include "sound/SoundMain.h"
#include "state/SceneIndex.h"
#include "state/Translation.h"

namespace {

constexpr int32_t kNoLanguage = SaveValue::kNoLanguage;

}  // namespace

void LanguageButton::Awake() { saves.emplace(GetEngine()); }

void LanguageButton::Start() {
  ExpectWired("LanguageButton", {ENGINE_WIRED(langTransform), ENGINE_WIRED(langPrefab)});
  engine::Engine& e = GetEngine();
  // Anything at the path is the player's save, even one that cannot be read:
  // it is never taken for a first start and written over.
  if (e.files.Present(SavesXMLLogic::Path(e.files))) {
    saves->LoadSave();
    int32_t stored = saves->lanindex;
    // A language the game does not have would index every per-language table
    // out of bounds; the player simply chooses again.
    if (stored < kNoLanguage || stored >= Translation::kLanguageCount) {
      e.log.Error("LanguageButton: the stored language " + std::to_string(stored) +
                  " is not one of the game's; the menu asks again");
      stored = kNoLanguage;
    }
    Translation::languageindex = stored;
    if (stored != kNoLanguage) e.scenes.LoadScene(sceneindex::kHome);
  } else {
    // The first start of the game: the one place that creates the save file.
    saves->ValueSave();
  }
  if (col.empty()) {
    e.log.Error("LanguageButton: no button colours; the buttons stay white");
    col.push_back(engine::Color::White());
  }
  for (int32_t i = 0; i < Translation::kLanguageCount; ++i) {
    if (indexcolor >= static_cast<int32_t>(col.size())) indexcolor = 0;
    InstantiateLanguage(std::u16string(Translation::language[static_cast<size_t>(i)]), i,
                        col[static_cast<size_t>(indexcolor)]);
    ++indexcolor;
  }
}

void LanguageButton::InstantiateLanguage(const std::u16string& lantext, int32_t index, engine::Color color) {
  engine::Object* copy = GetEngine().Instantiate(langPrefab, langTransform.Get());
  if (!copy) return;
  if (auto* label = copy->GetComponentInChildren<engine::Text>()) label->text = lantext;
  if (auto* image = copy->GetComponentInChildren<engine::Image>()) image->color = color;
  if (auto* button = copy->GetComponentInChildren<engine::Button>()) {
    engine::Ref<LanguageButton> self(this);
    button->AddListener([self, index] {
      if (LanguageButton* menu = self.Get()) menu->Choose(index);
    });
  }
}

void LanguageButton::Choose(int32_t index) {
  engine::Engine& e = GetEngine();
  e.log.Info(std::to_string(index));
  SoundMain::ClickSound(e);
  Translation::languageindex = index;
  saves->LoadSave();
  saves->lanindex = index;
  saves->ValueSave();
  e.scenes.LoadScene(sceneindex::kHome);
}
