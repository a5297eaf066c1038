// The advertising SDK as the game sees it: banner views, interstitials and the
// process-wide rewarded-video object with its events. A platform installs its
// SDK behind these classes; without one, nothing ever loads.
//
// Video events may be raised on any thread (a mobile SDK calls back on its
// own); they are passed to the main-thread queue and reach the handlers at the
// start of the next frame, on the frame thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class MainThreadQueue;

// An ad request. The game sends empty ones: no targeting, no extras.
struct AdRequest {};

// The standard banner (320 x 50 dp) and where a banner sits on the screen.
struct AdSize {
  int widthDp = 320;
  int heightDp = 50;
  static AdSize Banner() { return {}; }
};
enum class AdPosition { Top, Bottom };

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Covers the screen until the player closes it; nothing when not loaded.
  virtual void Show() = 0;
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
  std::string Message;
};
struct Reward {
  std::string Type;
  double Amount = 0;
};

class RewardBasedVideoAd;

// Told of every reward on the thread that reports it, before the rewarded
// event is queued: the game makes the reward durable there, so that a process
// killed before the next frame does not lose it.
class RewardRecorder {
 public:
  virtual ~RewardRecorder() = default;
  virtual void Record(const Reward& reward) = 0;
};

// One event of the rewarded video. Handlers are added one by one and removed
// by the id Add gave them; a handler removed before an event is delivered
// does not see it.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(RewardBasedVideoAd& sender, const Args& args)>;
  using Id = std::uint64_t;

  Id Add(Handler handler) {
    Id id = ++lastId;
    handlers.push_back({id, std::move(handler)});
    return id;
  }
  // False when no handler has this id.
  bool Remove(Id id) {
    auto it = std::find_if(handlers.begin(), handlers.end(), [id](const Entry& e) { return e.id == id; });
    if (it == handlers.end()) return false;
    handlers.erase(it);
    return true;
  }
  size_t HandlerCount() const { return handlers.size(); }

 private:
  friend class RewardBasedVideoAd;
  struct Entry {
    Id id;
    Handler handler;
  };
  // On the frame thread. A handler may add or remove handlers (a scene may
  // close from inside one): each one still subscribed when its turn comes runs.
  void Deliver(RewardBasedVideoAd& sender, const Args& args) {
    std::vector<Id> ids;
    for (auto& e : handlers) ids.push_back(e.id);
    for (Id id : ids) {
      auto it = std::find_if(handlers.begin(), handlers.end(), [id](const Entry& e) { return e.id == id; });
      if (it == handlers.end()) continue;
      Handler h = it->handler;  // a copy: the handler may remove itself
      h(sender, args);
    }
  }
  std::vector<Entry> handlers;
  Id lastId = 0;
};

// The SDK's single rewarded-video object. Implementations load and show; they
// report through the Raise functions, from any thread.
class RewardBasedVideoAd {
 public:
  explicit RewardBasedVideoAd(MainThreadQueue& frameQueue) : queue(frameQueue) {}
  virtual ~RewardBasedVideoAd() = default;
  RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
  RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  AdEvent<AdEventArgs> OnAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  AdEvent<AdEventArgs> OnAdOpening;
  AdEvent<AdEventArgs> OnAdStarted;
  AdEvent<Reward> OnAdRewarded;
  AdEvent<AdEventArgs> OnAdClosed;
  AdEvent<AdEventArgs> OnAdLeavingApplication;

  // The recorder told of each reward (thread-safe); none at first.
  void SetRewardRecorder(std::shared_ptr<RewardRecorder> recorder);
  std::shared_ptr<RewardRecorder> GetRewardRecorder() const;

  // Thread-safe: each posts the event to the main-thread queue. A reward is
  // first handed to the recorder, on the calling thread.
  void RaiseLoaded();
  void RaiseFailedToLoad(std::string message);
  void RaiseOpening();
  void RaiseStarted();
  void RaiseRewarded(std::string type, double amount);
  void RaiseClosed();
  void RaiseLeavingApplication();

 private:
  template <class Args>
  void Post(AdEvent<Args> RewardBasedVideoAd::*event, Args args);
  MainThreadQueue& queue;
  mutable std::mutex recorderMutex;
  std::shared_ptr<RewardRecorder> recorder;
};

// An advertising SDK.
class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual std::shared_ptr<BannerView> MakeBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> MakeInterstitial(const std::string& adUnitId) = 0;
  // The same object on every call, for the life of the SDK.
  virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
  // Whether a full-screen advert (an interstitial or a video) covers the game
  // now: what the player types then is the advert's, never the game's.
  virtual bool FullScreenShown() const { return false; }
};

// The engine's advert service: the installed SDK, or one that never fills
// (views that show nothing, loads that never complete) when none is.
class Ads {
 public:
  explicit Ads(MainThreadQueue& queue);
  ~Ads();
  AdSdk& Sdk() { return *sdk; }
  // Install before the first scene opens. A replaced SDK is kept until the
  // engine ends, since a video object handed out may still be referenced.
  void Install(std::unique_ptr<AdSdk> installed);

 private:
  std::unique_ptr<AdSdk> sdk;
  std::vector<std::unique_ptr<AdSdk>> replaced;
};

// The SDK that shows nothing: every view is inert, no load ever completes.
std::unique_ptr<AdSdk> MakeNoAdSdk(MainThreadQueue& queue);

}  // namespace engine
