/*
 * Reports one ad impression to three services, each with its own record layout. The MAX overload
 * taking an AdInfo unpacks it and calls the second one, which passes the same revenue to the
 * Firebase, Adjust and Vesk trackers in turn. The text getters matter to the last of these alone.
 */
#include "ads/ImpressionTracking.h"

#include "engine/JsonUtility.h"
#include "platform/AdMediation.h"
#include "sdk/VeskAnalytics.h"

void MAXImpressionTracking::LogImpression(const platform::AdInfo* adInfo, ImpressionTextGetter getTargetLevel,
                                          ImpressionTextGetter getGroup, ImpressionTextGetter getSubGroup,
                                          ImpressionTextGetter getUserType) {
  // Without ad data there is no revenue to report, so none of the three services is told.
  if (!adInfo) return;
  // The getters are moved on, not called: they run at the end of the chain, inside the Vesk
  // tracker.
  LogImpression(adInfo->networkName, adInfo->adUnitIdentifier, adInfo->adFormat, adInfo->placement, adInfo->revenue,
                std::move(getTargetLevel), std::move(getGroup), std::move(getSubGroup), std::move(getUserType));
}

void MAXImpressionTracking::LogImpression(const std::string& adSource, const std::string& adUnitName,
                                          const std::string& adFormat, const std::string& placement, double revenue,
                                          ImpressionTextGetter getTargetLevel, ImpressionTextGetter getGroup,
                                          ImpressionTextGetter getSubGroup, ImpressionTextGetter getUserType) {
  FirebaseImpressionTracking::LogImpression("AppLovin", adSource, adUnitName, adFormat, revenue, "USD");
  // Carries just the source at this point; the Adjust tracker fills in the rest.
  platform::AdRevenue record;
  record.source = "applovin_max_sdk";
  AdjustImpressionTracking::LogImpression(record, adSource, adUnitName, revenue, "USD", placement);
  // The getters are moved here because this is their last use. A further tracker that needs them
  // would have to come earlier and take copies.
  VeskImpressionTracking::LogImpression("AppLovin", adSource, adFormat, revenue, std::move(getTargetLevel),
                                        std::move(getGroup), std::move(getSubGroup), std::move(getUserType));
}

void FirebaseImpressionTracking::LogImpression(const std::string& ad_platform, const std::string& ad_source,
                                               const std::string& ad_unit_name, const std::string& ad_format,
                                               double revenue, const std::string& currencyCode) {
  // The ordered type keeps the keys in the order they are added. The names are what the analytics
  // side receives, so renaming one changes the event's data.
  engine::OrderedJson p = engine::OrderedJson::object();
  p["ad_platform"] = ad_platform;
  p["ad_source"] = ad_source;
  p["ad_unit_name"] = ad_unit_name;
  p["ad_format"] = ad_format;
  p["value"] = revenue;
  p["currency"] = currencyCode;
  platform::Analytics::LogEvent("ad_impression", p);
}

void AdjustImpressionTracking::LogImpression(platform::AdRevenue record, const std::string& adSource,
                                             const std::string& adUnitName, double revenue,
                                             const std::string& currencyCode, const std::string& placement) {
  // The record was passed by value, so these writes touch a private copy and the caller's stays as
  // it was.
  record.revenue = revenue;
  record.currency = currencyCode;
  record.network = adSource;
  record.unit = adUnitName;
  // An empty placement leaves the record's own default in place and does not overwrite it with
  // blank text.
  if (!placement.empty()) record.placement = placement;
  platform::Attribution::TrackAdRevenue(record);
}

void VeskImpressionTracking::LogImpression(const std::string& adPlatform, const std::string& adSource,
                                           const std::string& adFormat, double revenue,
                                           ImpressionTextGetter getTargetLevel, ImpressionTextGetter getGroup,
                                           ImpressionTextGetter getSubGroup, ImpressionTextGetter getUserType) {
  // The target level is the one required getter. Without it just this report is dropped; the
  // Firebase and Adjust ones have already been sent by then.
  if (!getTargetLevel) return;
  // The other getters are optional, and a missing one is sent as empty text.
  auto text = [](const ImpressionTextGetter& g) { return g ? g() : std::string(); };
  // User type goes before subgroup here, the reverse of this method's own parameters. All are
  // strings, so a swap would compile unnoticed. C++ does not fix the order in which arguments are
  // evaluated, so the getters must not depend on one another.
  VeskAnalytics::AdImpressionLog(getTargetLevel(), adPlatform, adSource, adFormat, revenue, text(getGroup),
                                 text(getUserType), text(getSubGroup));
}
