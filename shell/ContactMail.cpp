#include "shell/ContactMail.h"

#include "ads/PlayerClassifyController.h"
#include "engine/Localization.h"
#include "engine/Resources.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

std::string ContactMail::Encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string ContactMail::Link(const std::string& separator) {
  std::string userId;
  if (auto* dc = TryInstance<DataController>(); dc && dc->GetGameData()) userId = dc->GetGameData()->userID;
  int type = 1;
  if (auto* pc = TryInstance<PlayerClassifyController>()) type = pc->GetPlayerType();
  std::string body =
      engine::Localization::Has("setting_contactus_detail") ? engine::Localization::Text("setting_contactus_detail") : "";
  const std::string sep = Encode(separator);
  return "mailto:" + engine::Settings::GetString("support_mail") + "?subject=Plumvale%20Feedback_id_" +
         Encode(userId) + sep + Encode(engine::Device::UniqueIdentifier()) + sep + Encode(engine::Device::Model()) +
         sep + Encode(engine::Device::AppVersion()) + sep + Encode("Type:") + Encode(std::to_string(type)) +
         "&body=" + Encode(body);
}

std::string ContactMail::StoreLink() { return "market://details?id=" + engine::Settings::GetString("package_id"); }

std::string ContactMail::PrivacyPolicyLink() { return engine::Settings::GetString("privacy_policy_url"); }
