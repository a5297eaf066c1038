// The advertising SDK's test double.
#include "FakeAds.h"

namespace testing_support {

// Pending only records the unit id and leaves the loaded state as it was.
void FakeAds::Video::LoadAd(const engine::AdRequest&, const std::string& adUnitId) {
  loadUnits.push_back(adUnitId);
  if (mode == AdLoad::Succeed) {
    CompleteLoad();
  } else if (mode == AdLoad::Fail) {
    FailLoad();
  }
}

// Showing uses up the loaded ad, so a second Show does nothing until another load completes. No
// event is raised here; the test does that with WatchToTheEnd or CloseEarly.
void FakeAds::Video::Show() {
  if (!loaded) return;
  ++shows;
  loaded = false;
  playing = true;
}

void FakeAds::Video::CompleteLoad() {
  // Set before the event, so that a handler asking IsLoaded gets true.
  loaded = true;
  RaiseLoaded();
}

void FakeAds::Video::FailLoad(const std::string& message) {
  loaded = false;
  RaiseFailedToLoad(message);
}

void FakeAds::Video::WatchToTheEnd(const std::string& type, double amount) {
  RaiseOpening();
  RaiseStarted();
  // Counted whether or not a handler is listening, so a test can compare it with what the game
  // paid out.
  ++rewarded;
  RaiseRewarded(type, amount);
  // Cleared before the closed event, so a handler of that event no longer finds the video covering
  // the screen.
  playing = false;
  RaiseClosed();
}

void FakeAds::Video::CloseEarly() {
  RaiseOpening();
  playing = false;
  RaiseClosed();
}

// Banners don't count, even visible ones.
bool FakeAds::FullScreenShown() const {
  if (video.playing) return true;
  for (const auto& i : interstitials) {
    if (i->covering) return true;
  }
  return false;
}

size_t FakeAds::Video::HandlerCount() const {
  return OnAdLoaded.HandlerCount() + OnAdFailedToLoad.HandlerCount() + OnAdOpening.HandlerCount() +
         OnAdStarted.HandlerCount() + OnAdRewarded.HandlerCount() + OnAdClosed.HandlerCount() +
         OnAdLeavingApplication.HandlerCount();
}

std::shared_ptr<engine::BannerView> FakeAds::MakeBanner(const std::string& adUnitId, engine::AdSize size,
                                                        engine::AdPosition position) {
  auto b = std::make_shared<Banner>();
  b->unitId = adUnitId;
  b->size = size;
  b->position = position;
  // The list shares ownership, so a test can still read a banner after the game has let go of it.
  banners.push_back(b);
  return b;
}

std::shared_ptr<engine::InterstitialAd> FakeAds::MakeInterstitial(const std::string& adUnitId) {
  auto i = std::make_shared<Interstitial>();
  i->unitId = adUnitId;
  i->mode = interstitialLoads;
  interstitials.push_back(i);
  return i;
}

FakeAds& InstallFakeAds(engine::Engine& engine) {
  auto fake = std::make_unique<FakeAds>(engine.mainThread);
  // Taken before the move, which hands over ownership but leaves the object where it is; the
  // reference lasts as long as the engine keeps this SDK.
  FakeAds& ref = *fake;
  engine.ads.Install(std::move(fake));
  return ref;
}

}  // namespace testing_support
