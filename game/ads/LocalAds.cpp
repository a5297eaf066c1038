// The advert stand-in the game ships with: banner, interstitial and rewarded
// video screens on the kept root, loads after a simulated delay.
#include "ads/LocalAds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <engine/Unicode.h>

#include "scenes/SceneKit.h"
#include "state/Translation.h"

using engine::Color;
using engine::Object;
using engine::RectTransform;
using namespace scenekit;

namespace {

using Texts = Translation::Texts;

// The house advert: the game recommends itself.
constexpr Texts kHouseAdvert{
    u"Like Photo Words? Share it with a friend!",
    u"Vous aimez Photo Words ? Partagez-le !",
    u"Нравится Photo Words? Расскажите друзьям!",
    u"¿Te gusta Photo Words? ¡Compártelo!",
    u"Gosta do Photo Words? Compartilhe!",
    u"Gefällt dir Photo Words? Teile es!",
    u"Ti piace Photo Words? Condividilo!",
};
// The marker every advert carries, so that it never passes for the game's own screen.
constexpr Texts kAdMark{u"Ad", u"Pub", u"Реклама", u"Anuncio", u"Anúncio", u"Anzeige", u"Annuncio"};
constexpr Texts kVideoTitle{
    u"Watch to the end for your reward",
    u"Regardez jusqu'au bout pour la récompense",
    u"Досмотрите до конца ради награды",
    u"Mira hasta el final para tu premio",
    u"Assista até o fim pela recompensa",
    u"Bis zum Ende ansehen für die Belohnung",
    u"Guarda fino alla fine per il premio",
};
constexpr const char16_t* kGameName = u"Photo Words";

std::u16string Local(const Texts& t) { return std::u16string(Translation::ForLanguage(t)); }

namespace palette {
inline constexpr Color kScreen = Color::Bytes(12, 16, 28);
inline constexpr Color kStrip = Color::Bytes(250, 250, 255);
inline constexpr Color kStripText = Color::Bytes(30, 40, 70);
inline constexpr Color kMark = Color::Bytes(255, 204, 51);
inline constexpr Color kMarkText = Color::Bytes(30, 40, 70);
inline constexpr Color kPlayer = Color::Bytes(34, 52, 92);
inline constexpr Color kClose = Color::Bytes(236, 240, 250);
inline constexpr Color kCloseText = Color::Bytes(30, 40, 70);
inline constexpr Color kWait = Color::Bytes(90, 100, 125);
}  // namespace palette

// The countdown shows whole seconds, rounded up: "6" right after the start.
std::u16string Seconds(float s) {
  return engine::Utf8ToUtf16(std::to_string(static_cast<int>(std::ceil(s - 1e-4f))));
}

// The close button of the full-screen adverts: top right, big enough to hit.
constexpr float kCloseSide = 140;
constexpr float kCornerGap = 40;  // from the close control to the screen's corner
RectTransform CloseSpot() { return RectTransform::At({1, 0}, {-110, 110}, {kCloseSide, kCloseSide}); }

// The "Ad" marker at the top left of a screen, or at the left of the banner.
void AdMark(Object* parent, RectTransform rect, int size) {
  Object* mark = Panel(parent, "AdMark", rect, palette::kMark);
  Label(mark, "Text", RectTransform::Fill(), Local(kAdMark), size, palette::kMarkText, engine::TextAnchor::MiddleCenter,
        true);
}

Object* KeptScreen(engine::Engine& e, const std::string& name, RectTransform rect, Color color) {
  Object* screen = Panel(e.KeptRoot(), name, rect, color, true);
  return screen;
}

// A full-screen advert is drawn for the reference portrait screen: on any
// other it is scaled whole to fit the safe area, centred, and its first
// child, a backdrop of its colour, covers the rest of the screen.
void FitToSafeArea(Object& screen, const engine::Screen& now) {
  const engine::Rect safe = now.SafeRect();
  const float s = std::min(safe.w / engine::kCanvasWidth, safe.h / engine::kCanvasHeight);
  RectTransform& r = screen.Rect();
  r = RectTransform::At({0, 0}, safe.Center(), {engine::kCanvasWidth, engine::kCanvasHeight});
  r.localScale = {s, s, 1};
  // Its close control keeps its own size, in the safe area's top right corner
  // (beside the scaled screen when the safe area is wider than it).
  const float left = safe.x + safe.w / 2 - engine::kCanvasWidth * s / 2;
  const float top = safe.y + safe.h / 2 - engine::kCanvasHeight * s / 2;
  const engine::Vec2 corner{safe.x + safe.w - kCornerGap - kCloseSide / 2, safe.y + kCornerGap + kCloseSide / 2};
  for (const char* path : {"CloseButton", "Wait"}) {
    if (Object* o = screen.FindPath(path)) {
      o->Rect() = RectTransform::At({0, 0}, {(corner.x - left) / s, (corner.y - top) / s}, {kCloseSide, kCloseSide});
      o->Rect().localScale = {1 / s, 1 / s, 1};
    }
  }
  if (Object* backdrop = screen.FindPath("Backdrop")) {
    const engine::Vec2 canvas = now.CanvasSize();
    const engine::Vec2 centre = safe.Center();
    // In the screen's own units: the whole canvas, wherever the screen sits on it.
    backdrop->Rect() = RectTransform::At(
        {0, 0}, {engine::kCanvasWidth / 2 + (canvas.x / 2 - centre.x) / s, engine::kCanvasHeight / 2 + (canvas.y / 2 - centre.y) / s},
        {canvas.x / s, canvas.y / s});
  }
  screen.GetEngine().MarkLayoutDirty();
}

Object* FullScreenAdvert(engine::Engine& e, const std::string& name) {
  Object* screen = KeptScreen(e, name, RectTransform::Fill(), palette::kScreen);
  Panel(screen, "Backdrop", RectTransform::Fill(), palette::kScreen, true);
  screen->AddComponent<engine::ScreenLayout>()->apply = FitToSafeArea;
  return screen;
}

// The banner strip at the bottom, over the space the play scene leaves free.
Object* BuildBanner(engine::Engine& e) {
  Object* strip = KeptScreen(e, "AdBanner", RectTransform::At({0.5f, 1}, {0, -kBannerStripHeight / 2},
                                                              {engine::kCanvasWidth, kBannerStripHeight}),
                             palette::kStrip);
  strip->AddComponent<LocalAdScreen>()->kind = LocalAdScreen::Kind::Banner;
  // At the bottom of the safe area, centred, on every screen.
  auto place = [](Object& self, const engine::Screen& screen) {
    const engine::Rect safe = screen.SafeRect();
    self.Rect() = RectTransform::At({0, 0}, {safe.x + safe.w / 2, safe.y + safe.h - kBannerStripHeight / 2},
                                    {engine::kCanvasWidth, kBannerStripHeight});
    self.GetEngine().MarkLayoutDirty();
  };
  place(*strip, e.GetScreen());
  strip->AddComponent<engine::ScreenLayout>()->apply = place;
  AdMark(strip, RectTransform::At({0, 0.5f}, {100, 0}, {172, 64}), 30);
  Label(strip, "Text", RectTransform::At({0, 0.5f}, {628, 0}, {844, 124}), Local(kHouseAdvert), 36,
        palette::kStripText, engine::TextAnchor::MiddleLeft, true);
  return strip;
}

// Blocks of the interstitial's card, top to bottom: name, line.
struct CardLine {
  const char* name;
  float y;
  float height;
  int size;
  bool bold;
};
constexpr CardLine kInterstitialLines[] = {{"Title", 760, 160, 110, true}, {"Text", 980, 260, 60, false}};

Object* BuildInterstitial(engine::Engine& e, std::function<void()> onClose) {
  Object* screen = FullScreenAdvert(e, "AdInterstitial");
  auto* view = screen->AddComponent<LocalAdScreen>();
  view->kind = LocalAdScreen::Kind::Interstitial;
  view->length = LocalAds::kInterstitialCloseDelay;
  AdMark(screen, RectTransform::At({0, 0}, {130, 110}, {200, 80}), 36);
  const std::u16string texts[] = {kGameName, Local(kHouseAdvert)};
  for (size_t i = 0; i < std::size(kInterstitialLines); ++i) {
    const CardLine& l = kInterstitialLines[i];
    Label(screen, l.name, RectTransform::At({0.5f, 0}, {0, l.y}, {940, l.height}), texts[i], l.size,
          palette::kStrip, engine::TextAnchor::MiddleCenter, l.bold);
  }
  // Until the close button appears the same spot counts the seconds down.
  Object* wait = Panel(screen, "Wait", CloseSpot(), palette::kWait);
  view->countdown = Label(wait, "Text", RectTransform::Fill(), Seconds(view->length), 56, palette::kStrip,
                          engine::TextAnchor::MiddleCenter, true);
  engine::Button* close =
      TextButton(screen, "CloseButton", CloseSpot(), u"✕", palette::kClose, palette::kCloseText, 64, std::move(onClose));
  close->GameObject()->SetActive(false);
  view->closeButton = close->GameObject();
  FitToSafeArea(*screen, e.GetScreen());
  return screen;
}

Object* BuildVideo(engine::Engine& e, std::function<void()> onClose, std::function<void()> onFinished) {
  Object* screen = FullScreenAdvert(e, "AdVideo");
  auto* view = screen->AddComponent<LocalAdScreen>();
  view->kind = LocalAdScreen::Kind::Video;
  view->length = LocalAds::kVideoLength;
  view->onFinished = std::move(onFinished);
  AdMark(screen, RectTransform::At({0, 0}, {130, 110}, {200, 80}), 36);
  Label(screen, "Title", RectTransform::At({0.5f, 0}, {0, 300}, {940, 140}), Local(kVideoTitle), 54, palette::kStrip,
        engine::TextAnchor::MiddleCenter, true);

  // The playing picture: the game's name over a panel that breathes while it plays.
  Object* player = Panel(screen, "Player", RectTransform::At({0.5f, 0}, {0, 900}, {940, 700}), palette::kPlayer);
  Label(player, "Name", RectTransform::At({0.5f, 0.5f}, {0, -120}, {880, 160}), kGameName, 110, palette::kStrip,
        engine::TextAnchor::MiddleCenter, true);
  Label(player, "Text", RectTransform::At({0.5f, 0.5f}, {0, 100}, {880, 200}), Local(kHouseAdvert), 56,
        palette::kStrip, engine::TextAnchor::MiddleCenter, false);
  auto* anim = player->AddComponent<engine::Animation>();
  anim->AddClip(Clip("AdVideo_play", {{"Name", engine::TrackProperty::Scale, {{0, 1}, {1, 1.08f}, {2, 1}}}}, 2, true));
  anim->Play("AdVideo_play");

  // Seconds left and the progress bar under the picture.
  view->countdown = Label(screen, "Countdown", RectTransform::At({0.5f, 0}, {0, 1380}, {400, 120}), Seconds(view->length), 80,
                          palette::kStrip, engine::TextAnchor::MiddleCenter, true);
  Object* bar = Panel(screen, "Progress", RectTransform::At({0.5f, 0}, {0, 1500}, {940, 32}), palette::kWait);
  view->progress = bar->AddComponent<engine::Slider>();
  view->progress->maxValue = LocalAds::kVideoLength;
  Object* fill = Panel(bar, "Fill", RectTransform::Fill(), palette::kMark);
  view->progress->fillRect = fill;

  TextButton(screen, "CloseButton", CloseSpot(), u"✕", palette::kClose, palette::kCloseText, 64, std::move(onClose));
  FitToSafeArea(*screen, e.GetScreen());
  return screen;
}

class Banner : public engine::BannerView, public std::enable_shared_from_this<Banner> {
 public:
  Banner(LocalAds& owner, engine::Engine& e, LocalAds::Fill f) : sdk(owner), engine(e), fill(f) {}
  ~Banner() override {
    // A dropped banner leaves the screen, as a native view does when destroyed.
    if (Object* v = view.Get()) engine.Destroy(v);
  }
  void LoadAd(const engine::AdRequest&) override {
    if (fill == LocalAds::Fill::Never || loading || loaded) return;
    loading = true;
    std::weak_ptr<Banner> self = weak_from_this();
    sdk.After(LocalAds::kLoadDelay, [self] {
      if (auto b = self.lock()) b->Loaded();
    });
  }
  void Show() override {
    shown = true;
    Place();
  }
  void Hide() override {
    shown = false;
    if (Object* v = view.Get()) v->SetActive(false);
  }

