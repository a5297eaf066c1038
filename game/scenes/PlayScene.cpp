// The play scene (build index 3): photo board, answer row, tile pool, labels and the level's dialogs.
#include "scenes/PlayScene.h"

#include "ads/AdMAnager.h"
#include "board/ButtonEmptyPrefab.h"
#include "board/KeyboardTyping.h"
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
using engine::kCanvasHeight;
using engine::kCanvasWidth;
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
                   std::function<void(Object&)> onClosed = {}, std::function<void(Object&)> onOpened = {}) {
  Object* dialog = Panel(root, name, RectTransform::Fill(), colors::kDim, true);
  dialog->SetActive(false);
  *card = Panel(dialog, "Card", RectTransform::At({0.5f, 0.5f}, {0, 0}, {900, cardHeight}), colors::kDialog, true);
  auto* anim = dialog->AddComponent<engine::Animation>();
  const std::initializer_list<TrackSpec> opening = {{"Card", TrackProperty::Scale, {{0, 0.6f}, {0.12f, 1.05f}, {0.2f, 1}}},
                                                    {"", TrackProperty::Alpha, {{0, 0}, {0.15f, 0.8f}}}};
  // The dialog's own sound comes with its opening.
  anim->AddClip(onOpened ? ClipWithEvent(name + "_start", opening, 0, "SoundPlay", std::move(onOpened))
                         : Clip(name + "_start", opening));
  if (onClosed) {
    anim->AddClip(ClipWithEvent(name + "_close",
                                {{"Card", TrackProperty::Scale, {{0, 1}, {0.15f, 0.5f}}},
                                 {"", TrackProperty::Alpha, {{0, 0.8f}, {0.15f, 0}}}},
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

// The opening of a dialog: its window plays the dialog's own sound.
template <class Window>
std::function<void(Object&)> SoundOf() {
  return [](Object& self) {
    if (auto* w = self.GetComponent<Window>()) w->SoundPlay();
  };
}

// The photo cell's white frame, and how far the current cell's ring reaches past it.
constexpr float kFrame = 8;
constexpr float kCurrentRing = 6;

// The rewarded-video offer in the bottom bar: a coin, "+20" and a play mark.
// Hidden until the ad manager has a video ready; it pops in with "ADSButton_start".
Object* VideoButton(Object* bar, const GameAssets& assets, AdMAnager* ads) {
  // A light face, so that the golden coin stands out.
  engine::Button* button = TextButton(bar, "ADSButton", RectTransform::At({0.5f, 0.5f}, {0, 0}, {320, 140}), u"",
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
  return Round(o, assets);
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
            // Placed: the tile fades where it stands, its letter still readable; taken back: it lights up again.
            anim->AddClip(Clip("Buttontext_one", {{"", TrackProperty::Alpha, {{0, 1}, {0.12f, 0.35f}}},
                                                  {"Full", TrackProperty::Alpha, {{0, 1}, {0.12f, 0.35f}}},
                                                  {"TextBut", TrackProperty::Alpha, {{0, 1}, {0.12f, 0.75f}}},
                                                  {"TextDown", TrackProperty::Alpha, {{0, 1}, {0.12f, 0}}}}));
            anim->AddClip(Clip("Buttontext_two", {{"", TrackProperty::Alpha, {{0, 0.35f}, {0.12f, 1}}},
                                                  {"Full", TrackProperty::Alpha, {{0, 0.35f}, {0.12f, 1}}},
                                                  {"TextBut", TrackProperty::Alpha, {{0, 0.75f}, {0.12f, 1}}},
                                                  {"TextDown", TrackProperty::Alpha, {{0, 0}, {0.12f, 1}}}}));
            anim->AddClip(Clip("Buttontext_shake",
                               {{"", TrackProperty::OffsetX, {{0, 0}, {0.06f, -14}, {0.18f, 14}, {0.26f, -6}, {0.3f, 0}}}}));
          }};
}

engine::Template SlotTemplate(const GameAssets& assets) {
  return {"EmptyTile", [assets](Object& slotObj) {
            auto* img = slotObj.AddComponent<engine::Image>();
            img->color = colors::kSlot;
            slotObj.AddComponent<engine::Button>();
            auto* slot = slotObj.AddComponent<ButtonEmptyPrefab>();
            slot->word = Label(&slotObj, "Word", RectTransform::Fill(), u"", 90, colors::kSlotText,
                               engine::TextAnchor::MiddleCenter, true);
            // A revealed letter is locked in its slot: a small padlock in the corner says so.
            RectTransform corner = RectTransform::Fill();
            corner.anchorMin = {0.6f, 0.72f};
            corner.anchorMax = {0.98f, 0.98f};
            corner.sizeDelta = {0, 0};
            slot->lockMark = Icon(&slotObj, "Lock", corner, assets.Picture("lock"));
            slot->lockMark->SetActive(false);
            auto* anim = slotObj.AddComponent<engine::Animation>();
            anim->AddClip(Clip("EmptyTile_start", {{"", TrackProperty::Scale, {{0, 0}, {0.15f, 1}}}}));
            // A letter arrives: the slot pulses and shows it; it leaves: the letter fades out.
            anim->AddClip(Clip("EmptyTile_one", {{"", TrackProperty::Scale, {{0, 1}, {0.07f, 1.15f}, {0.15f, 1}}},
                                                 {"Word", TrackProperty::Alpha, {{0, 1}}}}));
            anim->AddClip(Clip("EmptyTile_two", {{"Word", TrackProperty::Alpha, {{0, 1}, {0.1f, 0}}}}));
          }};
}

engine::Template PhotoCellTemplate(const GameAssets& assets) {
  return {"ImageObject", [assets](Object& cell) {
            cell.AddComponent<engine::Image>()->color = Color::White();  // the frame
            auto* ic = cell.AddComponent<ImageComponents>();
            // The current cell's frame is thick as well as green, reaching into the grid's spacing.
            Object* ring = Panel(&cell, "CurrentFrame", Inset(-kCurrentRing), Color::Green());
            ring->SetActive(false);
            ic->currentRing = ring;
            // Pictures may be transparent: a light card keeps the frame's colour to the frame.
            Panel(&cell, "Backdrop", Inset(kFrame), colors::kSlot);
            Object* photo = cell.AddChild("Photo", Inset(kFrame));
            ic->imageObject = photo;
            ic->image = photo->AddComponent<engine::Image>();
            ic->image->preserveAspect = false;
            photo->AddComponent<engine::Button>();
            auto* photoAnim = photo->AddComponent<engine::Animation>();
            photoAnim->AddClip(Clip("ImageObject_start", {{"", TrackProperty::Scale, {{0, 0}, {0.12f, 1.08f}, {0.2f, 1}}}}));
            photoAnim->AddClip(Clip("ImageObject_imsolved", {{"", TrackProperty::Alpha, {{0, 1}, {0.3f, 0.55f}}}}));
            Object* mark = Icon(&cell, "Solved", RectTransform::At({1, 1}, {-34, -34}, {72, 72}), assets.Picture("check"));
            ic->imSolved = mark->GetComponent<engine::Image>();
            mark->SetActive(false);
            auto* anim = cell.AddComponent<engine::Animation>();
            anim->AddClip(Clip("ImageObject_chooseim", {{"", TrackProperty::Scale, {{0, 1}, {0.1f, 1.1f}, {0.22f, 1}}}}));
            anim->AddClip(Clip("ImageObject_imsolved", {{"", TrackProperty::Scale, {{0, 1}, {0.1f, 1.12f}, {0.25f, 1}}}}));
          }};
}

namespace {

// The screen from top to bottom: the centre line and height of each band.
// Everything stays above the advert banner's strip.
struct Band {
  float centre;
  float height;
};
constexpr Band kTopBar{70, 140};
constexpr Band kProgress{180, 60};
constexpr Band kPhotos{595, 760};     // five columns of 180: 20 photos fill four rows
constexpr Band kAnswer{1080, 190};    // the tallest slot of the row tables is 182
constexpr Band kPool{1372, 380};      // two rows of the tallest tiles, 182 each
constexpr Band kBottomBar{kCanvasHeight - kBannerStripHeight - 90, 180};
static_assert(kPool.centre + kPool.height / 2 < kBottomBar.centre - kBottomBar.height / 2);
static_assert(kBottomBar.centre + kBottomBar.height / 2 <= kCanvasHeight - kBannerStripHeight);

RectTransform InBand(Band b, float width) { return TopCentre(b.centre, width, b.height); }

// Bottom-bar buttons: an icon on a rounded-looking face, wide enough for a thumb.
constexpr engine::Vec2 kBarButton{260, 140};
constexpr float kBarIcon = 104;

Object* IconButton(Object* parent, const std::string& name, RectTransform rect, const engine::PictureRef& picture,
                   std::function<void()> onTap, const GameAssets& assets) {
  Object* o = Panel(parent, name, rect, colors::kButton, true);
  auto* b = o->AddComponent<engine::Button>();
  if (onTap) b->AddListener(std::move(onTap));
  Icon(o, "Icon", RectTransform::At({0.5f, 0.5f}, {0, 0}, {kBarIcon, kBarIcon}), picture);
  return Round(o, assets);
}

void BuildTopBar(Object* root, const GameAssets& assets, MainLogic* mainLogic) {
  Object* bar = Panel(root, "TopBar", InBand(kTopBar, kCanvasWidth), colors::kBar);
  mainLogic->levelindexText = Label(bar, "LevelText", RectTransform::At({0, 0.5f}, {230, 0}, {380, 100}), u"", 52,
                                    colors::kText, engine::TextAnchor::MiddleLeft, true);
  Object* coinBox = Round(Panel(bar, "Coins", RectTransform::At({1, 0.5f}, {-170, 0}, {280, 100}), colors::kBackground), assets);
  Icon(coinBox, "CoinIcon", RectTransform::At({0, 0.5f}, {50, 0}, {72, 72}), assets.Picture("coin"));
  mainLogic->coinsText = Label(coinBox, "CoinsText", RectTransform::At({0, 0.5f}, {180, 0}, {170, 90}), u"", 52,
                               colors::kCoin, engine::TextAnchor::MiddleLeft, true);
  mainLogic->progresText = Label(root, "ProgressText", InBand(kProgress, 1000), u"", 40, colors::kMuted,
                                 engine::TextAnchor::MiddleCenter);
}

}  // namespace

void BuildPlayScene(Object& root, const GameAssets& assets) {
  Panel(&root, "Background", RectTransform::Fill(), colors::kBackground);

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
  auto* keyboard = ctrl->AddComponent<KeyboardTyping>();
  auto* winSource = ctrl->AddComponent<engine::AudioSource>();
  winSource->clip = assets.Sound("win");
  engine::Ref<engine::AudioSource> winRef(winSource);
  win->sou.AddListener([winRef] {
    if (auto* s = winRef.Get()) s->Play();
  });

  BuildTopBar(&root, assets, mainLogic);

  // Photo board.
  Object* photoGrid = root.AddChild("PhotoGrid", InBand(kPhotos, 1040));
  auto* photoLayout = photoGrid->AddComponent<engine::GridLayout>();
  photoLayout->cellSize = {180, 180};
  photoLayout->spacing = {12, 12};
  photoLayout->constraintCount = 5;
  photoLayout->centerVertically = true;

  // The answer row sits on its feedback band, which shakes it and stays red
  // after a wrong row until a letter changes.
  Object* accept = Panel(&root, "AcceptAnswer", InBand(kAnswer, kCanvasWidth), Color::Clear());
  accept->AddComponent<engine::AudioSource>()->clip = assets.Sound("wrong");
  Object* answerRow = accept->AddChild("AnswerRow", Inset(8));
  auto* rowLayout = answerRow->AddComponent<engine::GridLayout>();
  rowLayout->spacing = {4, 0};
  rowLayout->constraintCount = 28;
  rowLayout->centerVertically = true;
  const float wrongR = colors::kWrong.r, wrongG = colors::kWrong.g, wrongB = colors::kWrong.b;
  auto* acceptAnim = accept->AddComponent<engine::Animation>();
  acceptAnim->AddClip(Clip("AcceptAnswer_green", {{"", TrackProperty::ColorR, {{0, colors::kAccent.r}}},
                                                  {"", TrackProperty::ColorG, {{0, colors::kAccent.g}}},
                                                  {"", TrackProperty::ColorB, {{0, colors::kAccent.b}}},
                                                  {"", TrackProperty::Alpha, {{0, 0}, {0.12f, 1}, {0.6f, 0}}}}));
  acceptAnim->AddClip(Clip("AcceptAnswer_red", {{"", TrackProperty::ColorR, {{0, wrongR}}},
                                                {"", TrackProperty::ColorG, {{0, wrongG}}},
                                                {"", TrackProperty::ColorB, {{0, wrongB}}},
                                                {"", TrackProperty::Alpha, {{0, 0}, {0.08f, 1}}},
                                                {"", TrackProperty::OffsetX,
                                                 {{0, 0}, {0.06f, -18}, {0.14f, 18}, {0.22f, -12}, {0.3f, 8}, {0.36f, 0}}}}));
  acceptAnim->AddClip(Clip("AcceptAnswer_clear", {{"", TrackProperty::Alpha, {{0, 1}, {0.15f, 0}}},
                                                  {"", TrackProperty::OffsetX, {{0, 0}}}}));

  Object* pool = root.AddChild("TilePool", InBand(kPool, 1064));
  auto* poolLayout = pool->AddComponent<engine::GridLayout>();
  poolLayout->spacing = {8, 12};
  poolLayout->centerVertically = true;

  // Bottom bar: hints and skip, above the banner's strip.
  Object* bottom = Panel(&root, "BottomBar", InBand(kBottomBar, kCanvasWidth), colors::kBar);

  // The shared click sound; SoundMain refreshes the sound switch as the scene opens.
  Object* soundObj = root.AddChild("soundgameobj");
  soundObj->AddComponent<engine::AudioSource>()->clip = assets.Sound("click");
  soundObj->AddComponent<SoundMain>();

  root.AddChild("BackKey")->AddComponent<ApplicationExitAndroid>();
  auto* ads = ctrl->AddComponent<AdMAnager>();

  tiles->trText = pool;
  hints->tile = pool;
  tiles->prText = TileTemplate();
  row->trEmpty = answerRow;
  row->prEmpty = SlotTemplate(assets);
  photos->trInst = photoGrid;
  photos->gmImst = PhotoCellTemplate(assets);
  mainLogic->panelfortiles = pool;
  mainLogic->AcceptAnswer = accept;

  Object* hintButton = IconButton(bottom, "HintButton", RectTransform::At({0, 0.5f}, {170, 0}, kBarButton),
                                  assets.Picture("hint"), {}, assets);
  engine::Ref<SkipWord> skipRef(skip);
  IconButton(bottom, "SkipButton", RectTransform::At({1, 0.5f}, {-170, 0}, kBarButton), assets.Picture("skip"),
             [skipRef] {
               if (auto* s = skipRef.Get()) s->Skip();
             },
             assets);
  ads->VIDEOButtons = {VideoButton(bottom, assets, ads)};

  // Touch blocker for the photo intro; above the board, below the zoom and the dialogs.
  Object* blocker = Panel(&root, "TouchBlocker", RectTransform::Fill(), Color::Clear(), true);
  photos->doNotPanel = blocker;

  // Zoomed photo. A tap anywhere on the panel closes it, as a tap on the photo does.
  Object* zoom = Panel(&root, "BigImagePanel", RectTransform::Fill(), colors::kDim, true);
  engine::Ref<CreateButtonWithImage> photosRef(photos);
  zoom->AddComponent<engine::Button>()->AddListener([photosRef] {
    if (auto* p = photosRef.Get()) p->CloseZoom();
  });
  Object* rest = Panel(zoom, "BigImagePosition", RectTransform::At({0.5f, 0.5f}, {0, -120}, {8, 8}), Color::Clear());
  Object* big = Panel(zoom, "BigImage", RectTransform::At({0.5f, 0.5f}, {0, -120}, {900, 900}), Color::White(), true);
  big->AddComponent<engine::Button>();
  engine::Text* answer = Label(zoom, "Answer", RectTransform::At({0.5f, 0.5f}, {0, 430}, {960, 150}), u"", 96,
                               colors::kText, engine::TextAnchor::MiddleCenter, true);
  answer->wrap = false;
  answer->GameObject()->AddComponent<engine::Image>()->color = colors::kBar;
  answer->GameObject()->GetComponent<engine::Image>()->raycastTarget = false;
  answer->GameObject()->SetActive(false);
  photos->bigAnswer = answer;
  auto* zoomAnim = zoom->AddComponent<engine::Animation>();
  zoomAnim->AddClip(Clip("BigImagePanel_start", {{"BigImage", TrackProperty::Scale, {{0, 0}, {0.25f, 1}}},
                                                 {"", TrackProperty::Alpha, {{0, 0}, {0.25f, 0.8f}}}}));
  zoomAnim->AddClip(Clip("BigImagePanel_end", {{"BigImage", TrackProperty::Scale, {{0, 1}, {0.2f, 0}}},
                                               {"", TrackProperty::Alpha, {{0, 0.8f}, {0.2f, 0}}},
                                               {"", TrackProperty::Active, {{0, 1}, {0.2f, 0}}}}));
  zoom->SetActive(false);
  photos->bigimage = big->GetComponent<engine::Image>();
  photos->bigImageposition = rest->GetComponent<engine::Image>();
  photos->BigImagePanel = zoom;

  // The level's dialogs. Each fills its labels when it is first shown.
  Object* card = nullptr;
  Object* solvedPanel = DialogRoot(&root, "LevelComletedPanel", 720, &card);
  Round(card, assets);
  auto* solved = solvedPanel->AddComponent<LevelComletedPanelWindow>();
  solved->LevelComletedPanel = solvedPanel;
  solved->bravoText = Label(card, "Praise", RectTransform::At({0.5f, 0}, {0, 110}, {820, 120}), u"", 72,
                            colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  solved->wordText = Label(card, "Word", RectTransform::At({0.5f, 0}, {0, 250}, {840, 120}), u"", 80,
                           colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  solved->wordText->wrap = false;
  Object* paid = Round(Panel(card, "Paid", RectTransform::At({0.5f, 0}, {0, 390}, {300, 110}), colors::kBar), assets);
  Icon(paid, "CoinIcon", RectTransform::At({0, 0.5f}, {60, 0}, {72, 72}), assets.Picture("coin"));
  solved->paidText = Label(paid, "PaidText", RectTransform::At({0, 0.5f}, {190, 0}, {180, 100}), u"", 64, colors::kCoin,
                           engine::TextAnchor::MiddleCenter, true);
  engine::Button* next = TextButton(card, "NextButton", RectTransform::At({0.5f, 1}, {0, -110}, {420, 140}), u"",
                                    colors::kAccent, colors::kText, 56, {});
  Round(next->GameObject(), assets);
  solved->nextText = next->GameObject()->FindPath("Text")->GetComponent<engine::Text>();
  engine::Ref<LevelComletedPanelWindow> solvedRef(solved);
  engine::Ref<MainLogic> logicRef(mainLogic);
  next->AddListener([solvedRef, logicRef] {
    if (auto* s = solvedRef.Get()) s->CloseWithAnim();
    if (auto* m = logicRef.Get()) m->NextWord();
  });
  mainLogic->LevelComletedPanel = solvedPanel;

  Object* rulesPanel = DialogRoot(&root, "ReglasPanel", 900, &card, ClosedBy<ReglasPanelWindow>(),
                                  SoundOf<ReglasPanelWindow>());
  Round(card, assets);
  auto* rules = rulesPanel->AddComponent<ReglasPanelWindow>();
  rulesPanel->AddComponent<engine::AudioSource>()->clip = assets.Sound("panel");
  rules->ReglasPanel = rulesPanel;
  rules->PanelText = Label(card, "Title", RectTransform::At({0.5f, 0}, {0, 100}, {820, 100}), u"", 64,
                           colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  rules->ReglationText = Label(card, "Body", RectTransform::At({0.5f, 0}, {0, 420}, {800, 480}), u"", 48,
                               colors::kDialogText, engine::TextAnchor::UpperCenter);
  engine::Button* ok = TextButton(card, "OkButton", RectTransform::At({0.5f, 1}, {0, -110}, {360, 140}), u"",
                                  colors::kAccent, colors::kText, 56, {});
  Round(ok->GameObject(), assets);
  rules->okTet = ok->GameObject()->FindPath("Text")->GetComponent<engine::Text>();
  engine::Ref<ReglasPanelWindow> rulesRef(rules);
  ok->AddListener([rulesRef] {
    if (auto* r = rulesRef.Get()) {
      r->SoundPlay();
      r->CloseWithAnim();
    }
  });
  mainLogic->ReglasPanel = rulesPanel;

  Object* ratePanel = DialogRoot(&root, "RatePanel", 760, &card, ClosedBy<RatePanelWindow>(), SoundOf<RatePanelWindow>());
  Round(card, assets);
  auto* rate = ratePanel->AddComponent<RatePanelWindow>();
  ratePanel->AddComponent<engine::AudioSource>()->clip = assets.Sound("panel");
  rate->RatePanel = ratePanel;
  rate->gpURL = settings::kStoreId;
  rate->panelText = Label(card, "Title", RectTransform::At({0.5f, 0}, {0, 100}, {820, 100}), u"", 64,
                          colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  rate->fullText = Label(card, "Body", RectTransform::At({0.5f, 0}, {0, 290}, {800, 240}), u"", 48, colors::kDialogText);
  engine::Button* rateButton = TextButton(card, "RateButton", RectTransform::At({0.5f, 1}, {-210, -110}, {380, 140}),
                                          u"", colors::kAccent, colors::kText, 48, {});
  Round(rateButton->GameObject(), assets);
  rate->rateText = rateButton->GameObject()->FindPath("Text")->GetComponent<engine::Text>();
  engine::Ref<RatePanelWindow> rateRef(rate);
  rateButton->AddListener([rateRef] {
    if (auto* r = rateRef.Get()) {
      r->SoundPlay();
      r->OpenUrl();
      r->CloseWithAnim();
    }
  });
  engine::Button* later = TextButton(card, "CloseButton", RectTransform::At({0.5f, 1}, {210, -110}, {380, 140}), u"",
                                     colors::kButton, colors::kText, 48, {});
  Round(later->GameObject(), assets);
  rate->laterText = later->GameObject()->FindPath("Text")->GetComponent<engine::Text>();
  later->AddListener([rateRef] {
    if (auto* r = rateRef.Get()) {
      r->SoundPlay();
      r->CloseWithAnim();
    }
  });
  mainLogic->RatePanel = ratePanel;

  // The hint offers: a row per hint, each taken at once and the panel closed.
  Object* hintPanel = DialogRoot(&root, "HintPanel", 800, &card, ClosedBy<HintPanelWindow>(), SoundOf<HintPanelWindow>());
  Round(card, assets);
  hintPanel->AddComponent<engine::AudioSource>()->clip = assets.Sound("panel");
  auto* offers = hintPanel->AddComponent<HintPanelWindow>();
  offers->HintPanel = hintPanel;
  offers->offerColor = colors::kSlot;
  offers->offerOffColor = colors::kOfferOff;
  offers->priceColor = colors::kCoin;
  offers->shortPriceColor = colors::kShortPrice;
  offers->PanelText = Label(card, "Title", RectTransform::At({0.5f, 0}, {-40, 100}, {640, 110}), u"", 64,
                            colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  engine::Ref<HintPanelWindow> offersRef(offers);
  Round(TextButton(card, "CloseButton", RectTransform::At({1, 0}, {-90, 90}, {140, 140}), u"✕", colors::kButton,
                   colors::kText, 64,
                   [offersRef] {
                     if (auto* o = offersRef.Get()) {
                       o->SoundPlay();
                       o->CloseWithAnim();
                     }
                   })
            ->GameObject(),
        assets);
  engine::Ref<HintLogic> hintsRef(hints);
  const std::function<void(HintLogic&)> take[HintPanelWindow::kRows] = {[](HintLogic& h) { h.SmallHint(false); },
                                                                        [](HintLogic& h) { h.BgHint(); },
                                                                        [](HintLogic& h) { h.Shuffle(); }};
  for (size_t i = 0; i < HintPanelWindow::kRows; ++i) {
    Object* offer = Panel(card, "Offer" + std::to_string(i),
                          RectTransform::At({0.5f, 0}, {0, 270 + 190.0f * static_cast<float>(i)}, {820, 170}),
                          colors::kSlot, true);
    Round(offer, assets);
    offers->Offer[i] = offer;
    offer->AddComponent<engine::AudioSource>()->clip = assets.Sound("wrong");
    offer->AddComponent<engine::Animation>()->AddClip(
        Clip(offer->Name() + "_short", {{"", TrackProperty::OffsetX, {{0, 0}, {0.05f, -16}, {0.15f, 16}, {0.22f, -8}, {0.28f, 0}}},
                                        {"Price/CoinsText", TrackProperty::Scale, {{0, 1}, {0.1f, 1.3f}, {0.28f, 1}}}}));
    offer->AddComponent<engine::Button>()->AddListener([offersRef, hintsRef, i, action = take[i]] {
      auto* o = offersRef.Get();
      auto* h = hintsRef.Get();
      if (!o || !h) return;
      if (!o->Affordable(i)) {
        // The hint logic refuses it as ever; the row says why and the panel stays.
        action(*h);
        o->NotEnoughCoins(i);
        return;
      }
      o->SoundPlay();
      action(*h);
      o->CloseWithAnim();
    });
    offers->BigText[i] = Label(offer, "Verb", RectTransform::At({0, 0}, {300, 60}, {560, 80}), u"", 54,
                               colors::kDialogText, engine::TextAnchor::MiddleLeft, true);
    offers->BigText[i]->wrap = false;
    offers->SmallText[i] = Label(offer, "Object", RectTransform::At({0, 0}, {300, 125}, {560, 60}), u"", 40,
                                 colors::kSlotText, engine::TextAnchor::MiddleLeft);
    offers->SmallText[i]->wrap = false;
    Object* price = Round(Panel(offer, "Price", RectTransform::At({1, 0.5f}, {-130, 0}, {220, 110}), colors::kBar), assets);
    if (i < 2) {
      offers->CoinMark[i] = Icon(price, "CoinIcon", RectTransform::At({0, 0.5f}, {42, 0}, {60, 60}), assets.Picture("coin"));
      offers->ShortMark[i] = Icon(price, "LockIcon", RectTransform::At({0, 0.5f}, {42, 0}, {60, 60}), assets.Picture("lock"));
    }
    offers->CoinsText[i] =
        Label(price, "CoinsText", RectTransform::At({0, 0.5f}, {i < 2 ? 140.0f : 110.0f, 0}, {i < 2 ? 150.0f : 210.0f, 90}),
              u"", i < 2 ? 48 : 36, colors::kCoin, engine::TextAnchor::MiddleCenter, true);
    offers->CoinsText[i]->wrap = false;
  }
  auto* opener = hintButton->AddComponent<TrueGameObject>();
  opener->game = hintPanel;
  engine::Ref<TrueGameObject> openerRef(opener);
  hintButton->GetComponent<engine::Button>()->AddListener([openerRef] {
    if (auto* o = openerRef.Get()) {
      SoundMain::ClickSound(o->GetEngine());
      o->SetActiveObject(true);
    }
  });

  // Keys: letters and Backspace play the board; Enter presses a dialog's main button.
  keyboard->defaults = {{solvedPanel, next}, {rulesPanel, ok}, {ratePanel, rateButton}};
  for (Object* o : {blocker, zoom, solvedPanel, rulesPanel, ratePanel, hintPanel}) keyboard->blockers.emplace_back(o);
}

}  // namespace scenes
