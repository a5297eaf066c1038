// The advert stand-in the game ships with: a house advert for the game itself
// as banner, interstitial and rewarded video, drawn as engine objects on the
// kept root ("AdBanner", "AdInterstitial", "AdVideo") above every scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <engine/Engine.h>

class LocalAds : public engine::AdSdk {
 public:
  enum class Fill {
    Always,  // every load completes after kLoadDelay
    Never,   // every load fails (the video reports kNoFillMessage)
  };

  // Simulated network time of a load.
  static constexpr float kLoadDelay = 1.5f;
  // The interstitial's close button appears this long after it is shown.
  static constexpr float kInterstitialCloseDelay = 3;
  // Length of the rewarded video.
  static constexpr float kVideoLength = 6;
  // What the video reports as earned. Not the game's 20 on purpose: the game
  // pays its own fixed reward and only logs this.
  static constexpr double kRewardAmount = 5;
  static constexpr const char* kRewardType = "coins";
  static constexpr const char* kNoFillMessage = "No fill";
  // The stand-in's own count of the rewards it reported over the data
  // folder's life, kept apart from the game's save as an ad network keeps
  // its own: a soak checks the game's coins against it.
  static constexpr std::string_view kRewardRecord = "/localads.rewards";

  LocalAds(engine::Engine& engine, Fill fill);
  ~LocalAds() override;

  std::shared_ptr<engine::BannerView> MakeBanner(const std::string& adUnitId, engine::AdSize size,
                                                 engine::AdPosition position) override;
  std::shared_ptr<engine::InterstitialAd> MakeInterstitial(const std::string& adUnitId) override;
  engine::RewardBasedVideoAd& RewardBasedVideo() override;
  bool FullScreenShown() const override;

  // The private data directory followed by kRewardRecord, and the count it holds (0 when none).
  static std::string RecordPath(const engine::Files& files);
  static long long RewardsRecorded(const engine::Files& files);

  // Runs `work` in the first frame at least `seconds` of game time from now.
  void After(float seconds, std::function<void()> work);

 private:
  class Video;
  // The back key while a full-screen advert is up is the advert's.
  bool TakeBackKey();
  // The interstitial screen on the kept root, or null.
  engine::Object* InterstitialScreen() const;
  engine::Engine& engine;
  Fill fill;
  std::unique_ptr<Video> video;
};

// Dump fields of the stand-in's screens.
class LocalAdScreen : public engine::Component {
 public:
  enum class Kind { Banner, Interstitial, Video };
  Kind kind = Kind::Banner;
  float elapsed = 0;
  float length = 0;  // video length, or the interstitial's close delay
  engine::Text* countdown = nullptr;
  engine::Slider* progress = nullptr;
  engine::Ref<engine::Object> closeButton;
  std::function<void()> onFinished;  // the video was watched to its end

  // Seconds until the video ends or the close button appears.
  float Remaining() const { return elapsed >= length ? 0 : length - elapsed; }

 protected:
  void Update() override;

 private:
  bool shown = false;  // its first frame has passed
  bool finished = false;
};
