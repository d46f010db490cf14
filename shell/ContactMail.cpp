/*
 * Assembles links from settings, player data and device facts, and only returns strings; opening
 * them is left to the caller.
 */
#include "shell/ContactMail.h"

#include "ads/PlayerClassifyController.h"
#include "engine/Localization.h"
#include "engine/Resources.h"
#include "engine/web/Web.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

std::string ContactMail::Encode(const std::string& s) { return engine::PercentEncode(s); }

std::string ContactMail::Link(const std::string& separator) {
  std::string userId;
  // Without player data the id stays empty and the link is still built.
  if (auto* dc = TryInstance<DataController>(); dc && dc->GetGameData()) userId = dc->GetGameData()->userID;
  // Type 1 stands in when there is no classifier.
  int type = 1;
  if (auto* pc = TryInstance<PlayerClassifyController>()) type = pc->GetPlayerType();
  std::string body =
      engine::Localization::Has("setting_contactus_detail") ? engine::Localization::Text("setting_contactus_detail") : "";
  // Encoded once and reused between the facts; a newline, for example, becomes %0A. The fixed
  // subject text is already encoded and must not go through Encode again.
  const std::string sep = Encode(separator);
  return "mailto:" + engine::Settings::GetString("support_mail") + "?subject=Plumvale%20Feedback_id_" +
         Encode(userId) + sep + Encode(engine::Device::UniqueIdentifier()) + sep + Encode(engine::Device::Model()) +
         sep + Encode(engine::Device::AppVersion()) + sep + Encode("Type:") + Encode(std::to_string(type)) +
         "&body=" + Encode(body);
}

std::string ContactMail::StoreLink() { return "market://details?id=" + engine::Settings::GetString("package_id"); }

std::string ContactMail::PrivacyPolicyLink() { return engine::Settings::GetString("privacy_policy_url"); }
