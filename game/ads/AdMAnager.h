// The ad manager of the play scene: banner, interstitial and the rewarded video that pays 20 coins.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <engine/Engine.h>

class MainLogic;
class AdMAnager;
class VideoRewards;

// `AdMAnager::instance`: the manager that took the role last, held weakly, and
// the banner it made last. The word controller hides the banner while the play
// scene is being destroyed (the manager already reads as gone then), and other
// screens may hide it later, so the banner is held apart from the manager.
class AdMAnagerInstance {
 public:
  // The live manager, or null (before the first play scene, or once it closed).
  AdMAnager* Get() const { return manager.Get(); }
  // Hides the last manager's last banner; nothing before any manager made one.
  void HideBanner() const;

 private:
  friend class AdMAnager;
  engine::Ref<AdMAnager> manager;
  std::weak_ptr<engine::BannerView> banner;
};

class AdMAnager : public engine::Component {
 public:
  static constexpr int kVideoReward = 20;
  static constexpr float kVideoButtonDelay = 30;
  static constexpr size_t kHandlerCount = 7;

  engine::Ref<MainLogic> mainlogic;
  static inline AdMAnagerInstance instance;
  std::shared_ptr<engine::BannerView> bannerView;
  std::string bannerID;
  std::shared_ptr<engine::InterstitialAd> interstitialAd;
  std::string interstinalID;
  // The SDK's own object, which lives as long as the engine's advert service.
  engine::RewardBasedVideoAd* videoAd = nullptr;
  std::string videoAdID;
  std::vector<engine::Ref<engine::Object>> VIDEOButtons;

  AdMAnager();

  void RequestBanner();
  void HideBanner();
  void RequestInterstinal();
  void ShowFullScreen();
  void RequestVideoAD();
  void ShowVideoAD();
  engine::Routine TimeVideoAD();
  // Pays what the ledger holds unpaid (the 20 coins of each reward) and shows the balance.
  void GetCoins();

  void HandleRewardBasedVideoLoaded(engine::RewardBasedVideoAd& sender, const engine::AdEventArgs& args);
  void HandleRewardBasedVideoFailedToLoad(engine::RewardBasedVideoAd& sender,
                                          const engine::AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened(engine::RewardBasedVideoAd& sender, const engine::AdEventArgs& args);
  void HandleRewardBasedVideoStarted(engine::RewardBasedVideoAd& sender, const engine::AdEventArgs& args);
  void HandleRewardBasedVideoClosed(engine::RewardBasedVideoAd& sender, const engine::AdEventArgs& args);
  void HandleRewardBasedVideoRewarded(engine::RewardBasedVideoAd& sender, const engine::Reward& args);
  void HandleRewardBasedVideoLeftApplication(engine::RewardBasedVideoAd& sender, const engine::AdEventArgs& args);

  // A second manager while another lives takes no part: no requests, no handlers.
  bool Removed() const { return removed; }
  bool Subscribed() const { return subscribed; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();

  void HideVideoButton();
  void ShowBalance();

  // The video's reward ledger: it pays even when this manager is gone.
  std::shared_ptr<VideoRewards> rewards;
  bool removed = false;
  bool subscribed = false;
  std::array<std::uint64_t, kHandlerCount> handlerIds{};
};
