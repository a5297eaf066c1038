// The advertising SDK's test double.
#include "FakeAds.h"

namespace testing_support {

void FakeAds::Video::LoadAd(const engine::AdRequest&, const std::string& adUnitId) {
  loadUnits.push_back(adUnitId);
  if (mode == AdLoad::Succeed) {
    CompleteLoad();
  } else if (mode == AdLoad::Fail) {
    FailLoad();
  }
}

void FakeAds::Video::Show() {
  if (!loaded) return;
  ++shows;
  loaded = false;
}

void FakeAds::Video::CompleteLoad() {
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
  RaiseRewarded(type, amount);
  RaiseClosed();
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
  FakeAds& ref = *fake;
  engine.ads.Install(std::move(fake));
  return ref;
}

}  // namespace testing_support
