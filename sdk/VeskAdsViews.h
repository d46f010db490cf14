#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Catalogue.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "sdk/AdInhouseController.h"

namespace engine {
class GameObject;
class Image;
class RawImage;
class Text;
struct Texture2D;
}  // namespace engine

// The picture of a cached creative file, or null when it is missing or does not decode.
std::shared_ptr<engine::Texture2D> LoadCreativePicture(const std::string& filePath);

// The cross-promotion icon: after `delay` seconds of real time it shows the icon creative, if
// there is one; a tap opens the creative's link.
class VeskAdsIcon : public engine::Component {
 public:
  std::optional<VeskAdsData> adsData;
  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::GameObject> background;
  float delay = 10;

  void OnClick();
  // An icon view of `size` under `parent`: a background (hidden until a creative shows) holding
  // the picture, which takes the taps.
  static VeskAdsIcon* Build(engine::GameObject* parent, engine::Vec2 size);

 protected:
  void Start() override;

 private:
  engine::Routine Show();
};

// Shared by the full-screen views: the creative, its picture and the countdown.
class VeskFullScreenAdsBase : public engine::Component {
 public:
  VeskAdsData adsData;
  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::GameObject> closeButton;
  engine::Ref<engine::Text> countdownText;
  engine::Ref<engine::Image> countdownCircle;
  int elapsed = 0;
  std::function<void()> onAdClosed;

  // A tap on the creative: the click is reported and the link opened.
  void OnClickAd();
  bool Closed() const { return closed_; }

 protected:
  bool closed_ = false;
};

// The full-screen picture ad with a close button after `waitTime` seconds.
class VeskInterstitialAds : public VeskFullScreenAdsBase {
 public:
  float waitTime = 5;
  static VeskInterstitialAds* Create(const engine::Template& tpl, const VeskAdsData& data,
                                     std::function<void()> onAdClosed);
  static engine::Template DefaultTemplate(bool landscape);
  void Close();

 protected:
  void Start() override;

 private:
  engine::Routine Countdown();
};

// The rewarded video ad: the reward is paid when the `waitTime` countdown has run out. Without
// a video decoder the view shows the creative's poster: the creative itself when it is a
// picture, else the view's poster art.
class VeskVideoAds : public VeskFullScreenAdsBase {
 public:
  float waitTime = 15;
  int width = 1920, height = 1080;
  engine::Ref<engine::GameObject> installButton;
  engine::Ref<engine::Image> poster;
  std::function<void()> onUserEarnedReward;

  static VeskVideoAds* Create(const engine::Template& tpl, const VeskAdsData& data,
                              std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed);
  static engine::Template DefaultTemplate(bool landscape);
  void Close();
  bool Rewarded() const { return rewarded_; }

 protected:
  void Start() override;

 private:
  engine::Routine Countdown();
  bool rewarded_ = false;
};
