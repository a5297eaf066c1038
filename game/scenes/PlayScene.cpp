// The play scene (build index 3): photo board, answer row, tile pool, labels and the level's dialogs.
#include "scenes/PlayScene.h"

#include "ads/AdMAnager.h"
#include "board/ButtonEmptyPrefab.h"
#include "board/CreateButtonEmptyLetters.h"
#include "board/CreateButtonWithText.h"
#include "board/MainLogic.h"
#include "board/PrefabComponents.h"
#include "hints/HintLogic.h"
#include "hints/HintPanelWindow.h"
#include "hints/SkipWord.h"
#include "hints/TrueGameObject.h"
#include "menus/ApplicationExitAndroid.h"
#include "menus/LevelComletedPanelWindow.h"
#include "menus/RatePanelWindow.h"
#include "menus/ReglasPanelWindow.h"
#include "photos/CreateButtonWithImage.h"
#include "photos/ImageComponents.h"
#include "sound/SoundMain.h"
#include "sound/WinSound.h"
#include "state/Translation.h"

#include <engine/Unicode.h>
#include <settings/BuildSettings.h>

namespace scenes {

using engine::Color;
using engine::Object;
using engine::RectTransform;
using engine::TrackProperty;
using namespace scenekit;

namespace {

// Placement of a fixed-size block at the top centre of the canvas, `y` being its centre.
RectTransform TopCentre(float y, float w, float h) { return RectTransform::At({0.5f, 0}, {0, y}, {w, h}); }

RectTransform Inset(float by) {
  RectTransform r = RectTransform::Fill();
  r.sizeDelta = {-2 * by, -2 * by};
  return r;
}

// A dialog root: a dimmed full-screen blocker holding a card, inactive, with
// its "_start" clip (the card pops in) and, when `onClosed` is given, its
// "_close" clip (the card shrinks away) whose end calls `onClosed`.
Object* DialogRoot(Object* root, const std::string& name, float cardHeight, Object** card,
                   std::function<void(Object&)> onClosed = {}) {
  Object* dialog = Panel(root, name, RectTransform::Fill(), colors::kDim, true);
  dialog->SetActive(false);
  *card = Panel(dialog, "Card", RectTransform::At({0.5f, 0.5f}, {0, 0}, {900, cardHeight}), colors::kDialog, true);
  auto* anim = dialog->AddComponent<engine::Animation>();
  anim->AddClip(Clip(name + "_start", {{"Card", TrackProperty::Scale, {{0, 0.6f}, {0.12f, 1.05f}, {0.2f, 1}}},
                                       {"", TrackProperty::Alpha, {{0, 0}, {0.15f, 0.66f}}}}));
  if (onClosed) {
    anim->AddClip(ClipWithEvent(name + "_close",
                                {{"Card", TrackProperty::Scale, {{0, 1}, {0.15f, 0.5f}}},
                                 {"", TrackProperty::Alpha, {{0, 0.66f}, {0.15f, 0}}}},
                                0.15f, "Close", std::move(onClosed)));
  }
  return dialog;
}

// The end of a dialog's "_close" clip: its window component hides it.
template <class Window>
std::function<void(Object&)> ClosedBy() {
  return [](Object& self) {
    if (auto* w = self.GetComponent<Window>()) w->Close();
  };
}

// The rewarded-video offer in the bottom bar: a coin, "+20" and a play mark.
// Hidden until the ad manager has a video ready; it pops in with "ADSButton_start".
Object* VideoButton(Object* bar, const GameAssets& assets, AdMAnager* ads) {
  // A light face, so that the golden coin stands out.
  engine::Button* button = TextButton(bar, "ADSButton", RectTransform::At({0.5f, 0.5f}, {0, 0}, {320, 130}), u"",
                                      colors::kSlot, colors::kSlotText, 56, {});
  Object* o = button->GameObject();
  o->FindPath("Text")->SetActive(false);
  Object* coin = o->AddChild("CoinIcon", RectTransform::At({0, 0.5f}, {64, 0}, {96, 96}));
  auto* coinImage = coin->AddComponent<engine::Image>();
  coinImage->picture = assets.Picture("coin");
  coinImage->raycastTarget = false;
  coinImage->preserveAspect = true;
  Label(o, "Amount", RectTransform::At({0, 0.5f}, {180, 0}, {130, 110}),
        u"+" + engine::Utf8ToUtf16(std::to_string(AdMAnager::kVideoReward)), 56, colors::kSlotText,
        engine::TextAnchor::MiddleCenter, true);
  Label(o, "Play", RectTransform::At({1, 0.5f}, {-42, 0}, {60, 110}), u"▶", 44, colors::kSlotText,
        engine::TextAnchor::MiddleCenter, true);
  auto* anim = o->AddComponent<engine::Animation>();
  anim->AddClip(Clip("ADSButton_start", {{"", TrackProperty::Scale, {{0, 0}, {0.15f, 1.12f}, {0.25f, 1}}}}));
  engine::Ref<AdMAnager> manager(ads);
  button->AddListener([manager] {
    if (AdMAnager* m = manager.Get()) {
      SoundMain::ClickSound(m->GetEngine());
      m->ShowVideoAD();
    }
  });
  o->SetActive(false);
  return o;
}

}  // namespace

engine::Template TileTemplate() {
  return {"Buttontext", [](Object& tile) {
            auto* edge = tile.AddComponent<engine::Image>();
            edge->color = colors::kTileEdge;
            tile.AddComponent<engine::Button>();
            auto* pc = tile.AddComponent<PrefabComponents>();
            pc->tileBut = &tile;
            pc->border = edge;
            Object* face = Panel(&tile, "Full", Inset(6), colors::kTileFace);
            pc->fullImage = face->GetComponent<engine::Image>();
            RectTransform shadow = Inset(6);
            shadow.anchoredPosition = {0, 6};
            pc->textDown = Label(&tile, "TextDown", shadow, u"", 90, colors::kTileShadow, engine::TextAnchor::MiddleCenter, true);
            pc->textBut = Label(&tile, "TextBut", Inset(6), u"", 90, Translation::upTextColor, engine::TextAnchor::MiddleCenter, true);
            pc->nameAnim = {"Buttontext_start", "Buttontext_shake"};

            auto* anim = tile.AddComponent<engine::Animation>();
            anim->AddClip(Clip("Buttontext_start", {{"", TrackProperty::Scale, {{0, 0}, {0.12f, 1.12f}, {0.2f, 1}}}}));
            // Placed: the tile dims where it stands; taken back: it lights up again.
            anim->AddClip(Clip("Buttontext_one", {{"Full", TrackProperty::Alpha, {{0, 1}, {0.12f, 0.3f}}},
                                                  {"TextBut", TrackProperty::Alpha, {{0, 1}, {0.12f, 0.3f}}},
                                                  {"TextDown", TrackProperty::Alpha, {{0, 1}, {0.12f, 0.3f}}}}));
            anim->AddClip(Clip("Buttontext_two", {{"Full", TrackProperty::Alpha, {{0, 0.3f}, {0.12f, 1}}},
                                                  {"TextBut", TrackProperty::Alpha, {{0, 0.3f}, {0.12f, 1}}},
                                                  {"TextDown", TrackProperty::Alpha, {{0, 0.3f}, {0.12f, 1}}}}));
            anim->AddClip(Clip("Buttontext_shake",
                               {{"", TrackProperty::OffsetX, {{0, 0}, {0.06f, -14}, {0.18f, 14}, {0.26f, -6}, {0.3f, 0}}}}));
          }};
}

engine::Template SlotTemplate() {
  return {"EmptyTile", [](Object& slotObj) {
            auto* img = slotObj.AddComponent<engine::Image>();
            img->color = colors::kSlot;
            slotObj.AddComponent<engine::Button>();
            auto* slot = slotObj.AddComponent<ButtonEmptyPrefab>();
            slot->word = Label(&slotObj, "Word", RectTransform::Fill(), u"", 90, colors::kSlotText,
                               engine::TextAnchor::MiddleCenter, true);
            auto* anim = slotObj.AddComponent<engine::Animation>();
            anim->AddClip(Clip("EmptyTile_start", {{"", TrackProperty::Scale, {{0, 0}, {0.15f, 1}}}}));
            // A letter arrives: the slot pulses and shows it; it leaves: the letter fades out.
            anim->AddClip(Clip("EmptyTile_one", {{"", TrackProperty::Scale, {{0, 1}, {0.07f, 1.15f}, {0.15f, 1}}},
                                                 {"Word", TrackProperty::Alpha, {{0, 1}}}}));
            anim->AddClip(Clip("EmptyTile_two", {{"Word", TrackProperty::Alpha, {{0, 1}, {0.1f, 0}}}}));
          }};
}

engine::Template PhotoCellTemplate() {
  return {"ImageObject", [](Object& cell) {
            cell.AddComponent<engine::Image>()->color = Color::White();  // the frame
            auto* ic = cell.AddComponent<ImageComponents>();
            // Pictures may be transparent: a light card keeps the frame's colour to the frame.
            Panel(&cell, "Backdrop", Inset(8), colors::kSlot);
            Object* photo = cell.AddChild("Photo", Inset(8));
            ic->imageObject = photo;
            ic->image = photo->AddComponent<engine::Image>();
            ic->image->preserveAspect = false;
            photo->AddComponent<engine::Button>();
            auto* photoAnim = photo->AddComponent<engine::Animation>();
            photoAnim->AddClip(Clip("ImageObject_start", {{"", TrackProperty::Scale, {{0, 0}, {0.12f, 1.08f}, {0.2f, 1}}}}));
            photoAnim->AddClip(Clip("ImageObject_imsolved", {{"", TrackProperty::Alpha, {{0, 1}, {0.3f, 0.55f}}}}));
            Object* mark = Panel(&cell, "Solved", RectTransform::At({1, 1}, {-30, -30}, {56, 56}), colors::kAccent);
            Label(mark, "Check", RectTransform::Fill(), u"✓", 44, colors::kText, engine::TextAnchor::MiddleCenter, true);
            ic->imSolved = mark->GetComponent<engine::Image>();
            mark->SetActive(false);
            auto* anim = cell.AddComponent<engine::Animation>();
            anim->AddClip(Clip("ImageObject_chooseim", {{"", TrackProperty::Scale, {{0, 1}, {0.1f, 1.1f}, {0.22f, 1}}}}));
            anim->AddClip(Clip("ImageObject_imsolved", {{"", TrackProperty::Scale, {{0, 1}, {0.1f, 1.12f}, {0.25f, 1}}}}));
          }};
}

void BuildPlayScene(Object& root, const GameAssets& assets) {
  Panel(&root, "Background", RectTransform::Fill(), colors::kBackground);

  // Top bar: level, coins, progress.
  Object* bar = Panel(&root, "TopBar", TopCentre(70, 1080, 140), colors::kBar);
  engine::Text* levelText =
      Label(bar, "LevelText", RectTransform::At({0, 0.5f}, {230, 0}, {380, 100}), u"", 52, colors::kText,
            engine::TextAnchor::MiddleLeft, true);
  Object* coinBox = Panel(bar, "Coins", RectTransform::At({1, 0.5f}, {-170, 0}, {280, 96}), colors::kBackground);
  Panel(coinBox, "CoinIcon", RectTransform::At({0, 0.5f}, {48, 0}, {64, 64}), colors::kCoin);
  engine::Text* coinsText = Label(coinBox, "CoinsText", RectTransform::At({0, 0.5f}, {170, 0}, {170, 90}), u"", 52,
                                  colors::kCoin, engine::TextAnchor::MiddleLeft, true);
  engine::Text* progressText =
      Label(&root, "ProgressText", TopCentre(180, 1000, 60), u"", 40, colors::kMuted, engine::TextAnchor::MiddleCenter);

  // Photo board.
  // Five columns of 180: a level of 20 photos fills four rows.
  Object* photoGrid = root.AddChild("PhotoGrid", TopCentre(595, 1040, 760));
  auto* photoLayout = photoGrid->AddComponent<engine::GridLayout>();
  photoLayout->cellSize = {180, 180};
  photoLayout->spacing = {12, 12};
  photoLayout->constraintCount = 5;
  photoLayout->centerVertically = true;

  // Answer row, its feedback flash, and the tile pool.
  Object* answerRow = root.AddChild("AnswerRow", TopCentre(1080, 1064, 190));
  auto* rowLayout = answerRow->AddComponent<engine::GridLayout>();
  rowLayout->spacing = {4, 0};
  rowLayout->constraintCount = 28;
  rowLayout->centerVertically = true;
  Object* accept = Panel(&root, "AcceptAnswer", TopCentre(1080, 1080, 210), Color::Clear());
  auto* acceptAnim = accept->AddComponent<engine::Animation>();
  acceptAnim->AddClip(Clip("AcceptAnswer_green", {{"", TrackProperty::ColorR, {{0, 0.29f}}},
                                                  {"", TrackProperty::ColorG, {{0, 0.9f}}},
                                                  {"", TrackProperty::ColorB, {{0, 0.47f}}},
                                                  {"", TrackProperty::Alpha, {{0, 0}, {0.12f, 0.55f}, {0.5f, 0}}}}));
  acceptAnim->AddClip(Clip("AcceptAnswer_red", {{"", TrackProperty::ColorR, {{0, 0.95f}}},
                                                {"", TrackProperty::ColorG, {{0, 0.2f}}},
                                                {"", TrackProperty::ColorB, {{0, 0.2f}}},
                                                {"", TrackProperty::Alpha, {{0, 0}, {0.08f, 0.6f}, {0.2f, 0.1f}, {0.3f, 0.6f}, {0.55f, 0}}}}));

  Object* pool = root.AddChild("TilePool", TopCentre(1430, 1064, 390));
  auto* poolLayout = pool->AddComponent<engine::GridLayout>();
  poolLayout->spacing = {8, 12};
  poolLayout->centerVertically = true;

  // Bottom bar: hints, the video offer and skip, above the advert banner's strip.
  Object* bottom =
      Panel(&root, "BottomBar", RectTransform::At({0.5f, 1}, {0, -80 - kBannerStripHeight}, {1080, 160}), colors::kBar);

  // The shared click sound; SoundMain refreshes the sound switch as the scene opens.
  Object* soundObj = root.AddChild("soundgameobj");
  soundObj->AddComponent<engine::AudioSource>()->clip = assets.Sound("click");
  soundObj->AddComponent<SoundMain>();

  root.AddChild("BackKey")->AddComponent<ApplicationExitAndroid>();

  // The play controller. Its components start in this order, which is the
  // order the scene opens in: word controller, tile pool and photo board, answer row.
  Object* ctrl = root.AddChild("PlayController");
  auto* mainLogic = ctrl->AddComponent<MainLogic>();
  auto* tiles = ctrl->AddComponent<CreateButtonWithText>();
  auto* photos = ctrl->AddComponent<CreateButtonWithImage>();
  auto* row = ctrl->AddComponent<CreateButtonEmptyLetters>();
  auto* skip = ctrl->AddComponent<SkipWord>();
  auto* hints = ctrl->AddComponent<HintLogic>();
  auto* win = ctrl->AddComponent<WinSound>();
  auto* winSource = ctrl->AddComponent<engine::AudioSource>();
  winSource->clip = assets.Sound("win");
  win->sou.AddListener([winSource] { winSource->Play(); });
  auto* ads = ctrl->AddComponent<AdMAnager>();

  tiles->trText = pool;
  hints->tile = pool;
  tiles->prText = TileTemplate();
  row->trEmpty = answerRow;
  row->prEmpty = SlotTemplate();
  photos->trInst = photoGrid;
  photos->gmImst = PhotoCellTemplate();
  mainLogic->panelfortiles = pool;
  mainLogic->AcceptAnswer = accept;
  mainLogic->progresText = progressText;
  mainLogic->levelindexText = levelText;
  mainLogic->coinsText = coinsText;

  engine::Button* hintButton = TextButton(bottom, "HintButton", RectTransform::At({0, 0.5f}, {150, 0}, {240, 130}),
                                          u"?", colors::kCoin, colors::kSlotText, 64, {});
  TextButton(bottom, "SkipButton", RectTransform::At({1, 0.5f}, {-150, 0}, {240, 130}), u"▶▶", colors::kAccent,
             colors::kText, 56, [skip] { skip->Skip(); });
  ads->VIDEOButtons = {VideoButton(bottom, assets, ads)};

  // Touch blocker for the photo intro; above the board, below the zoom and the dialogs.
  Object* blocker = Panel(&root, "TouchBlocker", RectTransform::Fill(), Color::Clear(), true);
  photos->doNotPanel = blocker;

  // Zoomed photo.
  Object* zoom = Panel(&root, "BigImagePanel", RectTransform::Fill(), colors::kDim, true);
  Object* rest = Panel(zoom, "BigImagePosition", RectTransform::At({0.5f, 0.5f}, {0, -120}, {8, 8}), Color::Clear());
  Object* big = Panel(zoom, "BigImage", RectTransform::At({0.5f, 0.5f}, {0, -120}, {900, 900}), Color::White(), true);
  big->AddComponent<engine::Button>();
  auto* zoomAnim = zoom->AddComponent<engine::Animation>();
  zoomAnim->AddClip(Clip("BigImagePanel_start", {{"BigImage", TrackProperty::Scale, {{0, 0}, {0.25f, 1}}},
                                                 {"", TrackProperty::Alpha, {{0, 0}, {0.25f, 0.66f}}}}));
  zoomAnim->AddClip(Clip("BigImagePanel_end", {{"BigImage", TrackProperty::Scale, {{0, 1}, {0.2f, 0}}},
                                               {"", TrackProperty::Alpha, {{0, 0.66f}, {0.2f, 0}}},
                                               {"", TrackProperty::Active, {{0, 1}, {0.2f, 0}}}}));
  zoom->SetActive(false);
  photos->bigimage = big->GetComponent<engine::Image>();
  photos->bigImageposition = rest->GetComponent<engine::Image>();
  photos->BigImagePanel = zoom;

  // The level's dialogs. Each fills its labels when it is first shown.
  Object* card = nullptr;
  Object* solvedPanel = DialogRoot(&root, "LevelComletedPanel", 520, &card);
  auto* solved = solvedPanel->AddComponent<LevelComletedPanelWindow>();
  solved->LevelComletedPanel = solvedPanel;
  solved->bravoText = Label(card, "Praise", RectTransform::At({0.5f, 0}, {0, 150}, {820, 160}), u"", 72,
                            colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  engine::Button* next = TextButton(card, "NextButton", RectTransform::At({0.5f, 1}, {0, -110}, {420, 130}), u"",
                                    colors::kAccent, colors::kText, 56, {});
  solved->nextText = next->GameObject()->FindPath("Text")->GetComponent<engine::Text>();
  next->AddListener([solved, mainLogic] {
    solved->CloseWithAnim();
    mainLogic->NextWord();
  });
  mainLogic->LevelComletedPanel = solvedPanel;

  Object* rulesPanel = DialogRoot(&root, "ReglasPanel", 900, &card, ClosedBy<ReglasPanelWindow>());
  auto* rules = rulesPanel->AddComponent<ReglasPanelWindow>();
  rulesPanel->AddComponent<engine::AudioSource>()->clip = assets.Sound("panel");
  rules->ReglasPanel = rulesPanel;
  rules->PanelText = Label(card, "Title", RectTransform::At({0.5f, 0}, {0, 100}, {820, 100}), u"", 64,
                           colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  rules->ReglationText = Label(card, "Body", RectTransform::At({0.5f, 0}, {0, 420}, {800, 480}), u"", 48,
                               colors::kDialogText, engine::TextAnchor::UpperCenter);
  engine::Button* ok = TextButton(card, "OkButton", RectTransform::At({0.5f, 1}, {0, -110}, {360, 130}), u"",
                                  colors::kAccent, colors::kText, 56, {});
  rules->okTet = ok->GameObject()->FindPath("Text")->GetComponent<engine::Text>();
  ok->AddListener([rules] {
    rules->SoundPlay();
    rules->CloseWithAnim();
  });
  mainLogic->ReglasPanel = rulesPanel;

  Object* ratePanel = DialogRoot(&root, "RatePanel", 760, &card, ClosedBy<RatePanelWindow>());
  auto* rate = ratePanel->AddComponent<RatePanelWindow>();
  ratePanel->AddComponent<engine::AudioSource>()->clip = assets.Sound("panel");
  rate->RatePanel = ratePanel;
  rate->gpURL = settings::kStoreId;
  rate->panelText = Label(card, "Title", RectTransform::At({0.5f, 0}, {0, 100}, {820, 100}), u"", 64,
                          colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  rate->fullText = Label(card, "Body", RectTransform::At({0.5f, 0}, {0, 290}, {800, 240}), u"", 48, colors::kDialogText);
  engine::Button* rateButton = TextButton(card, "RateButton", RectTransform::At({0.5f, 1}, {-210, -110}, {380, 130}),
                                          u"", colors::kAccent, colors::kText, 48, {});
  rate->rateText = rateButton->GameObject()->FindPath("Text")->GetComponent<engine::Text>();
  rateButton->AddListener([rate] {
    rate->SoundPlay();
    rate->OpenUrl();
    rate->CloseWithAnim();
  });
  engine::Button* later = TextButton(card, "CloseButton", RectTransform::At({0.5f, 1}, {210, -110}, {380, 130}), u"",
                                     colors::kMuted, colors::kText, 48, {});
  rate->laterText = later->GameObject()->FindPath("Text")->GetComponent<engine::Text>();
  later->AddListener([rate] {
    rate->SoundPlay();
    rate->CloseWithAnim();
  });
  mainLogic->RatePanel = ratePanel;

  // The hint offers: a row per hint, each taken at once and the panel closed.
  Object* hintPanel = DialogRoot(&root, "HintPanel", 760, &card, ClosedBy<HintPanelWindow>());
  hintPanel->AddComponent<engine::AudioSource>()->clip = assets.Sound("panel");
  auto* offers = hintPanel->AddComponent<HintPanelWindow>();
  offers->HintPanel = hintPanel;
  offers->PanelText = Label(card, "Title", RectTransform::At({0.5f, 0}, {0, 90}, {700, 100}), u"", 64,
                            colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  TextButton(card, "CloseButton", RectTransform::At({1, 0}, {-70, 70}, {96, 96}), u"✕", colors::kMuted, colors::kText,
             48, [offers] {
               offers->SoundPlay();
               offers->CloseWithAnim();
             });
  const std::function<void()> take[HintPanelWindow::kRows] = {[hints] { hints->SmallHint(false); },
                                                              [hints] { hints->BgHint(); },
                                                              [hints] { hints->Shuffle(); }};
  for (size_t i = 0; i < HintPanelWindow::kRows; ++i) {
    Object* offer = Panel(card, "Offer" + std::to_string(i),
                          RectTransform::At({0.5f, 0}, {0, 250 + 190.0f * static_cast<float>(i)}, {820, 170}),
                          colors::kSlot, true);
    offer->AddComponent<engine::Button>()->AddListener([offers, action = take[i]] {
      offers->SoundPlay();
      action();
      offers->CloseWithAnim();
    });
    offers->BigText[i] = Label(offer, "Verb", RectTransform::At({0, 0}, {300, 60}, {560, 80}), u"", 54,
                               colors::kDialogText, engine::TextAnchor::MiddleLeft, true);
    offers->SmallText[i] = Label(offer, "Object", RectTransform::At({0, 0}, {300, 125}, {560, 60}), u"", 40,
                                 colors::kSlotText, engine::TextAnchor::MiddleLeft);
    Object* price = Panel(offer, "Price", RectTransform::At({1, 0.5f}, {-130, 0}, {220, 110}), colors::kBar);
    if (i < 2) Panel(price, "CoinIcon", RectTransform::At({0, 0.5f}, {40, 0}, {48, 48}), colors::kCoin);
    offers->CoinsText[i] =
        Label(price, "CoinsText", RectTransform::At({0, 0.5f}, {i < 2 ? 135.0f : 110.0f, 0}, {i < 2 ? 150.0f : 210.0f, 90}),
              u"", i < 2 ? 48 : 36, colors::kCoin, engine::TextAnchor::MiddleCenter, true);
  }
  auto* opener = hintButton->GameObject()->AddComponent<TrueGameObject>();
  opener->game = hintPanel;
  hintButton->AddListener([opener] {
    SoundMain::ClickSound(opener->GetEngine());
    opener->SetActiveObject(true);
  });
}

}  // namespace scenes