 private:
  void Loaded() {
    loading = false;
    loaded = true;
    Place();
  }
  void Place() {
    if (!loaded || !shown) return;
    if (!view) view = BuildBanner(engine);
    view->SetActive(true);
  }
  LocalAds& sdk;
  engine::Engine& engine;
  LocalAds::Fill fill;
  engine::Ref<Object> view;
  bool loading = false, loaded = false, shown = false;
};

class Interstitial : public engine::InterstitialAd, public std::enable_shared_from_this<Interstitial> {
 public:
  Interstitial(LocalAds& owner, engine::Engine& e, LocalAds::Fill f) : sdk(owner), engine(e), fill(f) {}
  void LoadAd(const engine::AdRequest&) override {
    if (fill == LocalAds::Fill::Never || loading || loaded) return;
    loading = true;
    std::weak_ptr<Interstitial> self = weak_from_this();
    sdk.After(LocalAds::kLoadDelay, [self] {
      if (auto i = self.lock()) {
        i->loading = false;
        i->loaded = true;
      }
    });
  }
  bool IsLoaded() const override { return loaded && !used; }
  void Show() override {
    if (!IsLoaded()) return;
    used = true;  // one advert per interstitial, like the real thing
    // The screen outlives this object: the game requests the next interstitial at once.
    auto close = std::make_shared<engine::Ref<Object>>();
    *close = BuildInterstitial(engine, [close, &e = engine] {
      if (Object* s = close->Get()) e.Destroy(s);
    });
  }

