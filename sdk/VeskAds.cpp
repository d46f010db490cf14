/*
 * Sends the ad requests to the ads host through the shared client and turns the replies into typed
 * callbacks. Configuration and ad source have fallback values for failed requests, while LoadAds
 * and ActionAds pass the caller's error callback on. Without a client, each request method returns
 * before sending and runs no callback.
 */
#include "sdk/VeskAds.h"

#include <charconv>

#include "sdk/DomainHelper.h"
#include "sdk/VeskClient.h"

std::string ToName(VeskAdsType type) {
  switch (type) {
    case VeskAdsType::Icon: return "Icon";
    case VeskAdsType::Banner: return "Banner";
    case VeskAdsType::Square: return "Square";
    case VeskAdsType::AdFullPortrait: return "AdFullPortrait";
    case VeskAdsType::AdFullLandscape: return "AdFullLandscape";
    case VeskAdsType::VideoAdPortrait: return "VideoAdPortrait";
    case VeskAdsType::VideoAdLandscape: return "VideoAdLandscape";
  }
  // A number cast from outside the enum, such as 9, falls through the switch and becomes the text
  // "9".
  return std::to_string(static_cast<int>(type));
}

void VeskAds::GetConfig(std::function<void(const AdsConfig&)> callBack) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  // A throwing callback is given the defaults once more.
  auto deliver = [callBack](const AdsConfig& config) {
    if (!callBack) return;
    try {
      callBack(config);
    } catch (const std::exception& e) {
      if (auto* client = VeskClient::GetInstance()) client->LogException(e);
      callBack(AdsConfig{});
    }
  };
  c->Send<AdsConfig>(
      RequestInfo(DomainHelper::domainAds + "/api/ads/config", "GET"),
      [deliver](const std::optional<AdsConfig>& config) { deliver(config ? *config : AdsConfig{}); },
      [deliver](int64_t, const std::string&) { deliver(AdsConfig{}); }, true);
}

void VeskAds::LoadAds(int type, std::function<void(const Campaign&)> onComplete, VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  c->Send<Campaign>(
      RequestInfo(DomainHelper::domainAds + "/api/ads/load?type=" + std::to_string(type), "GET"),
      [onComplete](const std::optional<Campaign>& campaign) {
        // The callback takes a reference to a campaign, so it runs only when the reply held one.
        if (campaign && onComplete) onComplete(*campaign);
      },
      std::move(errorCallback), true);
}

void VeskAds::ActionAds(ActionAdsData::AdsActionType act, int type, const std::string& campId,
                        std::function<void()> onComplete, VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  // The values follow the field order campId, act, type. A click on slot 4 gives act 2 and type 4.
  ActionAdsData body{campId, static_cast<int32_t>(act), type};
  RequestInfo request(DomainHelper::domainAds + "/api/ads/interact", "POST");
  // The body has to be written before the request is moved into Send below.
  c->GetRequestResolver().ResolveJson(request, body);
  request.SetContentType("application/json");
  c->Send<std::string>(
      std::move(request),
      [onComplete](const std::optional<std::string>&) {
        if (onComplete) onComplete();
      },
      std::move(errorCallback), true);
}

void VeskAds::GetAdSource(int type, std::function<void(AdSourceType)> onComplete) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  auto deliver = [onComplete](AdSourceType t) {
    if (onComplete) onComplete(t);
  };
  c->Send<std::string>(
      RequestInfo(DomainHelper::domainAds + "/api/ads/getAdSource?type=" + std::to_string(type), "GET"),
      [deliver](const std::optional<std::string>& text) {
        int v = 0;
        std::string s = text ? *text : "";
        // Blanks are trimmed from both ends before parsing, as from_chars skips none. A text of
        // blanks only becomes empty here.
        s.erase(0, s.find_first_not_of(" \t\r\n"));
        s.erase(s.find_last_not_of(" \t\r\n") + 1);
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole text must be one number. " 0\n" is trimmed to "0" and gives InHouse, while
        // "0x" stops at the x and "" has no digits, so both give OutHouse.
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
          deliver(AdSourceType::OutHouse);
          return;
        }
        // The number isn't checked against the enum; VeskAdManager compares it with InHouse only,
        // so 5 acts like OutHouse there.
        deliver(static_cast<AdSourceType>(v));
      },
      [deliver](int64_t, const std::string&) { deliver(AdSourceType::OutHouse); }, true);
}
