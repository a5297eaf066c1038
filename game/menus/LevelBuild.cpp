// The level select: one cell per level in order; only the level in progress opens.
#include "menus/LevelBuild.h"

#include <algorithm>

#include <engine/Unicode.h>

#include "content/LevelContent.h"
#include "menus/LevelPrefabComponent.h"
#include "sound/SoundMain.h"
#include "state/SceneIndex.h"
#include "state/Translation.h"

namespace {

// The number of words of a level in the current language.
int32_t WordsOf(const engine::Resources& resources, int32_t level) {
  const int32_t L = Translation::languageindex;
  // With no valid language the level counts as having 0 words, and langKey is never indexed out of
  // bounds.
  if (L < 0 || L >= Translation::kLanguageCount) return 0;
  LevelContent content(resources, level);
  content.LoadTextFromREesources(Translation::langKey[static_cast<size_t>(L)]);
  return static_cast<int32_t>(content.textingame.size());
}

}  // namespace

void LevelBuild::Awake() { saves.emplace(GetEngine()); }

// Cells are added in index order, so child k of Tlevel is level k. Both the scrolling below and
// LevelGreeting find a level's cell by that position, so nothing else may be placed among them.
void LevelBuild::Start() {
  ExpectWired("LevelBuild", {ENGINE_WIRED(Tlevel), ENGINE_WIRED(PrLevel), ENGINE_WIRED(chooseLevel)});
  if (chooseLevel) chooseLevel->text = std::u16string(Translation::ForLanguage(Translation::m_chooseLevel));
  colIndex = 0;
  for (int32_t i = 0; i < colLevel; ++i) {
    // The wrap comes before the cell is made, because CreateLevelClone reads colIndex for the
    // background colour.
    if (colIndex >= static_cast<int32_t>(Translation::levelCol.size())) colIndex = 0;
    const std::u16string label = std::u16string(Translation::ForLanguage(Translation::m_level)) + u" " +
                                 engine::Utf8ToUtf16(std::to_string(i + 1));
    // Folders count from 0 while labels count from 1: the cell labelled 1 takes its thumbnail from
    // "Level_0/image/1".
    const engine::PictureRef thumbnail = GetEngine().resources.LoadPicture("Level_" + std::to_string(i) + "/image/1");
    CreateLevelClone(i, label, thumbnail);
    ++colIndex;
  }
  // The level in progress in view; with every level done, the last one.
  if (engine::ScrollView* view = scroll.Get(); view && Tlevel && Tlevel->ChildCount() > 0) {
    saves->LoadSave();
    const int L = Translation::languageindex;
    const int32_t reached = L >= 0 && L < SaveValue::kLanguages ? saves->progress_ended_levels[static_cast<size_t>(L)] : 0;
    const size_t last = Tlevel->ChildCount() - 1;
    // With 60 cells and 60 levels completed, the index is held at 59. The max with 0 must come
    // before the cast, since a negative count would turn into a huge size_t and pick the last
    // cell.
    view->CentreOn(Tlevel->GetChild(std::min(static_cast<size_t>(std::max(reached, 0)), last)));
  }
}

// The cell's state comes from comparing `ind` with the number of completed levels. With 5
// completed, levels 0 to 4 are done, level 5 is in progress and levels from 6 on are locked.
void LevelBuild::CreateLevelClone(int32_t ind, const std::u16string& leveltext, const engine::PictureRef& fullImage) {
  if (!Tlevel) return;
  engine::Object* cell = GetEngine().Instantiate(PrLevel, Tlevel);
  if (!cell) return;
  auto* parts = cell->GetComponent<LevelPrefabComponent>();
  if (!parts) {
    GetEngine().log.Error("LevelBuild: the level cell template has no LevelPrefabComponent");
    return;
  }
  if (parts->levelText) parts->levelText->text = leveltext;
  if (parts->fullImage) parts->fullImage->picture = fullImage;
  for (engine::Image* o : parts->outline) o->picture = fullImage;
  if (auto* background = cell->GetComponent<engine::Image>()) {
    background->color = Translation::levelCol[static_cast<size_t>(colIndex) % Translation::levelCol.size()];
  }
  engine::Slider* slider = parts->slider;
  const int32_t words = WordsOf(GetEngine().resources, ind);
  // A slider needs a range; a level without words shows its bar empty or full.
  if (slider) slider->maxValue = static_cast<float>(std::max(words, 1));

  saves->LoadSave();
  const int L = Translation::languageindex;
  const bool known = L >= 0 && L < SaveValue::kLanguages;
  // Without a known language the count is 0, so level 0 opens, the others lock and no solved words
  // are read.
  const int32_t reached = known ? saves->progress_ended_levels[static_cast<size_t>(L)] : 0;
  auto* button = cell->GetComponentInChildren<engine::Button>();
  if (ind == reached) {
    if (button) button->interactable = true;
    if (slider && known) {
      // Entries past the level's words are not its words.
      const auto& solved = saves->saveInt[static_cast<size_t>(L)].Items();
      // A list of 12 entries in a level of 8 words is counted up to the eighth; a shorter list is
      // counted to its own end.
      const auto end = solved.begin() + std::min<std::ptrdiff_t>(std::ssize(solved), words);
      slider->value =
          static_cast<float>(std::count_if(solved.begin(), end, [](int32_t v) { return v != SaveValue::kWordOpen; }));
    }
  } else {
    if (button) button->interactable = false;
    const bool locked = ind > reached;
    // These marks are set only for completed and locked cells; the cell in progress keeps them as
    // the template has them.
    if (parts->lockIm) parts->lockIm->GameObject()->SetActive(locked);
    if (parts->check) parts->check->GameObject()->SetActive(!locked);
    if (locked) {
      if (parts->sliderFill) parts->sliderFill->color = engine::Color{0, 0, 0, 0};
    } else if (slider) {
      slider->value = slider->maxValue;  // a full bar
    }
  }
  if (button) {
    engine::Ref<LevelBuild> self(this);
    // Each cell gets this listener, and OpenLevel checks nothing itself, so `interactable` set
    // above is what separates the open level from the rest.
    button->AddListener([self, ind] {
      if (LevelBuild* build = self.Get()) build->OpenLevel(ind);
    });
  }
  if (parts->nudge) {
    // Hidden on the level in progress, where it would cover the button that opens it.
    parts->nudge->GameObject()->SetActive(ind != reached);
    engine::Ref<engine::Object> self(cell);
    parts->nudge->AddListener([self] {
      engine::Object* c = self.Get();
      if (!c) return;
      SoundMain::ClickSound(c->GetEngine());
      if (auto* anim = c->GetComponent<engine::Animation>()) anim->Play("LevelCell_shake");
    });
  }
}

void LevelBuild::OpenLevel(int32_t level) {
  SoundMain::ClickSound(GetEngine());
  // The play scene gets its level through this static, so it is set before the load is asked for.
  Translation::LevelIndex = level;
  GetEngine().scenes.LoadScene(sceneindex::kPlay);
}