 private:
  LocalAds& sdk;
  engine::Engine& engine;
  LocalAds::Fill fill;
  bool loading = false, loaded = false, used = false;
};

}  // namespace

class LocalAds::Video : public engine::RewardBasedVideoAd {
 public:
  Video(LocalAds& owner, engine::Engine& e, Fill f)
      : RewardBasedVideoAd(e.mainThread), sdk(owner), engine(e), fill(f) {}

  void LoadAd(const engine::AdRequest&, const std::string&) override {
    if (state != State::Idle) return;  // already loading, ready or playing
    state = State::Loading;
    sdk.After(kLoadDelay, [this] {
      if (state != State::Loading) return;
      if (fill == Fill::Never) {
        state = State::Idle;
        RaiseFailedToLoad(kNoFillMessage);
      } else {
        state = State::Ready;
        RaiseLoaded();
      }
    });
  }
  bool IsLoaded() const override { return state == State::Ready; }
  bool Playing() const { return state == State::Playing; }
  // The back key closes a playing video early, like its close button.
  bool TakeBackKey() {
    if (state != State::Playing) return false;
    End(false);
    return true;
  }
  void Show() override {
    if (state != State::Ready) return;
    state = State::Playing;
    screen = BuildVideo(
        engine, [this] { End(false); }, [this] { End(true); });
    RaiseOpening();
    RaiseStarted();
  }

