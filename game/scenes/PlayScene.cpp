// The play scene (build index 3): photo board, answer row, tile pool, labels and the level's dialogs.
#include "scenes/PlayScene.h"

#include "ads/AdMAnager.h"
#include "board/ButtonEmptyPrefab.h"
#include "board/KeyboardTyping.h"
#include "board/CreateButtonEmptyLetters.h"
#include "board/CreateButtonWithText.h"
#include "board/FirstWordGuide.h"
#include "board/MainLogic.h"
#include "board/PrefabComponents.h"
#include "board/TileFlight.h"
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
#include "scenes/CoinBuilder.h"
#include "scenes/DialogKit.h"
#include "scenes/GuideBuilder.h"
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

RectTransform Inset(float by) {
  RectTransform r = RectTransform::Fill();
  r.sizeDelta = {-2 * by, -2 * by};
  return r;
}

// The photo cell's white frame, and how far the current cell's ring reaches past it.
constexpr float kFrame = 8;
constexpr float kCurrentRing = 6;
// The solved mark's side, a share of the cell's.
constexpr float kSolvedShare = 0.34f;
// The sparkle's stars around the solved mark: where, how large, when.
struct Spark {
  engine::Vec2 anchor;
  float size;
  float delay;
};
constexpr Spark kSparks[] = {{{0.0f, 0.0f}, 40, 0.12f}, {{1.0f, 0.2f}, 30, 0.2f}, {{0.15f, 1.0f}, 34, 0.28f}};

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
            // A letter arrives: it shows at once, and the slot pulses as its flying copy lands; it leaves: the letter fades out.
            anim->AddClip(Clip("EmptyTile_one", {{"", TrackProperty::Scale, {{0, 1}, {0.07f, 1}, {0.15f, 1.15f}, {0.22f, 1}}},
                                                 {"Word", TrackProperty::Alpha, {{0, 1}}}}));
            anim->AddClip(Clip("EmptyTile_two", {{"Word", TrackProperty::Alpha, {{0, 1}, {0.1f, 0}}}}));
          }};
}

// The keys of a solved photo's clips.
constexpr float kSolvedPhotoAlpha = 0.55f;
const std::initializer_list<engine::Keyframe> kSolvedPop = {{0, 1}, {0.1f, 1.12f}, {0.25f, 1}};
const std::initializer_list<engine::Keyframe> kSolvedFade = {{0, 1}, {0.3f, kSolvedPhotoAlpha}};

engine::Template PhotoCellTemplate(const GameAssets& assets) {
  return {"ImageObject", [assets](Object& cell) {
            cell.AddComponent<engine::Image>()->color = Color::White();  // the frame
            auto* ic = cell.AddComponent<ImageComponents>();
            // The current cell's frame is thick as well as green, reaching into the grid's spacing.
            Object* ring = Panel(&cell, "CurrentFrame", Inset(-kCurrentRing), Color::Green());
            ring->SetActive(false);
            ic->currentRing = ring;
            // Pictures may be transparent: a light card keeps the frame's colour to the frame.
            Object* backdrop = Panel(&cell, "Backdrop", Inset(kFrame), colors::kBackdrop);
            // The picture's outline on it, shown with the photo and popping in with it.
            ic->outline = AddOutline(backdrop, kPhotoOutline, 0);
            ic->outlineColor = colors::kOutline;
            ic->outlineObject = backdrop;
            Object* photo = cell.AddChild("Photo", Inset(kFrame));
            ic->imageObject = photo;
            ic->image = photo->AddComponent<engine::Image>();
            ic->image->preserveAspect = false;
            photo->AddComponent<engine::Button>();
            auto* photoAnim = photo->AddComponent<engine::Animation>();
            const auto pop = Clip("ImageObject_start", {{"", TrackProperty::Scale, {{0, 0}, {0.12f, 1.08f}, {0.2f, 1}}}});
            photoAnim->AddClip(pop);
            // A solved photo pops and fades to kSolvedPhotoAlpha. The intro restores the
            // marks with this clip on the photo; a solve plays the root's, which ends in
            // the same look, so a photo looks solved the same whenever it was solved.
            // The pop also ends a show-up pop this clip cut short.
            photoAnim->AddClip(Clip("ImageObject_imsolved", {{"", TrackProperty::Scale, kSolvedPop},
                                                             {"", TrackProperty::Alpha, kSolvedFade}}));
            backdrop->AddComponent<engine::Animation>()->AddClip(pop);
            // The solved mark: a third of the cell's side, in the photo's corner,
            // so that it covers a small part of the photo at any cell size.
            RectTransform corner = RectTransform::Fill();
            corner.anchorMin = {1 - kSolvedShare, 1 - kSolvedShare};
            corner.anchorMax = {1, 1};
            corner.sizeDelta = {0, 0};
            corner.anchoredPosition = {-kFrame, -kFrame};
            Object* mark = Icon(&cell, "Solved", corner, assets.Picture("check"));
            ic->imSolved = mark->GetComponent<engine::Image>();
            mark->SetActive(false);
            // A sparkle as the mark lands: stars around it that flash and fade.
            for (size_t k = 0; k < std::size(kSparks); ++k) {
              RectTransform at = RectTransform::At(kSparks[k].anchor, {0, 0}, {kSparks[k].size, kSparks[k].size});
              engine::Text* star = Label(mark, "Spark" + std::to_string(k), at, u"\u2726", static_cast<int>(kSparks[k].size),
                                         colors::kCoin, engine::TextAnchor::MiddleCenter, true);
              star->color.a = 0;
            }
            auto* anim = cell.AddComponent<engine::Animation>();
            anim->AddClip(Clip("ImageObject_chooseim", {{"", TrackProperty::Scale, {{0, 1}, {0.1f, 1.1f}, {0.22f, 1}}}}));
            std::vector<engine::Track> landed{{"", TrackProperty::Scale, kSolvedPop},
                                              {"Photo", TrackProperty::Alpha, kSolvedFade},
                                              {"Solved", TrackProperty::Scale, {{0, 0}, {0.15f, 1.25f}, {0.25f, 1}}}};
            for (size_t k = 0; k < std::size(kSparks); ++k) {
              const std::string name = "Solved/Spark" + std::to_string(k);
              const float t0 = kSparks[k].delay;
              landed.push_back({name, TrackProperty::Alpha, {{0, 0}, {t0, 0}, {t0 + 0.08f, 1}, {t0 + 0.35f, 0}}});
              landed.push_back({name, TrackProperty::Scale, {{0, 0.3f}, {t0, 0.3f}, {t0 + 0.12f, 1.2f}, {t0 + 0.35f, 0.6f}}});
            }
            anim->AddClip(scenekit::ClipOf("ImageObject_imsolved", landed));
          }};
}

