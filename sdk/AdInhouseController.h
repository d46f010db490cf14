#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "engine/Catalogue.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "sdk/IAdsInterface.h"
#include "sdk/VeskAds.h"
#include "sdk/VeskEvent.h"

// One filled ad slot.
struct VeskAdsData {
  std::string id;  // campaign id
  VeskAdsType type = VeskAdsType::Icon;
  std::string fileName;  // the cached file's name in the cache folder
  std::string urlRedirect;
  std::string filePath;
  // A file stands at filePath.
  bool IsAvailable() const;
  engine::OrderedJson ToJson() const;
};

// The seven slots, in their saved order.
struct VeskAdsStore {
  std::optional<VeskAdsData> icon, banner, square, adFullPortrait, adFullLandscape, videoPortrait, videoLandscape;
  // The slot of a kind (null outside 1..7).
  std::optional<VeskAdsData>* Slot(VeskAdsType type);
  std::string ToJson() const;
  // Throws on a text that is not a JSON object. Slots are rebuilt inside `cacheFolder` from
  // their file names; a slot whose name is not a plain file name or whose kind does not match
  // its key is left empty.
  static VeskAdsStore FromJson(const std::string& text, const std::string& cacheFolder);
};

// The in-house ads: configuration on login, campaigns, the creative cache, the slot store,
// showing and the in-house ad events.
class AdInhouseController : public engine::Component, public IAdsInterface {
 public:
  static inline const std::string kStoreKey = "vesk_ads_inhouse";
  static inline const std::string kFolderName = "adinhouse";

  // A downloaded creative larger than this is cut off and dropped.
  size_t maxCreativeBytes = 16u * 1024u * 1024u;
  double downloadTimeOut = 60;
  // The full-screen views (landscape and portrait video, landscape and portrait picture).
  engine::Template videoLandscapeTemplate, videoPortraitTemplate, pictureLandscapeTemplate, picturePortraitTemplate;

  static inline VeskEvent<const VeskAdsData&> OnAdOpenedEvent;
  static inline VeskEvent<const VeskAdsData&, const std::exception&> OnAdOpenFailEvent;
  static inline VeskEvent<const std::exception&> OnAdLoadFailEvent;
  static inline VeskEvent<const VeskAdsData&> OnAdClickEvent;
  static inline VeskEvent<const VeskAdsData&> OnAdCloseEvent;
  static void ClearEventHandlers();

  // The system's link handler (the app sets it); links reach it only when OpenLink allows them.
  static inline std::function<void(const std::string&)> linkHandler;
  // Opens an https or store ("market://") link; anything else is refused with a warning.
  static bool OpenLink(const std::string& url);
  static bool IsAllowedLink(const std::string& url);

  static AdInhouseController* Instance() { return instance_.Get(); }

  const std::string& CacheFolder() const { return adsFolder_; }
  const VeskAdsStore& Store() const { return store_; }

  void GetConfig();
  void LoadAds(VeskAdsType type);
  void LoadIconAd() { LoadAds(VeskAdsType::Icon); }
  void LoadBannerAd() { LoadAds(VeskAdsType::Banner); }
  void LoadInterstitial() override { LoadAds(PictureKind()); }
  void LoadRewardedVideo() override { LoadAds(VideoKind()); }
  std::optional<VeskAdsData> GetAdsData(VeskAdsType type);
  void ShowAd(VeskAdsType type, std::function<void(const VeskAdsData&)> onOpenAd);
  void ShowAd(const std::optional<VeskAdsData>& adsData, std::function<void(const VeskAdsData&)> onOpenAd);
  void OnShowIconAd(std::function<void(const VeskAdsData&)> onOpenAd) { ShowAd(VeskAdsType::Icon, std::move(onOpenAd)); }
  void OnShowBannderAd(std::function<void(const VeskAdsData&)> onOpenAd) { ShowAd(VeskAdsType::Banner, std::move(onOpenAd)); }
  void OnShowSquareAd(std::function<void(const VeskAdsData&)> onOpenAd) { ShowAd(VeskAdsType::Square, std::move(onOpenAd)); }
  void OnShowInterstitialAd(std::function<void(const VeskAdsData&)> onOpenAd) { ShowAd(PictureKind(), std::move(onOpenAd)); }
  void OnShowVideoAd(std::function<void(const VeskAdsData&)> onOpenAd) { ShowAd(VideoKind(), std::move(onOpenAd)); }

  static bool IsLandScape();
  bool IsNetworkEnabled();
  bool IsInterstitialAdsReady() override;
  bool IsVideoRewardAdsReady() override;
  bool IsBannerAdsReady();

  void ShowInterstitial(std::function<void()> onAdClosed) override { ShowInterstitial(std::move(onAdClosed), nullptr); }
  void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) override {
    ShowVideoAds(std::move(onUserEarnedReward), std::move(onAdClosed), nullptr);
  }
  // The same; `onShowFailed` runs when no view opened (no creative, or the view failed).
  void ShowInterstitial(std::function<void()> onAdClosed, std::function<void()> onShowFailed);
  void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed,
                    std::function<void()> onShowFailed);
  void ShowBanner() override {}
  void HideBanner() override {}
  bool IsBannerShowwed() override { return false; }
  void CheckLoadAds() override {}

  void OnClickAd(const VeskAdsData& adsData);
  void OnCLoseAd(const VeskAdsData& adsData);

  // Downloads one creative into `folderPath`; `onComplete` runs once it is stored there.
  void DownloadFile(const AdsItem& ads, const std::string& folderPath, std::function<void(const AdsItem&)> onComplete);
  // Deletes every file of the folder when it holds at least `limit` files (and at least one).
  static void RemoveFile(const std::string& adsFolder, int limit);

  // The file name a creative is cached under: its own name when that is a plain file name
  // ([A-Za-z0-9._-], no ".."), otherwise a hash of its URL.
  static std::string CacheName(const AdsItem& ads);
  // `folder` joined with `name`, or "" when the result would leave the folder.
  static std::string PathInFolder(const std::string& folder, const std::string& name);
  // Whether downloaded bytes suit the slot kind: a picture that decodes (every kind), or for the
  // video kinds a video file (MP4 or WebM).
  static bool IsAcceptedCreative(int type, const std::string& bytes, std::string* why = nullptr);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static VeskAdsType PictureKind() { return IsLandScape() ? VeskAdsType::AdFullLandscape : VeskAdsType::AdFullPortrait; }
  static VeskAdsType VideoKind() { return IsLandScape() ? VeskAdsType::VideoAdLandscape : VeskAdsType::VideoAdPortrait; }
  void StartUpLoading(const VeskAds::AdsConfig& config);
  void ReadStore();
  void WriteStore();
  void OnCampaign(const Campaign& campaign);
  void Fill(const std::string& campaignId, const AdsItem& item);
  bool SlotAvailable(VeskAdsType type);

  static inline engine::Ref<AdInhouseController> instance_;
  std::string adsFolder_;
  VeskAdsStore store_;
  int loginHandler_ = 0;
};