 private:
  enum class State { Idle, Loading, Ready, Playing };
  // The player closed the video, or watched it to its end.
  void End(bool watched) {
    if (state != State::Playing) return;
    state = State::Idle;
    if (Object* s = screen.Get()) engine.Destroy(s);
    // Like a network's own books, the record comes first: a reward it could
    // not record is not reported, so the game never pays more than it counts.
    if (watched && Count()) RaiseRewarded(kRewardType, kRewardAmount);
    RaiseClosed();
  }
  // Adds the reward to the stand-in's own record before reporting it.
  bool Count() {
    const std::string path = RecordPath(engine.files);
    std::string cause;
    if (!engine.files.ReplaceAtomic(path, std::to_string(RewardsRecorded(engine.files) + 1) + "\n", &cause)) {
      engine.log.Error("LocalAds: cannot write '" + path + "': " + cause + "; the reward is not reported");
      return false;
    }
    return true;
  }
  LocalAds& sdk;
  engine::Engine& engine;
  Fill fill;
  State state = State::Idle;
  engine::Ref<Object> screen;
};

LocalAds::LocalAds(engine::Engine& e, Fill f) : engine(e), fill(f), video(std::make_unique<Video>(*this, e, f)) {
  engine.input.backKeyTaker = [this] { return TakeBackKey(); };
}