namespace {

// ---- layout ----

// The regions of the screen, in canvas units from the canvas's top left. A
// portrait screen stacks them: the bars and the progress line from the top,
// the bottom bar, the tile pool and the answer row from the bottom (over the
// advert banner's strip), and the photo board takes the height between. A
// landscape screen puts the word board (answer row, tile pool, bottom bar)
// in a column on the right, beside the photo board.
struct PlayLayout {
  engine::Rect topBar, progress, photos, answer, pool, bottomBar;
  // The word board's parts are drawn at this scale, uniformly, on screens
  // that leave them less room than their own size.
  float wordScale = 1;
  // Where the zoom and the dialogs are centred: the safe area above the banner's strip.
  engine::Rect dialogArea;
};

// The design sizes of the word board's parts: widths and heights at scale 1.
constexpr float kAnswerHeight = 190;  // the tallest slot of the row tables is 182
constexpr float kPoolWidth = 1064;
constexpr float kPoolHeight = 380;    // two rows of the tallest tiles, 182 each
constexpr float kBottomBarHeight = 180;
constexpr float kWordBoardWidth = 1080;
// Gaps, bottom up: the bottom bar, the tile pool (the storage notice's place
// between them), the answer row, the photo board.
constexpr float kPoolGap = 46;
constexpr float kAnswerGap = 7;
constexpr float kPhotoGap = 10;
// A landscape screen is short: the photos come closer to the bars above and below.
constexpr float kLandscapePhotoGap = 4;
constexpr float kTopBarHeight = 140;
constexpr float kProgressCentre = 180;  // below the safe area's top
constexpr float kProgressHeight = 60;
constexpr float kPhotoTop = 215;
constexpr float kSideMargin = 20;
// The smallest scale of the word board: its narrowest tiles (140) stay 126 wide.
constexpr float kMinWordScale = 0.91f;
// Portrait heights between which the word board grows from that scale to its own size.
constexpr float kShortScreen = 1440;
constexpr float kFullScreen = 1900;
// Landscape: the word column's width between these, about half the screen.
constexpr float kMinWordColumn = 980;
constexpr float kWordColumnShare = 0.55f;
// Between the level label and the coins.
constexpr float kLandscapeProgressWidth = 560;

// A screen this close to square is a tablet's: its canvas unit is larger on
// the glass (a tablet's short side is some 740 dp or more against a phone's
// 360 to 412), so the tiles may be drawn smaller there and still be 48 dp,
// and the photos take the room they leave.
constexpr float kTabletAspect = 1.5f;
constexpr float kTabletMinTile = 76;  // canvas units: 48 dp on a 680-dp short side
constexpr float kPhoneMinTile = 126;  // 48 dp on a phone's 411-dp short side
constexpr float kWidestTile = 140;    // the pool table's widest tile, at scale 1
// The tiles shrink, down to those sizes, until a photo is this much wider
// than a tile (on a phone the photo is a control too, and 48 dp itself).
constexpr float kTabletPhotoOverTile = 1.3f;
constexpr float kPhonePhotoOverTile = 1.0f;
constexpr float kWordScaleStep = 0.01f;
// The photo board is designed for a level of this many photos; other counts fit the grid it makes.
constexpr int kDesignPhotos = 20;
// Landscape: the gap between the photo block and the word board.
constexpr float kBoardGap = 40;

bool TabletShape(const engine::Screen& screen) {
  const engine::Rect r = screen.LayoutRect();
  return std::max(r.w, r.h) <= kTabletAspect * std::min(r.w, r.h);
}

CreateButtonWithImage::GridShape PhotoShapeFor(const engine::Rect& band);

// The regions for the word board drawn at scale `s`.
PlayLayout LayoutAt(const engine::Screen& screen, float s) {
  const engine::Rect safe = screen.SafeRect();
  PlayLayout l;
  l.wordScale = s;
  const float bottom = safe.y + safe.h - kBannerStripHeight;
  l.dialogArea = {safe.x, safe.y, safe.w, bottom - safe.y};
  l.topBar = {safe.x, safe.y, safe.w, kTopBarHeight};
  float columnX = safe.x, columnW = safe.w;  // where the word board goes
  float photosX = safe.x + kSideMargin, photosW = safe.w - 2 * kSideMargin;
  if (screen.Landscape()) {
    columnW = kWordBoardWidth * s;
    columnX = safe.x + safe.w - columnW;
    photosW = columnX - photosX - kSideMargin;
  }
  l.bottomBar = {columnX, bottom - kBottomBarHeight * s, columnW, kBottomBarHeight * s};
  const float poolW = std::min(kPoolWidth * s, columnW);
  l.pool = {columnX + (columnW - poolW) / 2, l.bottomBar.y - kPoolGap - kPoolHeight * s, poolW, kPoolHeight * s};
  l.answer = {columnX, l.pool.y - kAnswerGap - kAnswerHeight * s, columnW, kAnswerHeight * s};
  // A landscape screen is short: the progress line goes into the top bar's middle, the photos right under it.
  const float photosTop = screen.Landscape() ? safe.y + kTopBarHeight + kLandscapePhotoGap : safe.y + kPhotoTop;
  l.progress = screen.Landscape()
                   ? engine::Rect{safe.x + safe.w / 2 - kLandscapeProgressWidth / 2,
                                  safe.y + (kTopBarHeight - kProgressHeight) / 2, kLandscapeProgressWidth, kProgressHeight}
                   : engine::Rect{photosX, safe.y + kProgressCentre - kProgressHeight / 2, photosW, kProgressHeight};
  const float photosBottom = screen.Landscape() ? bottom - kLandscapePhotoGap : l.answer.y - kPhotoGap;
  l.photos = {photosX, photosTop, photosW, std::max(0.0f, photosBottom - photosTop)};
  return l;
}

// The width of a photo (inside its frame) in the grid a level of the design count gets.
float PhotoWidthIn(const engine::Rect& band);

// A landscape tablet: the answer row and the tiles stand in the middle of the
// height the bottom bar leaves, and the photo block and the word board are
// centred across the screen together, so no empty band opens between them.
void CloseUp(PlayLayout& l, const engine::Screen& screen) {
  const engine::Rect safe = screen.SafeRect();
  const CreateButtonWithImage::GridShape grid =
      CreateButtonWithImage::FitGrid(kDesignPhotos, {l.photos.w, l.photos.h}, PhotoShapeFor(l.photos));
  const float block = static_cast<float>(grid.columns) * grid.cell.x + static_cast<float>(grid.columns - 1) * grid.spacing.x;
  const float board = std::max(l.pool.w, l.answer.w);
  const float spare = std::max(0.0f, l.photos.w - block);
  const float left = safe.x + kSideMargin + spare / 2;
  l.photos.x = left;
  l.photos.w = block;
  const float columnX = left + block + kBoardGap;
  for (engine::Rect* r : {&l.bottomBar, &l.answer}) {
    r->x = columnX;
    r->w = board;
  }
  l.pool.x = columnX + (board - l.pool.w) / 2;
  const float top = safe.y + kTopBarHeight;
  const float stack = l.bottomBar.y - l.answer.y;
  const float lift = std::max(0.0f, (l.answer.y - top - (l.bottomBar.y - top - stack) / 2));
  l.answer.y -= lift;
  l.pool.y -= lift;
}

PlayLayout LayoutFor(const engine::Screen& screen) {
  const bool tablet = TabletShape(screen);
  if (!tablet && !screen.Landscape()) {
    const float t = std::clamp((screen.SafeRect().h - kShortScreen) / (kFullScreen - kShortScreen), 0.0f, 1.0f);
    return LayoutAt(screen, kMinWordScale + (1 - kMinWordScale) * t);
  }
  // A tablet, or a phone on its side: the largest tiles that leave the photos
  // their due (a landscape phone starts from its column of about half the screen).
  const float smallest = (tablet ? kTabletMinTile : kPhoneMinTile) / kWidestTile;
  const float ratio = tablet ? kTabletPhotoOverTile : kPhonePhotoOverTile;
  const engine::Rect safe = screen.SafeRect();
  float s = tablet ? 1 : std::min(1.0f, std::min(kWordBoardWidth, std::max(kMinWordColumn, safe.w * kWordColumnShare)) / kWordBoardWidth);
  PlayLayout l = LayoutAt(screen, s);
  while (s > smallest && PhotoWidthIn(l.photos) < ratio * kWidestTile * s) {
    s = std::max(smallest, s - kWordScaleStep);
    l = LayoutAt(screen, s);
  }
  if (screen.Landscape()) CloseUp(l, screen);
  return l;
}

// A region's placement: drawn at `r` at scale `s` (the rectangle is its size
// at scale 1, centred on r's centre).
RectTransform Placed(const engine::Rect& r, float s = 1) {
  RectTransform t = RectTransform::At({0, 0}, r.Center(), {r.w / s, r.h / s});
  t.localScale = {s, s, 1};
  return t;
}

// The photo board's grid: the reference five columns of 180; a band taller
// than the reference (a tall phone, a landscape window) lets the photos grow,
// in fewer columns. A level with more photos than fit shrinks them (FitGrid).
constexpr CreateButtonWithImage::GridShape kPhotoDesign{5, {180, 180}, {12, 12}, kCurrentRing + 2};
constexpr float kReferencePhotoBand = 760;
constexpr float kLargestPhoto = kLargestPhotoCell;

CreateButtonWithImage::GridShape PhotoShapeFor(const engine::Rect& band) {
  CreateButtonWithImage::GridShape shape = kPhotoDesign;
  if (band.h > kReferencePhotoBand) shape.maxCell = kLargestPhoto;
  return shape;
}

float PhotoWidthIn(const engine::Rect& band) {
  const CreateButtonWithImage::GridShape grid =
      CreateButtonWithImage::FitGrid(kDesignPhotos, {band.w, band.h}, PhotoShapeFor(band));
  return grid.cell.x - 2 * kFrame;
}

constexpr int kAnswerColumns = 28;  // more than the longest word has letters

// The top bar: the back control, the level, the coins on the right.
constexpr RectTransform kBackButton = RectTransform::At({0, 0.5f}, {80, 0}, {140, 140});
constexpr RectTransform kLevelLabel = RectTransform::At({0, 0.5f}, {360, 0}, {380, 100});
constexpr RectTransform kCoinBox = RectTransform::At({1, 0.5f}, {-170, 0}, {280, 100});

// Bottom-bar buttons: an icon on a rounded-looking face, wide enough for a thumb.
constexpr engine::Vec2 kBarButton{260, 140};
constexpr float kBarIcon = 104;
constexpr RectTransform kHintButton = RectTransform::At({0, 0.5f}, {170, 0}, kBarButton);
constexpr RectTransform kSkipButton = RectTransform::At({1, 0.5f}, {-170, 0}, kBarButton);
constexpr RectTransform kVideoButton = RectTransform::At({0.5f, 0.5f}, {0, 0}, {320, 140});

// The zoomed photo over the answer under it, centred in the dialog area.
constexpr float kZoomPhoto = 900;
constexpr engine::Vec2 kZoomAnswer{960, 150};
constexpr float kZoomGap = 25;
constexpr float kZoomCardMargin = 12;
constexpr float kZoomOutline = 8;

// The level's dialogs: cards of the common width, lines from the card's top,
// buttons along its bottom edge.
const DialogLayout kSolvedDialog{
    "LevelComletedPanel", 720,
    {"Praise", 110, {820, 120}, 72, engine::TextAnchor::MiddleCenter, true, true},
    {"Word", 250, {840, 120}, 80, engine::TextAnchor::MiddleCenter, true, false},
    {{"NextButton", 0, {420, 140}, colors::kAccent, 56}},
    DialogSound::None};
constexpr RectTransform kSolvedPaid = RectTransform::At({0.5f, 0}, {0, 390}, {300, 110});
// The rules card is as tall as its language's rules: the title, the lines
// of the body, then OK.
constexpr float kRulesBodyTop = 170;
constexpr float kRulesLineHeight = 56;  // DejaVu Sans at the body's 48 px
constexpr float kRulesBelowBody = 40 + 140 / 2 + kDialogButtonLine;  // a gap, then OK (140 tall)
DialogLayout RulesDialog() {
  const float body = kRulesLineHeight * static_cast<float>(Translation::ForLanguage(Translation::m_helpTextLines));
  return {"ReglasPanel", kRulesBodyTop + body + kRulesBelowBody,
          {"Title", 100, {820, 100}, 64, engine::TextAnchor::MiddleCenter, true, true},
          {"Body", kRulesBodyTop + body / 2, {800, body}, 48, engine::TextAnchor::UpperCenter, false, true},
          {{"OkButton", 0, {360, 140}, colors::kAccent, 56}},
          DialogSound::Own};
}
const DialogLayout kRateDialog{
    "RatePanel", 760,
    {"Title", 100, {820, 100}, 64, engine::TextAnchor::MiddleCenter, true, true},
    {"Body", 290, {800, 240}, 48, engine::TextAnchor::MiddleCenter, false, true},
    {{"RateButton", -210, {380, 140}, colors::kAccent, 48}, {"CloseButton", 210, {380, 140}, colors::kButton, 48}},
    DialogSound::Own};

// The hint dialog: a title, the close cross, and a row per hint.
constexpr float kHintCardHeight = 800;
constexpr RectTransform kHintTitle = RectTransform::At({0.5f, 0}, {-40, 100}, {640, 110});
constexpr RectTransform kHintClose = RectTransform::At({1, 0}, {-90, 90}, {140, 140});
constexpr float kOfferTop = 270;
constexpr float kOfferPitch = 190;
constexpr engine::Vec2 kOfferSize{820, 170};

// ---- placement ----

// Regions placed straight from the layout; the word board's at its scale.
struct RegionPlace {
  const char* path;
  engine::Rect PlayLayout::*rect;
  bool scaled;
};
constexpr RegionPlace kRegions[] = {
    {"TopBar", &PlayLayout::topBar, false},       {"ProgressText", &PlayLayout::progress, false},
    {"PhotoGrid", &PlayLayout::photos, false},    {"AcceptAnswer", &PlayLayout::answer, true},
    {"TilePool", &PlayLayout::pool, true},        {"BottomBar", &PlayLayout::bottomBar, true},
};
// Dialog cards, centred in the dialog area at their own size.
constexpr const char* kCards[] = {"LevelComletedPanel/Card", "ReglasPanel/Card", "RatePanel/Card", "HintPanel/Card"};

// The zoom: the photo as large as the area allows up to its own size, the answer under it.
void PlaceZoom(Object& root, const engine::Rect& area) {
  const float side = std::max(0.0f, std::min({kZoomPhoto, area.w - 2 * kSideMargin, area.h - kZoomAnswer.y - 3 * kZoomGap}));
  const float top = area.y + (area.h - side - kZoomGap - kZoomAnswer.y) / 2;
  const engine::Vec2 photo{area.x + area.w / 2, top + side / 2};
  const engine::Vec2 answer{photo.x, top + side + kZoomGap + kZoomAnswer.y / 2};
  if (Object* rest = root.FindPath("BigImagePanel/BigImagePosition")) rest->Rect() = RectTransform::At({0, 0}, photo, {8, 8});
  if (Object* card = root.FindPath("BigImagePanel/ZoomCard")) {
    card->Rect() = RectTransform::At({0, 0}, photo, {side + 2 * kZoomCardMargin, side + 2 * kZoomCardMargin});
  }
  if (Object* big = root.FindPath("BigImagePanel/BigImage")) {
    // Its scale and place belong to the zoom's motion and clips, which the
    // photo board lays out again itself; only its size and rest are the layout's.
    big->Rect().anchorMin = big->Rect().anchorMax = {0, 0};
    big->Rect().sizeDelta = {side, side};
  }
  if (Object* a = root.FindPath("BigImagePanel/Answer")) a->Rect() = RectTransform::At({0, 0}, answer, kZoomAnswer);
}

void PlaceRegions(Object& root, const engine::Screen& screen) {
  const PlayLayout l = LayoutFor(screen);
  for (const RegionPlace& p : kRegions) {
    if (Object* o = root.FindPath(p.path)) o->Rect() = Placed(l.*(p.rect), p.scaled ? l.wordScale : 1);
  }
  for (const char* card : kCards) PlaceCentred(root.FindPath(card), l.dialogArea.Center());
  PlaceZoom(root, l.dialogArea);
  if (Object* ctrl = root.FindPath("PlayController")) {
    if (auto* photos = ctrl->GetComponent<CreateButtonWithImage>()) photos->Redesign(PhotoShapeFor(l.photos));
  }
  root.GetEngine().MarkLayoutDirty();
}

// ---- region builders ----

// The play controller and its components. They start in the order they are
// added, which is the order the scene opens in: word controller, tile pool
// and photo board, answer row.
struct Controller {
  Object* object;
  MainLogic* mainLogic;
  CreateButtonWithText* tiles;
  CreateButtonWithImage* photos;
  CreateButtonEmptyLetters* row;
  SkipWord* skip;
  HintLogic* hints;
  KeyboardTyping* keyboard;
  AdMAnager* ads;
};

Controller BuildController(Object& root, const GameAssets& assets) {
  Controller c{};
  c.object = root.AddChild("PlayController");
  c.mainLogic = c.object->AddComponent<MainLogic>();
  c.tiles = c.object->AddComponent<CreateButtonWithText>();
  c.photos = c.object->AddComponent<CreateButtonWithImage>();
  c.row = c.object->AddComponent<CreateButtonEmptyLetters>();
  c.skip = c.object->AddComponent<SkipWord>();
  c.hints = c.object->AddComponent<HintLogic>();
  auto* win = c.object->AddComponent<WinSound>();
  c.keyboard = c.object->AddComponent<KeyboardTyping>();
  auto* winSource = c.object->AddComponent<engine::AudioSource>();
  winSource->clip = assets.Sound("win");
  win->sou.AddListener([winRef = engine::Ref<engine::AudioSource>(winSource)] {
    if (auto* s = winRef.Get()) s->Play();
  });
  // Last: the first manager of a scene is the one that serves it.
  c.ads = c.object->AddComponent<AdMAnager>();
  return c;
}

void BuildTopBar(Object& root, const GameAssets& assets, MainLogic* mainLogic) {
  Object* bar = Panel(&root, "TopBar", {}, colors::kBar);
  BackButton(bar, assets, kBackButton);
  mainLogic->levelindexText =
      Label(bar, "LevelText", kLevelLabel, u"", 52, colors::kText, engine::TextAnchor::MiddleLeft, true);
  Object* coinBox = Round(Panel(bar, "Coins", kCoinBox, colors::kBackground), assets);
  Icon(coinBox, "CoinIcon", RectTransform::At({0, 0.5f}, {50, 0}, {72, 72}), assets.Picture("coin"));
  mainLogic->coinsText = Label(coinBox, "CoinsText", RectTransform::At({0, 0.5f}, {180, 0}, {170, 90}), u"", 52,
                               colors::kCoin, engine::TextAnchor::MiddleLeft, true);
  mainLogic->progresText = Label(&root, "ProgressText", {}, u"", 40, colors::kMuted,
                                 engine::TextAnchor::MiddleCenter);
}

void BuildPhotoBoard(Object& root, const GameAssets& assets, CreateButtonWithImage* photos) {
  Object* grid = root.AddChild("PhotoGrid");
  grid->AddComponent<engine::GridLayout>()->centerVertically = true;  // its shape comes with the layout
  photos->trInst = grid;
  photos->gmImst = PhotoCellTemplate(assets);
}

// The answer row sits on its feedback band, which shakes it and stays red
// after a wrong row until a letter changes.
void BuildAnswerRow(Object& root, const GameAssets& assets, const Controller& c) {
  Object* accept = Panel(&root, "AcceptAnswer", {}, Color::Clear());
  accept->AddComponent<engine::AudioSource>()->clip = assets.Sound("wrong");
  Object* answerRow = accept->AddChild("AnswerRow", Inset(8));
  auto* rowLayout = answerRow->AddComponent<engine::GridLayout>();
  rowLayout->spacing = {4, 0};
  rowLayout->constraintCount = kAnswerColumns;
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
  c.row->trEmpty = answerRow;
  c.row->prEmpty = SlotTemplate(assets);
  c.mainLogic->AcceptAnswer = accept;
}

// The layer the placed letters fly on, over the answer row and the tiles; nothing on it takes taps.
void BuildTileFlight(Object& root, const Controller& c) {
  Object* layer = root.AddChild("TileFlight", RectTransform::Fill());
  auto* flight = layer->AddComponent<TileFlight>();
  flight->ghost = {"FlyingTile", [](Object& o) {
                     auto* face = o.AddComponent<engine::Image>();
                     face->color = colors::kTileFace;
                     face->raycastTarget = false;
                     Label(&o, "Letter", RectTransform::Fill(), u"", 90, Translation::upTextColor,
                           engine::TextAnchor::MiddleCenter, true);
                   }};
  c.tiles->flight = engine::Ref<TileFlight>(flight);
}

void BuildTilePool(Object& root, const Controller& c) {
  Object* pool = root.AddChild("TilePool");
  auto* layout = pool->AddComponent<engine::GridLayout>();
  layout->spacing = {8, 12};
  layout->centerVertically = true;
  c.tiles->trText = pool;
  c.tiles->prText = TileTemplate();
  c.hints->tile = pool;
  c.mainLogic->panelfortiles = pool;
}

Object* IconButton(Object* parent, const std::string& name, RectTransform rect, const engine::PictureRef& picture,
                   std::function<void()> onTap, const GameAssets& assets) {
  Object* o = Panel(parent, name, rect, colors::kButton, true);
  auto* b = o->AddComponent<engine::Button>();
  if (onTap) b->AddListener(std::move(onTap));
  Icon(o, "Icon", RectTransform::At({0.5f, 0.5f}, {0, 0}, {kBarIcon, kBarIcon}), picture);
  return Round(o, assets);
}

// The rewarded-video offer in the bottom bar: a coin, "+20" and a play mark.
// Hidden until the ad manager has a video ready; it pops in with "ADSButton_start".
Object* VideoButton(Object* bar, const GameAssets& assets, AdMAnager* ads) {
  // A light face, so that the golden coin stands out.
  engine::Button* button = TextButton(bar, "ADSButton", kVideoButton, u"", colors::kSlot, colors::kSlotText, 56, {});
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
  button->AddListener([manager = engine::Ref<AdMAnager>(ads)] {
    if (AdMAnager* m = manager.Get()) {
      SoundMain::ClickSound(m->GetEngine());
      m->ShowVideoAD();
    }
  });
  o->SetActive(false);
  return Round(o, assets);
}

// Bottom bar: hints, the video offer and skip, above the banner's strip.
// Returns the hint button, which the hint dialog's opener joins.
Object* BuildBottomBar(Object& root, const GameAssets& assets, const Controller& c) {
  Object* bar = Panel(&root, "BottomBar", {}, colors::kBar);
  Object* hintButton = IconButton(bar, "HintButton", kHintButton, assets.Picture("hint"), {}, assets);
  Object* skip = IconButton(bar, "SkipButton", kSkipButton, assets.Picture("skip"),
                            [skipRef = engine::Ref<SkipWord>(c.skip)] {
                              if (auto* s = skipRef.Get()) s->Skip();
                            },
                            assets);
  skip->AddComponent<engine::Animation>()->AddClip(
      Clip(SkipWord::kShakeClip, {{"", TrackProperty::OffsetX, {{0, 0}, {0.05f, -16}, {0.15f, 16}, {0.22f, -8}, {0.28f, 0}}}}));
  c.skip->skipButton = engine::Ref<Object>(skip);
  c.ads->VIDEOButtons = {VideoButton(bar, assets, c.ads)};
  return hintButton;
}

// The shared click sound (SoundMain refreshes the sound switch as the scene
// opens) and the back key.
void BuildSceneServices(Object& root, const GameAssets& assets) {
  Object* soundObj = root.AddChild("soundgameobj");
  soundObj->AddComponent<engine::AudioSource>()->clip = assets.Sound("click");
  soundObj->AddComponent<SoundMain>();
  root.AddChild("BackKey")->AddComponent<ApplicationExitAndroid>();
}

// Touch blocker for the photo intro; above the board, below the zoom and the dialogs.
Object* BuildTouchBlocker(Object& root, CreateButtonWithImage* photos) {
  Object* blocker = Panel(&root, "TouchBlocker", RectTransform::Fill(), Color::Clear(), true);
  photos->doNotPanel = blocker;
  return blocker;
}

// Zoomed photo. A tap anywhere on the panel closes it, as a tap on the photo does.
Object* BuildZoom(Object& root, CreateButtonWithImage* photos) {
  Object* zoom = Panel(&root, "BigImagePanel", RectTransform::Fill(), colors::kDim, true);
  zoom->AddComponent<engine::Button>()->AddListener([photosRef = engine::Ref<CreateButtonWithImage>(photos)] {
    if (auto* p = photosRef.Get()) p->CloseZoom();
  });
  Object* rest = Panel(zoom, "BigImagePosition", {}, Color::Clear());
  // The photo's card at the zoom's rest, as on the board: the picture is seen on what it was made for.
  Panel(zoom, "ZoomCard", {}, colors::kBackdrop);
  Object* big = Panel(zoom, "BigImage", {}, Color::White(), true);
  big->AddComponent<engine::Button>();
  // The zoomed photo travels alone: its outline is drawn over it, and the picture once more on top.
  photos->bigCopies = AddOutline(big, kZoomOutline, 1);
  auto* top = big->AddChild("Picture", RectTransform::Fill())->AddComponent<engine::Image>();
  top->raycastTarget = false;
  photos->bigCopies.push_back(top);
  engine::Text* answer = Label(zoom, "Answer", {}, u"", 96, colors::kText, engine::TextAnchor::MiddleCenter, true);
  answer->wrap = false;
  auto* plate = answer->GameObject()->AddComponent<engine::Image>();
  plate->color = colors::kBar;
  plate->raycastTarget = false;
  answer->GameObject()->SetActive(false);
  auto* zoomAnim = zoom->AddComponent<engine::Animation>();
  zoomAnim->AddClip(Clip("BigImagePanel_start", {{"BigImage", TrackProperty::Scale, {{0, 0}, {0.25f, 1}}},
                                                 {"ZoomCard", TrackProperty::Alpha, {{0, 0}, {0.25f, 1}}},
                                                 {"", TrackProperty::Alpha, {{0, 0}, {0.25f, 0.8f}}}}));
  zoomAnim->AddClip(Clip("BigImagePanel_end", {{"BigImage", TrackProperty::Scale, {{0, 1}, {0.2f, 0}}},
                                               {"ZoomCard", TrackProperty::Alpha, {{0, 1}, {0.2f, 0}}},
                                               {"", TrackProperty::Alpha, {{0, 0.8f}, {0.2f, 0}}},
                                               {"", TrackProperty::Active, {{0, 1}, {0.2f, 0}}}}));
  zoom->SetActive(false);
  photos->bigAnswer = answer;
  photos->bigimage = big->GetComponent<engine::Image>();
  photos->bigImageposition = rest->GetComponent<engine::Image>();
  photos->BigImagePanel = zoom;
  return zoom;
}

// The word-solved dialog: praise, the word, the coins it paid, NEXT.
Dialog<LevelComletedPanelWindow> BuildSolvedDialog(Object& root, const GameAssets& assets, MainLogic* mainLogic) {
  auto d = BuildDialog<LevelComletedPanelWindow>(root, assets, kSolvedDialog, [&](Object* card) {
    Object* paid = Round(Panel(card, "Paid", kSolvedPaid, colors::kBar), assets);
    Icon(paid, "CoinIcon", RectTransform::At({0, 0.5f}, {60, 0}, {72, 72}), assets.Picture("coin"));
    return Label(paid, "PaidText", RectTransform::At({0, 0.5f}, {190, 0}, {180, 100}), u"", 64, colors::kCoin,
                 engine::TextAnchor::MiddleCenter, true);
  });
  d.window->LevelComletedPanel = d.root;
  d.window->bravoText = d.title;
  d.window->wordText = d.body;
  d.window->paidText = d.extra;
  d.window->nextText = d.captions[0];
  d.buttons[0]->AddListener([solvedRef = engine::Ref(d.window), logicRef = engine::Ref(mainLogic)] {
    if (auto* s = solvedRef.Get()) s->CloseWithAnim();
    if (auto* m = logicRef.Get()) m->NextWord();
  });
  mainLogic->LevelComletedPanel = d.root;
  return d;
}

// The rules dialog of the first level: a title, the rules, OK.
Dialog<ReglasPanelWindow> BuildRulesDialog(Object& root, const GameAssets& assets, MainLogic* mainLogic) {
  auto d = BuildDialog<ReglasPanelWindow>(root, assets, RulesDialog());
  d.window->ReglasPanel = d.root;
  d.window->PanelText = d.title;
  d.window->ReglationText = d.body;
  d.window->okTet = d.captions[0];
  d.buttons[0]->AddListener([rulesRef = engine::Ref(d.window)] {
    if (auto* r = rulesRef.Get()) {
      r->SoundPlay();
      r->CloseWithAnim();
    }
  });
  mainLogic->ReglasPanel = d.root;
  return d;
}

// The rate dialog: RATE opens the store page, LATER closes it.
Dialog<RatePanelWindow> BuildRateDialog(Object& root, const GameAssets& assets, MainLogic* mainLogic) {
  auto d = BuildDialog<RatePanelWindow>(root, assets, kRateDialog);
  d.window->RatePanel = d.root;
  d.window->gpURL = settings::kStoreId;
  d.window->panelText = d.title;
  d.window->fullText = d.body;
  d.window->rateText = d.captions[0];
  d.window->laterText = d.captions[1];
  engine::Ref<RatePanelWindow> rateRef(d.window);
  d.buttons[0]->AddListener([rateRef] {
    if (auto* r = rateRef.Get()) {
      r->SoundPlay();
      r->OpenUrl();
      r->CloseWithAnim();
    }
  });
  d.buttons[1]->AddListener([rateRef] {
    if (auto* r = rateRef.Get()) {
      r->SoundPlay();
      r->CloseWithAnim();
    }
  });
  mainLogic->RatePanel = d.root;
  return d;
}

// One hint offer: what it does, what it costs, and the "_short" cue for a price the player cannot pay.
void BuildHintOffer(Object* card, const GameAssets& assets, HintPanelWindow* offers, size_t i) {
  Object* offer = Panel(card, "Offer" + std::to_string(i),
                        RectTransform::At({0.5f, 0}, {0, kOfferTop + kOfferPitch * static_cast<float>(i)}, kOfferSize),
                        colors::kSlot, true);
  Round(offer, assets);
  offers->Offer[i] = offer;
  offer->AddComponent<engine::AudioSource>()->clip = assets.Sound("wrong");
  offer->AddComponent<engine::Animation>()->AddClip(
      Clip(offer->Name() + "_short", {{"", TrackProperty::OffsetX, {{0, 0}, {0.05f, -16}, {0.15f, 16}, {0.22f, -8}, {0.28f, 0}}},
                                      {"Price/CoinsText", TrackProperty::Scale, {{0, 1}, {0.1f, 1.3f}, {0.28f, 1}}}}));
  offer->AddComponent<engine::Button>();
  offers->BigText[i] = Label(offer, "Verb", RectTransform::At({0, 0}, {300, 60}, {560, 80}), u"", 54, colors::kDialogText,
                             engine::TextAnchor::MiddleLeft, true);
  offers->BigText[i]->wrap = false;
  offers->SmallText[i] = Label(offer, "Object", RectTransform::At({0, 0}, {300, 125}, {560, 60}), u"", 40,
                               colors::kSlotText, engine::TextAnchor::MiddleLeft);
  offers->SmallText[i]->wrap = false;
  Object* price = Round(Panel(offer, "Price", RectTransform::At({1, 0.5f}, {-130, 0}, {220, 110}), colors::kBar), assets);
  if (i < 2) {
    offers->CoinMark[i] = Icon(price, "CoinIcon", RectTransform::At({0, 0.5f}, {42, 0}, {60, 60}), assets.Picture("coin"));
    offers->ShortMark[i] = Icon(price, "LockIcon", RectTransform::At({0, 0.5f}, {42, 0}, {60, 60}), assets.Picture("lock"));
    offers->UsedMark[i] = Icon(price, "UsedIcon", RectTransform::At({0.5f, 0.5f}, {0, 0}, {80, 80}), assets.Picture("check"));
    offers->UsedMark[i]->SetActive(false);
    // The video offer's marks (its coin, "+20" and play sign) in place of a price the coins do not pay.
    Object* video = Round(Panel(offer, "VideoMark", RectTransform::At({1, 0.5f}, {-130, 0}, {220, 110}), colors::kButton), assets);
    Icon(video, "CoinIcon", RectTransform::At({0, 0.5f}, {40, 0}, {60, 60}), assets.Picture("coin"));
    Label(video, "Amount", RectTransform::At({0, 0.5f}, {118, 0}, {96, 90}),
          u"+" + engine::Utf8ToUtf16(std::to_string(AdMAnager::kVideoReward)), 40, colors::kText,
          engine::TextAnchor::MiddleCenter, true);
    Label(video, "Play", RectTransform::At({1, 0.5f}, {-30, 0}, {44, 90}), u"▶", 32, colors::kText,
          engine::TextAnchor::MiddleCenter, true);
    video->SetActive(false);
    offers->VideoMark[i] = video;
  }
  offers->CoinsText[i] =
      Label(price, "CoinsText", RectTransform::At({0, 0.5f}, {i < 2 ? 140.0f : 110.0f, 0}, {i < 2 ? 150.0f : 210.0f, 90}),
            u"", i < 2 ? 48 : 36, colors::kCoin, engine::TextAnchor::MiddleCenter, true);
  offers->CoinsText[i]->wrap = false;
}

// The hint offers: a row per hint, each taken at once and the panel closed.
// The bottom bar's hint button opens it.
Object* BuildHintDialog(Object& root, const GameAssets& assets, HintLogic* hints, Object* hintButton, AdMAnager* ads) {
  Object* card = nullptr;
  Object* hintPanel = DialogRoot(&root, "HintPanel", kHintCardHeight, &card, ClosedBy<HintPanelWindow>(),
                                 SoundOf<HintPanelWindow>());
  Round(card, assets);
  hintPanel->AddComponent<engine::AudioSource>()->clip = assets.Sound("panel");
  auto* offers = hintPanel->AddComponent<HintPanelWindow>();
  offers->HintPanel = hintPanel;
  offers->offerColor = colors::kSlot;
  offers->offerOffColor = colors::kOfferOff;
  offers->offerUsedColor = colors::kOfferOff;
  offers->hintLogic = engine::Ref<HintLogic>(hints);
  offers->priceColor = colors::kCoin;
  offers->shortPriceColor = colors::kShortPrice;
  offers->videoReady = [adsRef = engine::Ref<AdMAnager>(ads)] {
    AdMAnager* m = adsRef.Get();
    return m && !m->Removed() && m->videoAd && m->videoAd->IsLoaded();
  };
  offers->playVideo = [adsRef = engine::Ref<AdMAnager>(ads)] {
    if (AdMAnager* m = adsRef.Get()) m->ShowVideoAD();
  };
  offers->PanelText = Label(card, "Title", kHintTitle, u"", 64, colors::kDialogText, engine::TextAnchor::MiddleCenter, true);
  engine::Ref<HintPanelWindow> offersRef(offers);
  Round(TextButton(card, "CloseButton", kHintClose, u"✕", colors::kButton, colors::kText, 64,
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
    BuildHintOffer(card, assets, offers, i);
    offers->Offer[i]->GetComponent<engine::Button>()->AddListener([offersRef, hintsRef, i, action = take[i]] {
      auto* o = offersRef.Get();
      auto* h = hintsRef.Get();
      if (!o || !h) return;
      if (!o->Affordable(i)) {
        if (o->VideoOffered(i)) {
          // The video that pays for it; the hint is bought by a tap once the coins are there.
          SoundMain::ClickSound(o->GetEngine());
          o->TapUnaffordable(i);
          return;
        }
        // The hint logic refuses it as ever; the row says why and the panel stays.
        action(*h);
        o->NotEnoughCoins(i);
        return;
      }
      o->SoundPlay();
      action(*h);
      o->CloseWithAnim();
    });
  }
  auto* opener = hintButton->AddComponent<TrueGameObject>();
  opener->game = hintPanel;
  hintButton->GetComponent<engine::Button>()->AddListener([openerRef = engine::Ref<TrueGameObject>(opener)] {
    if (auto* o = openerRef.Get()) {
      SoundMain::ClickSound(o->GetEngine());
      o->SetActiveObject(true);
    }
  });
  return hintPanel;
}

}  // namespace

engine::Rect PlayNoticeBand(const engine::Screen& screen, float height) {
  const PlayLayout l = LayoutFor(screen);
  return {l.bottomBar.x, l.bottomBar.y - height - 1, l.bottomBar.w, height};
}

// The screen, back to front: the boards and bars, then what covers them
// (the intro's touch blocker, the zoom, the dialogs).
void BuildPlayScene(Object& root, const GameAssets& assets) {
  Panel(&root, "Background", RectTransform::Fill(), colors::kBackground);
  const Controller c = BuildController(root, assets);
  BuildTopBar(root, assets, c.mainLogic);
  BuildPhotoBoard(root, assets, c.photos);
  BuildAnswerRow(root, assets, c);
  BuildTilePool(root, c);
  BuildTileFlight(root, c);
  Object* hintButton = BuildBottomBar(root, assets, c);
  BuildSceneServices(root, assets);
  FirstWordGuide* guide = BuildFirstWordGuide(root, assets, c.mainLogic, c.tiles, c.row);

  Object* blocker = BuildTouchBlocker(root, c.photos);
  Object* zoom = BuildZoom(root, c.photos);
  const auto solved = BuildSolvedDialog(root, assets, c.mainLogic);
  const auto rules = BuildRulesDialog(root, assets, c.mainLogic);
  const auto rate = BuildRateDialog(root, assets, c.mainLogic);
  Object* hintPanel = BuildHintDialog(root, assets, c.hints, hintButton, c.ads);
  BuildCoinCounter(root, assets, c.mainLogic, solved.extra->GameObject()->Parent());

  PlaceOnEveryScreen(root, PlaceRegions);

  // Keys: letters and Backspace play the board; Enter presses a dialog's main button.
  c.keyboard->defaults = {{solved.root, solved.buttons[0]}, {rules.root, rules.buttons[0]}, {rate.root, rate.buttons[0]}};
  for (Object* o : {blocker, zoom, solved.root, rules.root, rate.root, hintPanel}) {
    c.keyboard->blockers.emplace_back(o);
    guide->blockers.emplace_back(o);
  }
}

}  // namespace scenes
