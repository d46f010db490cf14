#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"

using VeskErrorCallback = std::function<void(int64_t, const std::string&)>;

// Ad slot kinds, numbered as the server counts them.
enum class VeskAdsType {
  Icon = 1, Banner = 2, Square = 3, AdFullPortrait = 4, AdFullLandscape = 5, VideoAdPortrait = 6,
  VideoAdLandscape = 7
};
// The kind's name ("Icon", ...); the number for a kind outside 1..7.
std::string ToName(VeskAdsType type);
inline bool IsKnownAdsType(int type) { return type >= 1 && type <= 7; }

enum class AdSourceType { InHouse = 0, OutHouse = 1 };

// Interaction report body.
struct ActionAdsData {
  enum class AdsActionType { Show = 1, Click = 2 };
  std::string campId;
  int32_t act = 1;
  int32_t type = 0;
  PV_FIELDS(campId, act, type)
};

// One creative of a campaign.
struct AdsItem {
  int32_t type = 0;
  std::string url;
  std::string name;
  std::string installLink;
  PV_FIELDS(type, url, name, installLink)
};

struct Campaign {
  std::string id;
  std::vector<AdsItem> ads;
  PV_FIELDS(id, ads)
  static constexpr const char* TypeName = "Campaign";
};

// Client of the ads host (session requests).
struct VeskAds {
  struct AdsConfig {
    int32_t fileLimitCount = 60;
    bool enableFirstRequestAds = true;
    PV_FIELDS(fileLimitCount, enableFirstRequestAds)
    static constexpr const char* TypeName = "AdsConfig";
  };

  // GET "/api/ads/config"; any failure gives the defaults.
  static void GetConfig(std::function<void(const AdsConfig&)> callBack);
  // GET "/api/ads/load?type={0}".
  static void LoadAds(int type, std::function<void(const Campaign&)> onComplete, VeskErrorCallback errorCallback);
  // POST "/api/ads/interact" with ActionAdsData as JSON.
  static void ActionAds(ActionAdsData::AdsActionType act, int type, const std::string& campId,
                        std::function<void()> onComplete, VeskErrorCallback errorCallback);
  // GET "/api/ads/getAdSource?type={0}"; unreadable text or any failure gives OutHouse.
  static void GetAdSource(int type, std::function<void(AdSourceType)> onComplete);
};
