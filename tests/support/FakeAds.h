// A test double of the advertising SDK: loads succeed, fail or wait on
// command, and the test raises every video event itself and reads what was
// made, loaded, shown and hidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <engine/Engine.h>

namespace testing_support {

enum class AdLoad {
  Succeed,  // loaded at once (the video also raises its loaded event)
  Fail,     // the video raises failed-to-load with kFailMessage; others stay unloaded
  Pending,  // nothing happens until the test calls CompleteLoad or FailLoad
};

class FakeAds : public engine::AdSdk {
 public:
  static constexpr const char* kFailMessage = "No fill";

  struct Banner : engine::BannerView {
    std::string unitId;
    engine::AdSize size;
    engine::AdPosition position = engine::AdPosition::Top;
    int loads = 0;
    int shows = 0;
    int hides = 0;
    bool visible = false;
    void LoadAd(const engine::AdRequest&) override { ++loads; }
    void Show() override {
      ++shows;
      visible = true;
    }
    void Hide() override {
      ++hides;
      visible = false;
    }
  };

  struct Interstitial : engine::InterstitialAd {
    std::string unitId;
    AdLoad mode = AdLoad::Succeed;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    bool covering = false;  // shown and not closed yet
    void LoadAd(const engine::AdRequest&) override {
      ++loads;
      if (mode == AdLoad::Succeed) loaded = true;
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
      if (!loaded) return;
      ++shows;
      loaded = false;
      covering = true;
    }
  };

  struct Video : engine::RewardBasedVideoAd {
    using RewardBasedVideoAd::RewardBasedVideoAd;
    AdLoad mode = AdLoad::Succeed;
    std::vector<std::string> loadUnits;  // the unit id of every load
    bool loaded = false;
    bool playing = false;  // shown and not closed yet
    int shows = 0;
    int rewarded = 0;  // rewards this SDK reported, as an ad network counts them
    void LoadAd(const engine::AdRequest&, const std::string& adUnitId) override;
    bool IsLoaded() const override { return loaded; }
    void Show() override;
    void CompleteLoad();
    void FailLoad(const std::string& message = kFailMessage);
    // Watched to the end: opening, started, rewarded, closed.
    void WatchToTheEnd(const std::string& type, double amount);
    // Closed before its end: opening, then closed, no reward.
    void CloseEarly();
    size_t HandlerCount() const;  // over all seven events
  };

  explicit FakeAds(engine::MainThreadQueue& queue) : video(queue) {}

  std::shared_ptr<engine::BannerView> MakeBanner(const std::string& adUnitId, engine::AdSize size,
                                                 engine::AdPosition position) override;
  std::shared_ptr<engine::InterstitialAd> MakeInterstitial(const std::string& adUnitId) override;
  engine::RewardBasedVideoAd& RewardBasedVideo() override { return video; }
  bool FullScreenShown() const override;

  AdLoad interstitialLoads = AdLoad::Succeed;  // for interstitials made from now on
  std::vector<std::shared_ptr<Banner>> banners;
  std::vector<std::shared_ptr<Interstitial>> interstitials;
  Video video;
};

// Installs a FakeAds as the engine's SDK; the engine owns it.
FakeAds& InstallFakeAds(engine::Engine& engine);

}  // namespace testing_support
