// Rewarded-video events through the main-thread queue, the advert service, and the SDK that never fills.
#include "engine/Ads.h"

#include "engine/Services.h"

namespace engine {

// Carries adverts' events from whichever thread raises them to the frame thread: each Raise method
// packs its arguments and Post queues a job that delivers them through the chosen event member. A
// reward also goes straight to the recorder, if one is set. Ads holds the current SDK, at first
// one that never has an advert, and keeps those it replaces.
template <class Args>
void RewardBasedVideoAd::Post(AdEvent<Args> RewardBasedVideoAd::*event, Args args) {
  // The video object lives as long as the SDK, which the engine keeps past
  // its frames; the work runs on the frame thread, where handlers are changed.
  queue.Post([this, event, args = std::move(args)] { (this->*event).Deliver(*this, args); });
}

void RewardBasedVideoAd::RaiseLoaded() { Post(&RewardBasedVideoAd::OnAdLoaded, AdEventArgs{}); }
void RewardBasedVideoAd::RaiseFailedToLoad(std::string message) {
  Post(&RewardBasedVideoAd::OnAdFailedToLoad, AdFailedToLoadEventArgs{std::move(message)});
}
void RewardBasedVideoAd::RaiseOpening() { Post(&RewardBasedVideoAd::OnAdOpening, AdEventArgs{}); }
void RewardBasedVideoAd::RaiseStarted() { Post(&RewardBasedVideoAd::OnAdStarted, AdEventArgs{}); }
void RewardBasedVideoAd::SetRewardRecorder(std::shared_ptr<RewardRecorder> r) {
  std::lock_guard lock(recorderMutex);
  recorder = std::move(r);
}
// Hands out a shared copy, so the recorder stays alive for the caller even if another thread
// replaces it once the lock is released.
std::shared_ptr<RewardRecorder> RewardBasedVideoAd::GetRewardRecorder() const {
  std::lock_guard lock(recorderMutex);
  return recorder;
}
void RewardBasedVideoAd::RaiseRewarded(std::string type, double amount) {
  Reward reward{std::move(type), amount};
  // Recorded on the raising thread, without waiting for a frame, and before Post because the
  // reward is moved away there. The lock is already released while Record runs.
  if (std::shared_ptr<RewardRecorder> r = GetRewardRecorder()) r->Record(reward);
  Post(&RewardBasedVideoAd::OnAdRewarded, std::move(reward));
}
void RewardBasedVideoAd::RaiseClosed() { Post(&RewardBasedVideoAd::OnAdClosed, AdEventArgs{}); }
void RewardBasedVideoAd::RaiseLeavingApplication() {
  Post(&RewardBasedVideoAd::OnAdLeavingApplication, AdEventArgs{});
}

namespace {

class NoBanner : public BannerView {
 public:
  void LoadAd(const AdRequest&) override {}
  void Show() override {}
  void Hide() override {}
};

class NoInterstitial : public InterstitialAd {
 public:
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

class NoVideo : public RewardBasedVideoAd {
 public:
  using RewardBasedVideoAd::RewardBasedVideoAd;
  // Raises no event, neither loaded nor failed, so a caller must not wait for one.
  void LoadAd(const AdRequest&, const std::string&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

class NoAdSdk : public AdSdk {
 public:
  explicit NoAdSdk(MainThreadQueue& queue) : video(queue) {}
  std::shared_ptr<BannerView> MakeBanner(const std::string&, AdSize, AdPosition) override {
    return std::make_shared<NoBanner>();
  }
  std::shared_ptr<InterstitialAd> MakeInterstitial(const std::string&) override {
    return std::make_shared<NoInterstitial>();
  }
  RewardBasedVideoAd& RewardBasedVideo() override { return video; }

 private:
  NoVideo video;
};

}  // namespace

std::unique_ptr<AdSdk> MakeNoAdSdk(MainThreadQueue& queue) { return std::make_unique<NoAdSdk>(queue); }

Ads::Ads(MainThreadQueue& queue) : sdk(MakeNoAdSdk(queue)) {}
Ads::~Ads() = default;

void Ads::Install(std::unique_ptr<AdSdk> installed) {
  // Null is ignored, so `sdk` stays set from construction on.
  if (!installed) return;
  // Parked before the assignment below, which would otherwise destroy it while queued jobs still
  // point to its video.
  replaced.push_back(std::move(sdk));
  sdk = std::move(installed);
}

}  // namespace engine
