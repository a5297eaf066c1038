// The ad manager of the play scene: banner, interstitial and the rewarded video that pays 20 coins.
#include "ads/AdMAnager.h"

#include <cstdio>
#include <cstdlib>

#include <settings/BuildSettings.h>

#include "ads/VideoRewards.h"
#include "board/MainLogic.h"
#include "progress/SaveValue.h"

using engine::AdEventArgs;
using engine::RewardBasedVideoAd;

namespace {

// A double as the shortest decimal that reads back to it ("20", "2.5"),
// found digit by digit rather than with std::to_chars, which not every
// standard library has for floating point. What no fixed notation holds (a
// tiny or huge amount) is written with an exponent.
std::string Decimal(double v) {
  char buf[512];
  for (int decimals = 0; decimals <= 17; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (std::strtod(buf, nullptr) == v) return buf;
  }
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

void AdMAnagerInstance::HideBanner() const {
  if (auto b = banner.lock()) b->Hide();
}

AdMAnager::AdMAnager()
    : bannerID(settings::kAdBannerId), interstinalID(settings::kAdInterstitialId), videoAdID(settings::kAdRewardedId) {}

void AdMAnager::Awake() {
  AdMAnager* live = instance.Get();
  if (live && live != this) {
    // The engine frees components only with their object, so this one stays
    // attached but does nothing from here on.
    removed = true;
    return;
  }
  instance.manager = this;
  instance.banner.reset();
}

void AdMAnager::Start() {
  if (removed) return;
  mainlogic = GetComponent<MainLogic>();
  RequestInterstinal();
  videoAd = &GetEngine().ads.Sdk().RewardBasedVideo();
  rewards = VideoRewards::Attach(GetEngine(), *videoAd);
  // A reward counted before a kill, or reported while no play scene was open, is paid by now.
  if (rewards->Settle() > 0) ShowBalance();
  RequestVideoAD();
  Subscribe();
}

void AdMAnager::OnDestroy() {
  if (removed) return;
  Unsubscribe();
}

void AdMAnager::Subscribe() {
  if (!videoAd || subscribed) return;
  // Handlers reach the manager through a weak handle, so an event delivered
  // while the scene is going finds nothing instead of a freed component.
  engine::Ref<AdMAnager> self(this);
  auto bind = [self](auto method) {
    return [self, method](RewardBasedVideoAd& sender, const auto& args) {
      if (AdMAnager* m = self.Get()) (m->*method)(sender, args);
    };
  };
  handlerIds = {
      videoAd->OnAdLoaded.Add(bind(&AdMAnager::HandleRewardBasedVideoLoaded)),
      videoAd->OnAdFailedToLoad.Add(bind(&AdMAnager::HandleRewardBasedVideoFailedToLoad)),
      videoAd->OnAdOpening.Add(bind(&AdMAnager::HandleRewardBasedVideoOpened)),
      videoAd->OnAdStarted.Add(bind(&AdMAnager::HandleRewardBasedVideoStarted)),
      videoAd->OnAdRewarded.Add(bind(&AdMAnager::HandleRewardBasedVideoRewarded)),
      videoAd->OnAdClosed.Add(bind(&AdMAnager::HandleRewardBasedVideoClosed)),
      videoAd->OnAdLeavingApplication.Add(bind(&AdMAnager::HandleRewardBasedVideoLeftApplication)),
  };
  subscribed = true;
}

void AdMAnager::Unsubscribe() {
  if (!videoAd || !subscribed) return;
  videoAd->OnAdLoaded.Remove(handlerIds[0]);
  videoAd->OnAdFailedToLoad.Remove(handlerIds[1]);
  videoAd->OnAdOpening.Remove(handlerIds[2]);
  videoAd->OnAdStarted.Remove(handlerIds[3]);
  videoAd->OnAdRewarded.Remove(handlerIds[4]);
  videoAd->OnAdClosed.Remove(handlerIds[5]);
  videoAd->OnAdLeavingApplication.Remove(handlerIds[6]);
  subscribed = false;
}

void AdMAnager::RequestBanner() {
  if (removed) return;
  bannerView = GetEngine().ads.Sdk().MakeBanner(bannerID, engine::AdSize::Banner(), engine::AdPosition::Bottom);
  if (instance.Get() == this) instance.banner = bannerView;
  bannerView->LoadAd(engine::AdRequest{});
  bannerView->Show();
}

void AdMAnager::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdMAnager::RequestInterstinal() {
  if (removed) return;
  interstitialAd = GetEngine().ads.Sdk().MakeInterstitial(interstinalID);
  interstitialAd->LoadAd(engine::AdRequest{});
}

void AdMAnager::ShowFullScreen() {
  if (interstitialAd && interstitialAd->IsLoaded()) {
    interstitialAd->Show();
  } else {
    GetEngine().log.Info("Межстраничная реклама не загружена!");
  }
}

void AdMAnager::RequestVideoAD() {
  if (removed || !videoAd) return;
  videoAd->LoadAd(engine::AdRequest{}, videoAdID);
  if (videoAd->IsLoaded()) StartRoutine(TimeVideoAD());
}

engine::Routine AdMAnager::TimeVideoAD() {
  co_await engine::WaitForSeconds(kVideoButtonDelay);
  engine::Object* button = VIDEOButtons.empty() ? nullptr : VIDEOButtons[0].Get();
  if (!button) co_return;
  button->SetActive(true);
  if (auto* anim = button->GetComponentInChildren<engine::Animation>()) anim->Play("ADSButton_start");
}

void AdMAnager::ShowVideoAD() {
  if (videoAd && videoAd->IsLoaded()) {
    videoAd->Show();
  } else {
    GetEngine().log.Info("Видеовознаграждение не доступно!");
  }
}

void AdMAnager::GetCoins() {
  // Always 20 per reward, whatever amount the SDK reports. The ledger has
  // usually paid already (it runs first in the frame the event arrives).
  if (rewards) rewards->Settle();
  ShowBalance();
}

void AdMAnager::ShowBalance() {
  MainLogic* logic = mainlogic.Get();
  if (!logic) return;
  SaveValue saves(GetEngine());
  saves.LoadSave();
  // The coins fly in from the video offer, where they were earned.
  logic->CoinsPaid(saves.coins, VIDEOButtons.empty() ? nullptr : VIDEOButtons[0].Get());
}

void AdMAnager::HideVideoButton() {
  if (engine::Object* button = VIDEOButtons.empty() ? nullptr : VIDEOButtons[0].Get()) button->SetActive(false);
}

void AdMAnager::HandleRewardBasedVideoLoaded(RewardBasedVideoAd&, const AdEventArgs&) {
  GetEngine().log.Info("HandleRewardBasedVideoLoaded event received");
  StartRoutine(TimeVideoAD());
}

void AdMAnager::HandleRewardBasedVideoFailedToLoad(RewardBasedVideoAd&, const engine::AdFailedToLoadEventArgs& args) {
  GetEngine().log.Info("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
}

void AdMAnager::HandleRewardBasedVideoOpened(RewardBasedVideoAd&, const AdEventArgs&) {
  GetEngine().log.Info("HandleRewardBasedVideoOpened event received");
}

void AdMAnager::HandleRewardBasedVideoStarted(RewardBasedVideoAd&, const AdEventArgs&) {
  GetEngine().log.Info("HandleRewardBasedVideoStarted event received");
}

void AdMAnager::HandleRewardBasedVideoClosed(RewardBasedVideoAd&, const AdEventArgs&) {
  GetEngine().log.Info("HandleRewardBasedVideoClosed event received");
  // The button offers a video that is ready; this one is gone, paid or not,
  // and the next one brings the button back once it is ready.
  HideVideoButton();
  RequestVideoAD();
}

void AdMAnager::HandleRewardBasedVideoRewarded(RewardBasedVideoAd&, const engine::Reward& args) {
  GetEngine().log.Info("HandleRewardBasedVideoRewarded event received for " + Decimal(args.Amount) + " " + args.Type);
  HideVideoButton();
  GetCoins();
}

void AdMAnager::HandleRewardBasedVideoLeftApplication(RewardBasedVideoAd&, const AdEventArgs&) {
  GetEngine().log.Info("HandleRewardBasedVideoLeftApplication event received");
}
