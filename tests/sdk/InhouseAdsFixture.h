#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/JsonUtility.h"
#include "sdk/AdInhouseController.h"
#include "sdk/VeskAdsViews.h"
#include "tests/sdk/SdkFixture.h"

// A logged-in core on the loopback backend and an in-house ad controller started after it.
class InhouseAdsTest : public SdkTest {
 protected:
  VeskCore* core = nullptr;
  AdInhouseController* ads = nullptr;
  std::vector<std::string> openedLinks;
  std::string png = InhouseAdsReplies::PngBytes();

  void SetUp() override {
    SdkTest::SetUp();
    AdInhouseController::ClearEventHandlers();
    AdInhouseController::linkHandler = [this](const std::string& url) { openedLinks.push_back(url); };
  }
  void TearDown() override {
    AdInhouseController::ClearEventHandlers();
    AdInhouseController::linkHandler = nullptr;
    SdkTest::TearDown();
  }

  std::string Url(const std::string& path) const { return backend.Origin() + path; }
  static std::string CampaignJson(const std::string& id, std::vector<AdsItem> items) {
    Campaign c;
    c.id = id;
    c.ads = std::move(items);
    return engine::JsonUtility::ToJson(c);
  }
  // Logs in, then starts the controller (which reads the configuration and loads the slots).
  void StartController(size_t maxBytes = 0) {
    core = QuietCore(this, LoggedInCore(), hw);
    auto* go = world().CreateObject("AdInhouseController");
    ads = go->AddComponent<AdInhouseController>();
    if (maxBytes) ads->maxCreativeBytes = maxBytes;
    hw.Step();
  }
  // Waits until the three start-up campaign requests have been answered and handled.
  void SettleStartUp(int loads = 3) {
    ASSERT_TRUE(PumpRequests("/api/ads/load", loads));
    RunSeconds(0.5);
  }
  bool PumpSlot(VeskAdsType type) {
    return Pump([&] { return ads->GetAdsData(type).has_value(); });
  }
  std::vector<engine::OrderedJson> Interactions() const {
    std::vector<engine::OrderedJson> out;
    for (auto& r : backend.RequestsTo("/api/ads/interact")) out.push_back(engine::OrderedJson::parse(r.body));
    return out;
  }
  int CountInteractions(int act) const {
    int n = 0;
    for (auto& j : Interactions()) n += j["act"] == act;
    return n;
  }
};