LocalAds::~LocalAds() { engine.input.backKeyTaker = nullptr; }

Object* LocalAds::InterstitialScreen() const {
  for (size_t i = engine.KeptRoot()->ChildCount(); i-- > 0;) {
    Object* screen = engine.KeptRoot()->GetChild(i);
    auto* view = screen->GetComponent<LocalAdScreen>();
    if (view && view->kind == LocalAdScreen::Kind::Interstitial && !screen->IsDestroyed()) return screen;
  }
  return nullptr;
}

bool LocalAds::TakeBackKey() {
  if (video->TakeBackKey()) return true;
  // An interstitial takes the key: it closes once its close button is there,
  // and until then the key does nothing, as with the button.
  Object* screen = InterstitialScreen();
  if (!screen) return false;
  auto* view = screen->GetComponent<LocalAdScreen>();
  if (Object* close = view->closeButton.Get(); close && close->ActiveSelf()) engine.Destroy(screen);
  return true;
}

bool LocalAds::FullScreenShown() const { return video->Playing() || InterstitialScreen(); }

std::string LocalAds::RecordPath(const engine::Files& files) {
  return files.PersistentDataPath() + std::string(kRewardRecord);
}

long long LocalAds::RewardsRecorded(const engine::Files& files) {
  std::string cause;
  const std::optional<std::string> text = files.ReadAll(RecordPath(files), &cause);
  if (!text) return 0;
  long long n = 0;
  const auto res = std::from_chars(text->data(), text->data() + text->size(), n);
  return res.ec == std::errc() ? n : 0;
}

std::shared_ptr<engine::BannerView> LocalAds::MakeBanner(const std::string&, engine::AdSize, engine::AdPosition) {
  return std::make_shared<Banner>(*this, engine, fill);
}

std::shared_ptr<engine::InterstitialAd> LocalAds::MakeInterstitial(const std::string&) {
  return std::make_shared<Interstitial>(*this, engine, fill);
}

engine::RewardBasedVideoAd& LocalAds::RewardBasedVideo() { return *video; }

void LocalAds::After(float seconds, std::function<void()> work) {
  const double due = engine.time.time + seconds;
  // Checked at the start of every frame; posting again waits for the next one.
  struct Poll {
    static void Post(engine::Engine& e, double due, std::function<void()> work) {
      e.mainThread.Post([&e, due, work = std::move(work)]() mutable {
        if (e.time.time + 1e-6 >= due) {
          work();
        } else {
          Post(e, due, std::move(work));
        }
      });
    }
  };
  Poll::Post(engine, due, std::move(work));
}

void LocalAdScreen::Update() {
  // The frame that opened the screen (a tap's, say) shows it from the start;
  // the countdown runs from the next frame on.
  if (shown) {
    elapsed += GetEngine().time.deltaTime;
  } else {
    shown = true;
  }
  // The countdown changes once a second: the frames between must still run.
  if (Remaining() > 0) GetEngine().RequestFrame();
  if (countdown) countdown->text = Remaining() > 0 ? Seconds(Remaining()) : u"";
  if (progress) progress->value = std::min(elapsed, length);
  if (kind == Kind::Interstitial && Remaining() <= 0) {
    if (Object* close = closeButton.Get()) close->SetActive(true);
    if (countdown) countdown->GameObject()->Parent()->SetActive(false);
  }
  if (kind == Kind::Video && Remaining() <= 0 && !finished) {
    finished = true;
    if (onFinished) onFinished();
  }
}
