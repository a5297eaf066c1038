// The home screen (build index 1): progress, play, language, the developer page, the sound toggle and the reset dialog.
#include "scenes/HomeScene.h"

#include <algorithm>
#include <iterator>

#include "menus/AnimationInGame.h"
#include "menus/ApplicationExitAndroid.h"
#include "menus/ChooseScene.h"
#include "menus/PlaySceneSettings.h"
#include "menus/ResetProgressPanelWindow.h"
#include "menus/ScaleObj.h"
#include "scenes/LanguageMenuScene.h"
#include "sound/SoundButtonLogic.h"
#include "sound/SoundMain.h"
#include "state/SceneIndex.h"
#include "state/Translation.h"

namespace scenes {

using engine::Color;
using engine::Object;
using engine::RectTransform;
using engine::TrackProperty;
using namespace scenekit;

namespace {

// Faces of the home screen's buttons, each with the text colour that reads on it (at least 4.5:1).
struct Face {
  Color face;
  Color text;
};
constexpr Face kPlayFace{colors::kAccent, colors::kText};                           // 5.4:1
constexpr Face kLanguageFace{Color::Bytes(0, 110, 100), colors::kText};             // 6.2:1
constexpr Face kOurGamesFace{Color::Bytes(30, 100, 170), colors::kText};            // 6.1:1
constexpr Face kResetFace{Color::Bytes(160, 40, 40), colors::kText};                // 7.4:1
constexpr Face kToggleFace{colors::kBar, colors::kText};

// The column of the screen, top to bottom: centre y, height and caption size.
struct Row {
  float y;
  float height;
  int textSize;
};
constexpr float kColumnWidth = 820;
constexpr Row kTitleRow{400, 160, 110};
constexpr Row kProgressRow{640, 110, 64};
constexpr Row kPlayRow{890, 220, 96};
constexpr Row kLanguageRow{1160, 150, 60};
constexpr Row kOurGamesRow{1350, 150, 52};
constexpr Row kResetRow{1540, 150, 60};

// The sound toggle, in the top right corner.
constexpr engine::Vec2 kTogglePosition{-120, 120};
constexpr float kToggleSize = 160;
constexpr float kToggleIcon = 112;

// The reset dialog's card.
constexpr engine::Vec2 kCardSize{900, 820};
constexpr Row kCardTitle{-300, 120, 72};
constexpr Row kCardMessage{-110, 220, 56};
constexpr Row kCardOk{110, 150, 60};
constexpr Row kCardClose{290, 150, 52};
constexpr float kCardButtonWidth = 700;

// The same rows as a column table for screens of any height (gaps from the reference rows).
constexpr ColumnBlock kHeaderBlocks[] = {
    {"Title", kTitleRow.height, kTitleRow.y - kTitleRow.height / 2},
    {"TitleRule", 8, 26},
    {"ProgressText", kProgressRow.height, 71},
};
constexpr ColumnBlock kButtonBlocks[] = {
    {"PlayButton", kPlayRow.height, 85},
    {"LanguageButton", kLanguageRow.height, 85},
    {"OurGamesButton", kOurGamesRow.height, 40},
    {"ResetButton", kResetRow.height, 40},
};
constexpr float kBelowColumn = 1920 - (kResetRow.y + kResetRow.height / 2);
// Nothing of the column reaches the sound toggle's corner.
constexpr float kBelowToggle = 210;
constexpr float kColumnGap = 20;  // between the two columns of a landscape screen

// The column's labels and buttons: as wide as the column; the buttons take the rounded face of their new size.
constexpr const char* kColumnObjects[] = {"Title",          "ProgressText",   "PlayButton",
                                          "LanguageButton", "OurGamesButton", "ResetButton"};

void SetColumnWidth(Object& root, float width, const GameAssets& assets) {
  for (const char* path : kColumnObjects) {
    Object* o = root.FindPath(path);
    if (!o || o->Rect().sizeDelta.x == width) continue;
    o->Rect().sizeDelta.x = width;
    if (!o->GetComponent<engine::Button>()) continue;
    if (auto* face = o->GetComponent<engine::Image>()) face->picture = RoundFace(o->Rect().sizeDelta, assets);
  }
}

void PlaceHome(Object& root, const engine::Screen& screen, const GameAssets& assets) {
  const engine::Rect safe = screen.SafeRect();
  const float bottom = safe.y + safe.h;
  SetColumnWidth(root, screen.Landscape() ? std::min(kColumnWidth, safe.w / 2 - 2 * kColumnGap) : kColumnWidth, assets);
  if (screen.Landscape()) {
    // The header on the left, the buttons on the right, each centred in its half.
    const float half = safe.w / 2;
    PlaceColumn(root, {kHeaderBlocks, std::size(kHeaderBlocks), kHeaderBlocks[0].gapAbove},
                safe.x + half / 2 + kColumnGap / 2, safe.y, bottom);
    PlaceColumn(root, {kButtonBlocks, std::size(kButtonBlocks), kButtonBlocks[0].gapAbove},
                safe.x + half + half / 2 - kColumnGap / 2, safe.y, bottom, kBelowToggle);
  } else {
    // One column: the header's blocks, then the buttons.
    ColumnBlock all[std::size(kHeaderBlocks) + std::size(kButtonBlocks)];
    std::copy(std::begin(kHeaderBlocks), std::end(kHeaderBlocks), all);
    std::copy(std::begin(kButtonBlocks), std::end(kButtonBlocks), all + std::size(kHeaderBlocks));
    PlaceColumn(root, {all, std::size(all), kBelowColumn}, safe.x + safe.w / 2, safe.y, bottom, kBelowToggle);
  }
  if (Object* toggle = root.FindPath("SoundButton")) {
    toggle->Rect() = RectTransform::At({0, 0}, {safe.x + safe.w + kTogglePosition.x, safe.y + kTogglePosition.y},
                                       {kToggleSize, kToggleSize});
  }
  PlaceCentred(root.FindPath("ResetProgressPanel/Card"), safe.Center());
}

RectTransform ColumnRow(const Row& row) { return RectTransform::At({0.5f, 0}, {0, row.y}, {kColumnWidth, row.height}); }
RectTransform CardRow(const Row& row, float width) { return RectTransform::At({0.5f, 0.5f}, {0, row.y}, {width, row.height}); }

Object* FaceButton(Object* parent, const std::string& name, RectTransform rect, const Face& face, int textSize,
                   std::function<void()> onTap, engine::Text** caption = nullptr) {
  engine::Button* b = TextButton(parent, name, rect, u"", face.face, face.text, textSize, std::move(onTap));
  if (caption) *caption = b->GameObject()->FindPath("Text")->GetComponent<engine::Text>();
  return b->GameObject();
}

// A short press on the toggle; the end resets the scale exactly, whatever the last key left.
engine::ClipRef PopClip() {
  return ClipWithEvent("SoundButton_pop", {{"", TrackProperty::Scale, {{0, 1}, {0.08f, 0.88f}, {0.2f, 1.04f}, {0.26f, 1}}}},
                       0.26f, "ScaleO", [](Object& o) {
                         if (auto* s = o.GetComponent<ScaleObj>()) s->ScaleO();
                       });
}

void BuildSoundToggle(Object& root, const GameAssets& assets, SoundMain* soundMain) {
  Object* toggle = Panel(&root, "SoundButton", RectTransform::At({1, 0}, kTogglePosition, {kToggleSize, kToggleSize}),
                         kToggleFace.face, true);
  toggle->AddComponent<ScaleObj>();
  auto* anim = toggle->AddComponent<engine::Animation>();
  anim->AddClip(PopClip());
  Object* icon = toggle->AddChild("Icon", RectTransform::At({0.5f, 0.5f}, {0, 0}, {kToggleIcon, kToggleIcon}));
  auto* picture = icon->AddComponent<engine::Image>();
  picture->raycastTarget = false;
  picture->preserveAspect = true;
  auto* logic = toggle->AddComponent<SoundButtonLogic>();
  logic->soundbutton = picture;
  logic->soundImage = {assets.Picture("sound_on"), assets.Picture("sound_off")};
  engine::Ref<SoundButtonLogic> logicRef(logic);
  engine::Ref<SoundMain> soundRef(soundMain);
  engine::Ref<engine::Animation> animRef(anim);
  toggle->AddComponent<engine::Button>()->AddListener([logicRef, soundRef, animRef] {
    if (SoundButtonLogic* l = logicRef.Get()) l->ButtonSounsActive();
    // Turning the sound on answers with a click; turning it off is silent.
    if (SoundMain* s = soundRef.Get()) s->SoundForButton();
    if (engine::Animation* a = animRef.Get()) a->Play("SoundButton_pop");
  });
}

// The confirmation dialog: inactive until the reset button shows it.
ResetProgressPanelWindow* BuildResetPanel(Object& root, const GameAssets& assets) {
  Object* panelRoot = Panel(&root, "ResetProgressPanel", RectTransform::Fill(), colors::kDim, true);
  panelRoot->AddComponent<engine::AudioSource>()->clip = assets.Sound("click");
  panelRoot->AddComponent<AnimationInGame>();  // the closing clip's end hides the dialog
  auto* window = panelRoot->AddComponent<ResetProgressPanelWindow>();
  window->ResetProgressPanel = panelRoot;

  Object* card = Panel(panelRoot, "Card", RectTransform::At({0.5f, 0.5f}, {0, 0}, kCardSize), colors::kDialog, true);
  window->topText = Label(card, "Title", CardRow(kCardTitle, kCardSize.x - 80), u"", kCardTitle.textSize,
                          colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  window->messageText = Label(card, "Message", CardRow(kCardMessage, kCardSize.x - 100), u"", kCardMessage.textSize,
                              colors::kDialogText);
  engine::Ref<ResetProgressPanelWindow> self(window);
  engine::Text* ok = nullptr;
  FaceButton(card, "OkButton", CardRow(kCardOk, kCardButtonWidth), kResetFace, kCardOk.textSize,
             [self] {
               if (ResetProgressPanelWindow* w = self.Get()) {
                 w->SoundPlay();
                 w->ClearAllProgress();
                 w->CloseWithAnim();
               }
             },
             &ok);
  window->okText = ok;
  engine::Text* close = nullptr;
  FaceButton(card, "CloseButton", CardRow(kCardClose, kCardButtonWidth), kToggleFace, kCardClose.textSize,
             [self] {
               if (ResetProgressPanelWindow* w = self.Get()) {
                 w->SoundPlay();
                 w->CloseWithAnim();
               }
             },
             &close);
  close->text = std::u16string(Translation::ForLanguage(Translation::m_close));

  auto* anim = panelRoot->AddComponent<engine::Animation>();
  anim->AddClip(Clip("ResetProgressPanel_start", {{"Card", TrackProperty::Scale, {{0, 0.6f}, {0.18f, 1.04f}, {0.24f, 1}}},
                                                  {"", TrackProperty::Alpha, {{0, 0}, {0.18f, 0.67f}}}}));
  anim->AddClip(ClipWithEvent("ResetProgressPanel_close",
                              {{"Card", TrackProperty::Scale, {{0, 1}, {0.2f, 0.6f}}},
                               {"", TrackProperty::Alpha, {{0, 0.67f}, {0.2f, 0}}}},
                              0.2f, "HideObject", [](Object& o) {
                                if (auto* h = o.GetComponent<AnimationInGame>()) h->HideObject();
                              }));
  panelRoot->SetActive(false);
  return window;
}

// Wraps a button's action so that it first refreshes the sound switch and clicks.
std::function<void()> WithClick(SoundMain* soundMain, std::function<void()> action) {
  return [click = engine::Ref<SoundMain>(soundMain), action = std::move(action)] {
    if (SoundMain* s = click.Get()) s->SoundForButton();
    action();
  };
}

// The game's name over the progress line.
engine::Text* BuildHeader(Object& root) {
  Label(&root, "Title", ColumnRow(kTitleRow), u"Photo Words", kTitleRow.textSize, colors::kText,
        engine::TextAnchor::MiddleCenter, true);
  Panel(&root, "TitleRule", RectTransform::At({0.5f, 0}, {0, kTitleRow.y + 110}, {360, 8}), colors::kCoin);
  return Label(&root, "ProgressText", ColumnRow(kProgressRow), u"", kProgressRow.textSize, colors::kText,
               engine::TextAnchor::MiddleCenter, true);
}

// A button that opens a scene through its own ChooseScene.
Object* SceneButton(Object& root, const std::string& name, const Row& row, const Face& face, int32_t target,
                    bool forgetLanguage, SoundMain* soundMain, engine::Text** caption) {
  Object* button = FaceButton(&root, name, ColumnRow(row), face, row.textSize, {}, caption);
  auto* choose = button->AddComponent<ChooseScene>();
  choose->sceneindex = target;
  button->GetComponent<engine::Button>()->AddListener(
      WithClick(soundMain, [forgetLanguage, ref = engine::Ref<ChooseScene>(choose)] {
        if (ChooseScene* c = ref.Get()) forgetLanguage ? c->OpenLangScene() : c->OpenScene();
      }));
  return button;
}

// The column of buttons: play, change language, the developer page, and the reset offer (hidden).
void BuildButtonColumn(Object& root, const GameAssets& assets, PlaySceneSettings* settings, SoundMain* soundMain) {
  engine::Text* caption = nullptr;
  SceneButton(root, "PlayButton", kPlayRow, kPlayFace, sceneindex::kLevelSelect, false, soundMain, &caption);
  settings->playText = caption;

  Object* language = SceneButton(root, "LanguageButton", kLanguageRow, kLanguageFace, sceneindex::kLanguageMenu, true,
                                 soundMain, &caption);
  // The globe says what the button is for; the caption is the language in use.
  caption->text = std::u16string(Translation::ForLanguage(Translation::language));
  caption->GameObject()->Rect().anchoredPosition = {40, 0};
  // Straight on the button's face: the picture's own ground is transparent.
  Icon(language, "Globe", RectTransform::At({0, 0.5f}, {85, 0}, {108, 108}), assets.Picture("language"));

  engine::Ref<PlaySceneSettings> settingsRef(settings);
  FaceButton(&root, "OurGamesButton", ColumnRow(kOurGamesRow), kOurGamesFace, kOurGamesRow.textSize,
             WithClick(soundMain, [settingsRef] {
               if (PlaySceneSettings* s = settingsRef.Get()) s->OpenUrlAllOurGame();
             }),
             &caption);
  settings->ourGameText = caption;

  Object* reset = FaceButton(&root, "ResetButton", ColumnRow(kResetRow), kResetFace, kResetRow.textSize,
                             WithClick(soundMain, [settingsRef] {
                               if (PlaySceneSettings* s = settingsRef.Get()) s->ShowResetPanelWindow();
                             }),
                             &caption);
  settings->resetText = caption;
  settings->ResetButton = reset;
  reset->SetActive(false);
}

}  // namespace

void BuildHomeScene(Object& root, const GameAssets& assets, int levels) {
  Panel(&root, "Background", RectTransform::Fill(), colors::kBackground);
  AddMenuSound(root, assets);
  auto* soundMain = root.FindPath("SoundSwitch")->GetComponent<SoundMain>();

  auto* settings = root.AddChild("HomeController")->AddComponent<PlaySceneSettings>();
  settings->indexLevel = levels;
  settings->progressText = BuildHeader(root);
  BuildButtonColumn(root, assets, settings, soundMain);
  BuildSoundToggle(root, assets, soundMain);
  root.AddChild("BackKey")->AddComponent<ApplicationExitAndroid>();

  // Last, so that the dialog covers the whole screen.
  ResetProgressPanelWindow* window = BuildResetPanel(root, assets);
  window->ResetButton = settings->ResetButton;
  window->progressText = settings->progressText;
  window->numberLevel = levels;
  settings->ResetProgressPanel = window->GameObject();
  RoundButtons(&root, assets);
  Round(window->GameObject()->FindPath("Card"), assets);
  PlaceOnEveryScreen(root, [assets](Object& scene, const engine::Screen& screen) { PlaceHome(scene, screen, assets); });
}

}  // namespace scenes
