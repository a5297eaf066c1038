// The advert manager's entry points used by the play scene. Until adverts are
// built there is no instance, and every caller skips them.
#pragma once

class AdMAnager {
 public:
  static inline AdMAnager* instance = nullptr;
  virtual ~AdMAnager() = default;
  virtual void RequestBanner() = 0;
  virtual void RequestInterstinal() = 0;
  virtual void ShowFullScreen() = 0;
  virtual void HideBanner() = 0;
};

